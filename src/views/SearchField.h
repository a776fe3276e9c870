#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace varnel {

class KeycapView;
class PointerButton;

// The compact search box of the panel's top row: a magnifier, the query, the match count,
// the key that starts or continues a search, and a clear button. It reports every change
// of the query made by typing or clearing; the panel searches and writes the count back.
class SearchField : public QWidget {
    Q_OBJECT

public:
    explicit SearchField(QWidget *parent = nullptr);

    QString query() const;
    // Replaces the text and refreshes the look; reports nothing.
    void setQuery(const QString &query);
    QString searchStatusText() const;
    // The count shows exactly when the text is not empty (and the query is not).
    void setSearchStatusText(const QString &text);
    // The query is not empty or the field is being edited.
    bool isEngaged() const;
    // Puts the keyboard in the field, as opening a search does. Completion is never offered.
    void tintCaret();
    void refreshState();
    // Resolves the colours again, for the appearance and contrast in effect.
    void refreshColors();

    QLineEdit *editor() const { return m_field; }
    QLabel *countLabel() const { return m_countLabel; }
    KeycapView *idleKeycap() const { return m_idleKeycap; }
    KeycapView *activeKeycap() const { return m_activeKeycap; }
    PointerButton *clearButton() const { return m_clearButton; }

signals:
    // The query changed by typing or by the clear button (untrimmed).
    void searchChanged(const QString &query);
    // Enter (forwards) or Shift+Enter (backwards) in the field: the next or previous match.
    void stepRequested(bool backwards);
    // isEngaged may answer differently now.
    void engagedChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Room for a short word beside the count and the key.
    static constexpr int queryMinimumWidth = 48;

    void clearTapped();
    // The count always shows whole: as it is, or shortened ("2/7"), the "Ctrl+G" key giving
    // way before it, and the query's box last.
    void fitCount();

    QLabel *m_magnifier;
    QLineEdit *m_field;
    QLabel *m_countLabel;
    KeycapView *m_idleKeycap;
    KeycapView *m_activeKeycap;
    PointerButton *m_clearButton;
    bool m_wasEngaged = false;
    // The status as the panel gave it; the label may show it shorter.
    QString m_statusText;
    // The count needs the active key's room.
    bool m_countTakesKeycap = false;
};

} // namespace varnel
