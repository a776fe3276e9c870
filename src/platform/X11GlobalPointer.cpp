#include "platform/X11GlobalPointer.h"

#include "platform/X11Connection.h"

namespace varnel {

X11GlobalPointer::X11GlobalPointer(QObject *parent) : GlobalPointer(parent)
{
    m_connection = X11Connection::get();
    m_root = X11Connection::root();
}

X11GlobalPointer::~X11GlobalPointer() = default;

bool X11GlobalPointer::startWatching()
{
    return false;
}

void X11GlobalPointer::stopWatching()
{
    m_watching = false;
}

bool X11GlobalPointer::leftButtonPressed() const
{
    return false;
}

void X11GlobalPointer::selectRawEvents(bool) {}

bool X11GlobalPointer::isOwnWindow(xcb_window_t) const
{
    return false;
}

bool X11GlobalPointer::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

} // namespace varnel
