/*
 * Checks command names and builds commands from the member and arguments of a received signal.
 */
#include "platform/AutomationMessage.h"

#include <QRegularExpression>

namespace varnel {

bool AutomationMessage::isValidName(const QString &name)
{
    // One letter or underscore plus up to 254 further characters makes at most 255, the D-Bus
    // limit; "2nd" fails on its leading digit.
    static const QRegularExpression member(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,254}$"));
    return member.match(name).hasMatch();
}

std::optional<AutomationMessage> AutomationMessage::fromSignal(const QString &member,
                                                               const QVariantList &arguments)
{
    if (!isValidName(member) || arguments.size() > 1)
        return std::nullopt;
    AutomationMessage message{member, std::nullopt};
    if (!arguments.isEmpty() && arguments.first().typeId() == QMetaType::QString)
        message.argument = arguments.first().toString();
    return message;
}

} // namespace varnel
