#pragma once

#include <QString>
#include <optional>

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
    // `hotKey` is the spelled hot key when it was registered, nothing when it was refused.
    static void announce(const std::optional<QString> &hotKey);

    static QString summary();
    // What works here: the hot key or, without one, a desktop shortcut; starting again or
    // "varnel toggle"; and where Settings, setup and Quit went.
    static QString body(const std::optional<QString> &hotKey);
};

} // namespace varnel
