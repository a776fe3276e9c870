#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace varnel {

class NoteSheet;
class PanelChrome;
class PanelPreview;
class PanelSearch;

// The search of the top row as the user works it: opening and closing it, the query typed
// or asked for, stepping through the matches, the count in the field and the matches shown
// on the sheet. Owns the search over the sheet's texts.
class SearchBar : public QObject {
    Q_OBJECT

public:
    // The chrome, the sheet, the preview and the panel (which takes the keyboard back when
    // no note has it) must outlive the part.
    SearchBar(PanelChrome *chrome, NoteSheet *sheet, PanelPreview *preview, QWidget *panel,
              QObject *parent = nullptr);

    PanelSearch &search() const { return *m_search; }
    bool isOpen() const;
    QString statusText() const;
    void open();
    void close();
    // Puts the query into the field and searches at once, as automation asks.
    void performSearch(const QString &query);
    void nextResult();
    void previousResult();

signals:
    // The panel's natural height changed with the search opening or closing.
    void heightChanged();
    // What the status bar says of the search changed.
    void statusChanged();

private:
    void updateStatus();
    void highlightMatches();
    void movedTo(int position);

    PanelChrome *m_chrome;
    NoteSheet *m_sheet;
    PanelPreview *m_preview;
    QWidget *m_panel;
    PanelSearch *m_search;
};

} // namespace varnel
