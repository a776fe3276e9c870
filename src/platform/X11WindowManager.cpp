/*
 * Turns workspace and activation wishes for a QWidget into X11 properties and client messages.
 * Each request looks up its atoms by name, then writes properties on a window or sends a message
 * to the root window, and ends with a flush. Without an X11 connection or a window, the requests
 * return before touching the server. Separately, a static optional holds the time of the running
 * action, which ActionTimeScope sets and restores and actionTime() reads.
 */
#include "platform/X11WindowManager.h"

#include "platform/X11Connection.h"

#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace varnel {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must be released with
// free and not with delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};

template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The hints reserve this desktop number for "all desktops"; it is never the index of a real one.
constexpr quint32 allWorkspaces = 0xFFFFFFFF;
constexpr quint32 stateRemove = 0;
constexpr quint32 stateAdd = 1;
constexpr quint32 sourceApplication = 1;

std::optional<quint32> s_actionTime;

// Waits for the server's answer on each call. The 0 asks the server to create a name it does not
// know yet, so XCB_ATOM_NONE comes back only when the request itself fails.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads the first 32-bit value of a property. A missing property, another type or another format
// gives nullopt, because the server then returns no matching value of at least 4 bytes.
std::optional<quint32> cardinal(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

// A client message to the root window, the way the hints ask for changes of a mapped window.
void sendToRoot(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                const std::array<quint32, 5> &data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    // Window managers select substructure redirection on the root window, so this mask is what
    // makes the message reach them.
    xcb_send_event(connection, 0, X11Connection::root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

void X11WindowManager::setOnAllWorkspaces(QWidget *window, bool mapped, bool all)
{
    xcb_connection_t *connection = X11Connection::get();
    if (!connection || !window)
        return;
    // winId() creates the native window if there is none yet, so the unmapped branch has a window
    // to write on.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(connection, "_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return;

    if (mapped) {
        // Unsticking alone would leave the window wherever the manager keeps sticky
        // windows: it goes to the workspace in front now.
        const quint32 target = all ? allWorkspaces
                                   : cardinal(connection, X11Connection::root(),
                                              atom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL)
                                         .value_or(0);
        // The fields are the action, the state, an unused second state and the source. With `all`
        // true this sends {1, sticky, 0, 1, 0}, and the next message carries 0xFFFFFFFF as the
        // desktop.
        sendToRoot(connection, id, state, {all ? stateAdd : stateRemove, sticky, 0, sourceApplication, 0});
        sendToRoot(connection, id, desktop, {target, sourceApplication, 0, 0, 0});
        xcb_flush(connection);
        return;
    }

    // Unmapped: the manager reads both when it maps the window. Qt keeps the states it
    // does not manage itself when it writes _NET_WM_STATE at showing.
    const Reply<xcb_get_property_reply_t> current(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr));
    // The property is replaced as a whole below, so the states already there are read first and
    // written back with it.
    std::vector<xcb_atom_t> states;
    if (current && current->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
        // The length is in bytes and an atom takes 4, so a length of 8 gives two states.
        states.assign(atoms, atoms + xcb_get_property_value_length(current.get()) / 4);
    }
    // Erased in both cases: this removes the state when `all` is false and prevents a duplicate
    // when it is true.
    std::erase(states, sticky);
    if (all)
        states.push_back(sticky);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    if (all)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                            &allWorkspaces);
    else
        xcb_delete_property(connection, id, desktop); // the manager's choice: the current one
    xcb_flush(connection);
}

void X11WindowManager::activate(QWidget *window, quint32 time)
{
    xcb_connection_t *connection = X11Connection::get();
    if (!connection || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    // The user time goes where the window says it keeps it: Qt puts it on a separate
    // small window so that updating it does not wake the manager's property handling.
    const xcb_atom_t userTime = atom(connection, "_NET_WM_USER_TIME");
    const xcb_atom_t userTimeWindow = atom(connection, "_NET_WM_USER_TIME_WINDOW");
    // Without the separate window, or when the property cannot be read, the time goes on the
    // window itself.
    const xcb_window_t timeHolder =
        userTimeWindow == XCB_ATOM_NONE
            ? id
            : cardinal(connection, id, userTimeWindow, XCB_ATOM_WINDOW).value_or(id);
    // Written before the activation message: the server handles one connection's requests in
    // order, so the new time is in place when the message goes out.
    if (userTime != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, timeHolder, userTime, XCB_ATOM_CARDINAL, 32, 1,
                            &time);
    const xcb_atom_t active = atom(connection, "_NET_ACTIVE_WINDOW");
    if (active != XCB_ATOM_NONE)
        sendToRoot(connection, id, active, {sourceApplication, time, 0, 0, 0});
    // xcb buffers requests; without the flush they could wait until something else sends.
    xcb_flush(connection);
}

std::optional<quint32> X11WindowManager::actionTime()
{
    return s_actionTime;
}

// Keeps the earlier value so that scopes can nest: with 200 opened inside 100, actionTime() gives
// 200, then 100 again when the inner scope ends, and nullopt after the outer one if nothing was
// set before.
X11WindowManager::ActionTimeScope::ActionTimeScope(quint32 time) : m_previous(s_actionTime)
{
    s_actionTime = time;
}

X11WindowManager::ActionTimeScope::~ActionTimeScope()
{
    s_actionTime = m_previous;
}

} // namespace varnel
