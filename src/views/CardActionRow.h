#pragma once

#include <QWidget>

class QColor;

namespace varnel {

class PointerButton;

// The buttons a card shows while the pointer is over it: hide, the note menu and collapse
// (which also shows, alone, on a collapsed card). The bookmark button sits apart, at the
// card's foot; the same helpers give it its look.
class CardActionRow : public QWidget {
    Q_OBJECT
public:
    explicit CardActionRow(QWidget *parent = nullptr);

    // Which buttons show: all of them on an `active` card (under the pointer, not asking to
    // delete); the collapse button only for a text taller than a collapsed card, and then
    // also while the card is collapsed.
    void refresh(bool active, bool canCollapse, bool collapsed);
    void showCollapsed(bool collapsed);
    // The buttons are filled on an active card; the collapse button whenever it shows.
    void refreshFills(bool active);
    void refreshColors();
    PointerButton *menuButton() const { return m_menuButton; }
    // The size of each button, the bookmark's too.
    static QSize buttonSize();

    // The look of a small action button: a tinted symbol and a label for tool tips and
    // assistive technologies.
    static void configure(PointerButton *button, const QString &symbol, const QString &label);
    static void setSymbol(PointerButton *button, const QString &symbol, const QColor &tint);
    static void setFilled(PointerButton *button, bool filled);
    // The bookmark button as it is for a bookmarked note or another.
    static void showBookmark(PointerButton *button, bool bookmarked);

signals:
    void hideClicked();
    void menuClicked();
    void collapseClicked();

private:
    PointerButton *m_hideButton;
    PointerButton *m_menuButton;
    PointerButton *m_collapseButton;
};

} // namespace varnel
