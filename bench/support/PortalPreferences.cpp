/*
 * Points Access at this object's settings while it lives, and at null afterwards.
 */
#include "support/PortalPreferences.h"

#include "views/Access.h"

namespace varnel::bench {

PortalPreferences::PortalPreferences()
{
    Access::setDesktopSettings(&m_settings);
}

PortalPreferences::~PortalPreferences()
{
    Access::setDesktopSettings(nullptr);
}

} // namespace varnel::bench
