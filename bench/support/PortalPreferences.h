#pragma once

#include "platform/PortalDesktopSettings.h"

namespace varnel::bench {

// The desktop preferences the views consult while they paint, taken as the application
// takes them: from the settings portal on the session bus, through the real adapter. Run
// a benchmark under dbus-run-session on a machine with xdg-desktop-portal to include the
// desktop's portal; without a bus every preference is off. Made after the QApplication;
// while it lives, Access answers from it.
class PortalPreferences {
public:
    PortalPreferences();
    ~PortalPreferences();
    PortalPreferences(const PortalPreferences &) = delete;
    PortalPreferences &operator=(const PortalPreferences &) = delete;

    PortalDesktopSettings *settings() { return &m_settings; }

private:
    PortalDesktopSettings m_settings;
};

} // namespace varnel::bench
