#pragma once

#include <QObject>

namespace varnel {

class NoteSheet;
class PanelChrome;

// The Markdown preview of the focused note in the sheet's place, and the way back to it.
class PanelPreview : public QObject {
    Q_OBJECT

public:
    // The chrome and the sheet must outlive the part.
    PanelPreview(PanelChrome *chrome, NoteSheet *sheet, QObject *parent = nullptr);

    bool isShown() const;
    void toggle();
    // The preview goes, when it shows, so that what comes next acts on the sheet it hid.
    void leave();

signals:
    // The panel's natural height changed with what it shows.
    void heightChanged();

private:
    PanelChrome *m_chrome;
    NoteSheet *m_sheet;
};

} // namespace varnel
