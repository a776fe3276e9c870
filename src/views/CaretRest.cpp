#include "views/CaretRest.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>
#include <QWidget>

namespace varnel {

namespace {

// The flash time the desktop gave; every caret at rest has none, the others blink at this.
int desktopFlashTime()
{
    static const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    return flash;
}

} // namespace

CaretRest::CaretRest(QWidget *editor) : QObject(editor), m_editor(editor)
{
    desktopFlashTime();
    m_timer.setSingleShot(true);
    m_timer.setInterval(restAfter);
    connect(&m_timer, &QTimer::timeout, this, &CaretRest::rest);
    editor->installEventFilter(this);
}

CaretRest::~CaretRest()
{
    wake();
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
        wake();
        m_timer.stop();
        break;
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // The caret blinks again from the moment the user is back.
        wake();
        if (m_editor->hasFocus() || event->type() == QEvent::FocusIn)
            m_timer.start();
        break;
    default:
        break;
    }
    return false;
}

void CaretRest::rest()
{
    if (!m_editor->hasFocus() || desktopFlashTime() <= 0)
        return;
    m_resting = true;
    // Editors follow a change of the flash time at once: the blinking stops, the caret stays on.
    QApplication::setCursorFlashTime(0);
}

void CaretRest::wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    QApplication::setCursorFlashTime(desktopFlashTime());
}

} // namespace varnel
