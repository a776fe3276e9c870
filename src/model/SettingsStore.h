#pragma once

#include "model/Settings.h"

#include <QObject>

namespace varnel {

// The settings in effect for this process, as one record that changes only as a whole.
// Whoever follows a setting listens to `changed` instead of being told by whoever made
// the change. Main thread only.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    static SettingsStore &instance();

    const Settings &current() const { return m_current; }
    // Makes the record the one in effect; `changed` follows when it differs.
    void set(const Settings &newSettings);

signals:
    void changed(const varnel::Settings &old, const varnel::Settings &now);

private:
    SettingsStore() = default;

    Settings m_current;
};

} // namespace varnel
