/*
 * Hands out the xcb connection Qt already holds, checked anew on each call, so a broken connection
 * gives null. sync() and root() both start from get() and turn its null into false or 0.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>

namespace varnel {

xcb_connection_t *X11Connection::get()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return nullptr;
    xcb_connection_t *connection = x11->connection();
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    return connection;
}

bool X11Connection::sync()
{
    xcb_connection_t *connection = get();
    if (!connection)
        return false;
    // Any request with a reply is a round trip; this one is the cheapest.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

xcb_window_t X11Connection::root()
{
    xcb_connection_t *connection = get();
    if (!connection)
        return 0;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // rem counts the screens left in the iterator; at 0 there is no data to read.
    return it.rem > 0 ? it.data->root : 0;
}

} // namespace varnel
