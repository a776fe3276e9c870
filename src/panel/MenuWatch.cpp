#include "panel/MenuWatch.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <algorithm>

namespace varnel {

MenuWatch::MenuWatch(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    // Menus come and go without telling anyone but themselves; every menu's show and hide
    // passes the application's filters.
    qApp->installEventFilter(this);
}

MenuWatch::~MenuWatch()
{
    qApp->removeEventFilter(this);
}

bool MenuWatch::isMenuOpen() const
{
    return std::any_of(m_open.begin(), m_open.end(),
                       [](const QPointer<QMenu> &menu) { return menu && menu->isVisible(); });
}

bool MenuWatch::belongsToWindow(const QMenu *menu) const
{
    // A submenu's parent is the menu it opens from.
    const QWidget *owner = menu->parentWidget();
    while (owner && qobject_cast<const QMenu *>(owner))
        owner = owner->parentWidget();
    return owner && m_window && owner->window() == m_window;
}

void MenuWatch::forget(const QObject *menu)
{
    const auto before = m_open.size();
    m_open.removeIf([menu](const QPointer<QMenu> &open) { return !open || open == menu; });
    if (m_open.size() != before)
        emit changed();
}

bool MenuWatch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *menu = qobject_cast<QMenu *>(watched);
    if (!menu)
        return false;
    if (type == QEvent::Hide) {
        forget(menu);
        return false;
    }
    if (!m_open.contains(menu) && belongsToWindow(menu)) {
        m_open.append(menu);
        // A menu deleted while it shows sends no hide.
        connect(menu, &QObject::destroyed, this, &MenuWatch::forget, Qt::UniqueConnection);
        emit changed();
    }
    return false;
}

} // namespace varnel
