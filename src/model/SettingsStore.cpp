/*
 * Replaces the settings record and then signals listeners, who therefore already find the new one
 * through current().
 */
#include "model/SettingsStore.h"

namespace varnel {

SettingsStore &SettingsStore::instance()
{
    static SettingsStore store;
    return store;
}

void SettingsStore::set(const Settings &newSettings)
{
    if (newSettings == m_current)
        return;
    const Settings old = std::exchange(m_current, newSettings);
    emit changed(old, m_current);
}

} // namespace varnel
