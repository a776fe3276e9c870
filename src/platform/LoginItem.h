#pragma once

#include "model/Error.h"

#include <optional>

namespace varnel {

// Starting the program when the user logs in.
//
// XdgAutostartLoginItem keeps $XDG_CONFIG_HOME/autostart/varnel.desktop (by default
// ~/.config/autostart): enabled when the file exists and does not say Hidden=true;
// registering writes the file with Exec= the running binary's path; unregistering
// removes it.
class LoginItem {
public:
    enum class Status {
        NotRegistered, // no autostart entry
        Enabled,       // an entry that starts the program
        Disabled,      // an entry the user switched off in the desktop's settings
    };

    virtual ~LoginItem() = default;

    virtual Status status() const = 0;
    bool isEnabled() const { return status() == Status::Enabled; }

    // Nothing on success; the failure otherwise.
    virtual std::optional<Error> registerItem() = 0;
    virtual std::optional<Error> unregisterItem() = 0;
};

} // namespace varnel
