#pragma once

#include "model/SettingDescriptor.h"

#include <QString>
#include <vector>

namespace varnel {

// Every setting once, in one table: the defaults of a Settings record, reading and
// writing config.json, validation and the state report all walk it, and the Settings
// window finds a control's label, range and value in it by key. A new setting is a
// field of Settings and a row here.
class SettingsTable {
public:
    SettingsTable() = delete;

    // In the order of the fields of Settings.
    static const std::vector<SettingDescriptor> &all();
    // Nothing for a key no setting has.
    static const SettingDescriptor *find(QLatin1String key);
};

} // namespace varnel
