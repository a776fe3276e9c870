#pragma once

#include <QPushButton>

class QMenu;

namespace varnel {

// A button that opens a menu, showing the pointing-hand cursor. A pull-down keeps its
// own title; a pop-up shows the title of the item chosen last.
class PointerPopUpButton : public QPushButton {
    Q_OBJECT
public:
    explicit PointerPopUpButton(bool pullsDown, QWidget *parent = nullptr);

    bool pullsDown() const { return m_pullsDown; }
    QMenu *itemMenu() const { return m_menu; }

private:
    bool m_pullsDown;
    QMenu *m_menu;
};

} // namespace varnel
