#pragma once

#include "platform/AutomationMessage.h"

#include <functional>

namespace varnel {

// Commands from other processes, and sending them.
//
// DBusAutomationBus listens on the session bus for signals with path
// /app/varnel/Automation and interface app.varnel.Automation, any member, from any
// sender; each becomes an AutomationMessage handed to the handler on the main thread.
// send() emits the same signal and waits until the bus has it (so `varnel post` can
// exit right after).
class AutomationBus {
public:
    using Handler = std::function<void(const AutomationMessage &)>;

    virtual ~AutomationBus() = default;

    // Starts listening (once); false when there is no session bus.
    virtual bool listen(Handler handler) = 0;
    virtual bool send(const AutomationMessage &message) = 0;
};

} // namespace varnel
