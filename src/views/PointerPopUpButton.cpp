/*
 * Builds a flat button that owns its menu and, unless it pulls down, takes the text of each
 * triggered action as its title.
 */
#include "views/PointerPopUpButton.h"

#include <QMenu>

namespace varnel {

PointerPopUpButton::PointerPopUpButton(bool pullsDown, QWidget *parent)
    : QPushButton(parent), m_pullsDown(pullsDown), m_menu(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setMenu(m_menu);
    if (!pullsDown)
        connect(m_menu, &QMenu::triggered, this, [this](QAction *action) { setText(action->text()); });
}

} // namespace varnel
