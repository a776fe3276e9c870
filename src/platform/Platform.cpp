#include "platform/Platform.h"

#include "platform/DBusAutomationBus.h"
#include "platform/DesktopWorkspace.h"
#include "platform/PortalDesktopSettings.h"
#include "platform/QtScreens.h"
#include "platform/X11GlobalHotKeys.h"
#include "platform/X11GlobalPointer.h"
#include "platform/XdgAutostartLoginItem.h"

namespace varnel {

const Platform &Platform::system()
{
    // Created once and never destroyed: hot keys and monitors live as long as the process.
    static const Platform platform{
        new X11GlobalHotKeys(),      new QtScreens(),
        new X11GlobalPointer(),      new XdgAutostartLoginItem(),
        new PortalDesktopSettings(), new DesktopWorkspace(),
        new DBusAutomationBus(),
    };
    return platform;
}

} // namespace varnel
