#pragma once

#include <QPalette>

namespace varnel {

// The palette of the program's own windows (Settings, setup). Where the desktop prefers
// dark but Qt's palette stays light (no platform theme follows the desktop's colour
// scheme), the windows turn dark themselves.
class WindowPalette {
public:
    static QPalette dark();
    // The dark palette when the desktop prefers dark and the application's palette is
    // light; the application's otherwise.
    static QPalette forDesktop();
    static bool isDark(const QPalette &palette);
};

} // namespace varnel
