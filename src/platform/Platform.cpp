#include "platform/Platform.h"

#include "platform/DBusAutomationBus.h"
#include "platform/DesktopWorkspace.h"
#include "platform/PortalDesktopSettings.h"
#include "platform/QtScreens.h"
#include "platform/WaylandGlobalHotKeys.h"
#include "platform/X11GlobalHotKeys.h"
#include "platform/X11GlobalPointer.h"
#include "platform/XdgAutostartLoginItem.h"

namespace varnel {

namespace {

// In a Wayland session X11 grabs see only XWayland's windows: the portal's shortcuts,
// where it has them, reach every window.
GlobalHotKeys *systemHotKeys()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        auto *keys = new WaylandGlobalHotKeys();
        keys->ask(QDBusConnection::sessionBus());
        return keys;
    }
    return new X11GlobalHotKeys();
}

} // namespace

const Platform &Platform::system()
{
    // Created once and never destroyed: hot keys and monitors live as long as the process.
    static const Platform platform{
        systemHotKeys(),
        new QtScreens(),
        new X11GlobalPointer(),
        new XdgAutostartLoginItem(),
        new PortalDesktopSettings(),
        new DesktopWorkspace(),
        new DBusAutomationBus(),
    };
    return platform;
}

} // namespace varnel
