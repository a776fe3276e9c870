#pragma once

#include <QColor>

namespace varnel {

class DesktopSettings;

// The desktop's accessibility display preferences and the small rules derived from them.
// Every preference is the desktop's current one as the source keeps it (read once and
// followed as the desktop changes), so asking costs no more than a function call and is
// fine while painting. Preferences the desktop does not publish (reduce transparency,
// differentiate without colour on most desktops) read as off.
class Access {
public:
    Access() = delete;

    // Where the preferences come from, for the whole process. Without a source every
    // preference is off.
    static void setDesktopSettings(DesktopSettings *source);
    static DesktopSettings *desktopSettings();

    static bool reduceMotion();
    static bool reduceTransparency();
    static bool increaseContrast();
    static bool differentiateWithoutColor();
    // The desktop prefers the dark appearance (or, without a source, the application
    // palette's window colour is dark).
    static bool prefersDark();

    // 0 when reduce motion is on, else the given duration in seconds.
    static double duration(double seconds);
    // Halfway to opaque when increase contrast is on, else unchanged.
    static double alpha(double a);
    // Halfway to opaque, always.
    static double boosted(double a);
    // Opaque when reduce transparency is on, else unchanged.
    static double opacity(double a);
    // Black or white, whichever reads on the fill: white unless its contrast against the
    // fill (WCAG relative luminance) is below 3:1.
    static QColor onFill(const QColor &fill);
};

} // namespace varnel
