#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

namespace varnel {

// One automation command: its name (e.g. "VarnelToggle") and its optional argument.
struct AutomationMessage {
    static constexpr auto path = "/app/varnel/Automation";
    static constexpr auto interface = "app.varnel.Automation";

    QString name;
    std::optional<QString> argument;

    bool operator==(const AutomationMessage &) const = default;

    // A command from a signal's member and arguments: no argument or one string gives
    // the command (a non-string argument reads as absent); more arguments, or a member
    // that is no valid command name, give nothing.
    static std::optional<AutomationMessage> fromSignal(const QString &member, const QVariantList &arguments);
    // Whether the text can be sent as a command name (a D-Bus member name).
    static bool isValidName(const QString &name);
};

} // namespace varnel
