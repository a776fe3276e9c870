#pragma once

#include <QByteArray>

namespace varnel {

// In a Wayland session the program runs through XWayland: a Wayland client may neither
// place its own windows nor grab keys, and the panel needs both. Global hot keys there
// come from the desktop portal's GlobalShortcuts where it has them, else from a desktop
// shortcut bound to `varnel toggle`, since X11 grabs see only XWayland's own windows.
class WaylandSession {
public:
    struct Environment {
        QByteArray sessionType;    // XDG_SESSION_TYPE
        QByteArray waylandDisplay; // WAYLAND_DISPLAY
        QByteArray display;        // DISPLAY
        QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    };

    // Whether to run on xcb: a Wayland session with XWayland, and nobody chose a Qt
    // platform already.
    static bool prefersXcb(const Environment &environment);
    // Sets QT_QPA_PLATFORM=xcb when prefersXcb says so for this process's environment.
    static void chooseXcbWhereNeeded();
};

} // namespace varnel
