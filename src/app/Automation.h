#pragma once

#include "app/StateReport.h"
#include "panel/Command.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace varnel {

class AppDelegate;
class AutomationBus;
struct AutomationMessage;

// Commands other processes send over the session bus ("VarnelToggle", …): every command
// of the program's table that has an automation name, in the table's order. The basic
// set is always observed; the extended set (autostart, the state report) only when
// VARNEL_AUTOMATION was "1" at launch.
class Automation {
public:
    // Takes the commands as the delegate's table holds them now.
    Automation(AppDelegate &delegate, bool enabled);

    // VARNEL_AUTOMATION equals "1" exactly.
    static bool enabledByEnvironment();

    // Starts observing the bus. Done once, at launch.
    void install(AutomationBus &bus);

    // The names observed, in the order they were registered.
    const QStringList &observedNames() const { return m_order; }

    // Runs a command as if it had arrived on the bus; unobserved names do nothing.
    void handle(const AutomationMessage &message);

    // The state report's pairs and writing it into the default notes folder.
    StateReport::Pairs statePairs() const;
    void writeStateReport() const;

private:
    void observe(const Command &command);

    QPointer<AppDelegate> m_delegate;
    bool m_enabled;
    QHash<QString, Command> m_commands;
    QStringList m_order;
};

} // namespace varnel
