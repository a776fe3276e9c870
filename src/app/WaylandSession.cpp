/*
 * Decides from four environment variables whether Qt should use its xcb platform, and sets that
 * choice for the process.
 */
#include "app/WaylandSession.h"

#include <QtGlobal>

namespace varnel {

bool WaylandSession::prefersXcb(const Environment &environment)
{
    const bool wayland = environment.sessionType == "wayland" || !environment.waylandDisplay.isEmpty();
    return wayland && !environment.display.isEmpty() && environment.qpaPlatform.isEmpty();
}

void WaylandSession::chooseXcbWhereNeeded()
{
    const Environment environment{qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
                                  qgetenv("QT_QPA_PLATFORM")};
    // Has to happen before QApplication is constructed, since Qt picks its platform plugin there.
    if (prefersXcb(environment))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace varnel
