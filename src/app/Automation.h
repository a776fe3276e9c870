#pragma once

#include "app/StateReport.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace varnel {

class AppDelegate;
class AutomationBus;
struct AutomationMessage;

// Commands other processes send over the session bus ("VarnelToggle", …). The basic
// set is always observed; the extended set (autostart, the state report) only when
// VARNEL_AUTOMATION was "1" at launch.
class Automation {
public:
    Automation(AppDelegate &delegate, bool enabled);

    // VARNEL_AUTOMATION equals "1" exactly.
    static bool enabledByEnvironment();

    // Starts observing the bus. Done once, at launch.
    void install(AutomationBus &bus);

    // The names observed, in the order they were registered.
    const QStringList &observedNames() const { return m_order; }

    // Runs a command as if it had arrived on the bus; unobserved names do nothing.
    void handle(const AutomationMessage &message);

    // The width VarnelResizeTo asks for: the argument when all of it is one finite number.
    static std::optional<double> panelWidth(const QString &argument);

    // The state report's pairs and writing it into the default notes folder.
    StateReport::Pairs statePairs() const;
    void writeStateReport() const;

private:
    using Command = std::function<void(const std::optional<QString> &argument)>;
    void observe(const QString &name, Command command);

    QPointer<AppDelegate> m_delegate;
    bool m_enabled;
    QHash<QString, Command> m_commands;
    QStringList m_order;
};

} // namespace varnel
