#pragma once

#include <xcb/xcb.h>

namespace varnel {

// Qt's own X11 connection, when the application runs on X11. Everything that talks
// xcb asks here first: the offscreen and Wayland platforms have no connection.
class X11Connection {
public:
    // Null unless the platform is "xcb" with a live connection.
    static xcb_connection_t *get();
    // The root window of the first screen; 0 without a connection.
    static xcb_window_t root();
    // Waits until the server has handled every request sent so far, so that the events it
    // made before (keys typed into our windows) are on their way into Qt's queue. False
    // without a connection.
    static bool sync();
};

} // namespace varnel
