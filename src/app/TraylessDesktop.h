#pragma once

#include <QString>

namespace varnel {

// Desktops that show no tray icons (stock GNOME): the tray item never appears, so the
// program says once, at start, how to reach the panel, and a second start of the
// program is the way in: it toggles the panel instead of only showing it.
class TraylessDesktop {
public:
    TraylessDesktop() = delete;

    // No tray to hold the tray item now.
    static bool detected();
    // A notification when the desktop has a notification server, else a line on stderr.
    static void announce();

    static QString summary();
    static QString body();
};

} // namespace varnel
