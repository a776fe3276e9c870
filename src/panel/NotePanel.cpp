#include "panel/NotePanel.h"

#include "platform/X11WindowManager.h"

#include <QApplication>
#include <QEvent>

namespace varnel {

NotePanel::NotePanel(bool translucent, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_translucent(translucent)
{
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
}

void NotePanel::setLevel(WindowLevel level)
{
    m_level = level;
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void NotePanel::present(bool takeKeyboard)
{
    setAttribute(Qt::WA_ShowWithoutActivating, !takeKeyboard);
    // A hidden panel is withdrawn: what workspace it opens on is decided again at mapping.
    if (!isVisible())
        X11WindowManager::setOnAllWorkspaces(this, false, m_sticky);
    show();
    // Without a window manager nothing else keeps the panel on top.
    raise();
    if (!takeKeyboard)
        return;
    activateWindow();
    // Shown by a global hot key: only the key's own time gets the keyboard past a window
    // manager that prevents focus stealing.
    if (const std::optional<quint32> time = X11WindowManager::actionTime())
        X11WindowManager::activate(this, *time);
}

void NotePanel::setSticky(bool sticky)
{
    if (sticky == m_sticky)
        return;
    m_sticky = sticky;
    if (isVisible())
        X11WindowManager::setOnAllWorkspaces(this, true, sticky);
}

bool NotePanel::isKey() const
{
    // QWidget::isActiveWindow counts a tool window as active while the application is, under
    // some styles; only the window that has the focus is key.
    return QApplication::activeWindow() == this;
}

void NotePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    const bool key = isKey();
    if (m_wasKey && !key) {
        m_wasKey = false;
        emit resignedKey();
    }
    m_wasKey = key;
}

} // namespace varnel
