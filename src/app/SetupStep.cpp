/*
 * Translates the wizard's pages to their names and back by searching one table in both directions.
 */
#include "app/SetupStep.h"

#include <array>

namespace varnel {

namespace {

// Both directions depend on this table: a page without an entry gets no name and is not found by
// one.
constexpr std::array<std::pair<SetupStep, const char *>, 5> names{{
    {SetupStep::side, "side"},
    {SetupStep::hover, "hover"},
    {SetupStep::zone, "zone"},
    {SetupStep::login, "login"},
    {SetupStep::done, "done"},
}};

} // namespace

QString rawValue(SetupStep step)
{
    for (const auto &[value, name] : names) {
        if (value == step)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<SetupStep> setupStepFromRawValue(const QString &raw)
{
    for (const auto &[value, name] : names) {
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

} // namespace varnel
