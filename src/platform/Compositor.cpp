/*
 * Answers whether translucency is available, from the platform name on Wayland and otherwise by
 * asking the X server who owns the compositing manager's selection. Each call asks anew and waits
 * for up to two replies.
 */
#include "platform/Compositor.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QString>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace varnel {

namespace {

// xcb allocates replies with malloc, so they need free, not delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};

template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

bool Compositor::active()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    xcb_connection_t *connection = X11Connection::get();
    if (!connection)
        return false;
    static constexpr char name[] = "_NET_WM_CM_S0";
    // The 1 asks only for an existing atom: if nobody has created the name, there is no owner to
    // look for.
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace varnel
