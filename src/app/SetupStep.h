#pragma once

#include <QString>
#include <optional>

namespace varnel {

// The wizard's pages, in the order they can come. The automation report names them by
// their raw values.
enum class SetupStep { side, hover, zone, login, done };

QString rawValue(SetupStep step);
std::optional<SetupStep> setupStepFromRawValue(const QString &raw);

} // namespace varnel
