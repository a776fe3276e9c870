/*
 * Decides whether a command may run and runs it; one without an action reports false even when
 * enabled.
 */
#include "panel/Command.h"

namespace varnel {

bool Command::isEnabled() const
{
    return !enabled || enabled();
}

bool Command::perform(const std::optional<QString> &argument) const
{
    if (!run || !isEnabled() || (takesArgument && !argument))
        return false;
    run(argument.value_or(QString()));
    return true;
}

} // namespace varnel
