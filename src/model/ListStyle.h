#pragma once

#include <QString>
#include <array>
#include <optional>

namespace varnel {

// Layout of the note sheet. Settings keep the raw string; this is its resolved form.
enum class ListStyle { rail, railRight, airy };

inline constexpr std::array<ListStyle, 3> allListStyles{ListStyle::rail, ListStyle::railRight,
                                                        ListStyle::airy};

QString rawValue(ListStyle style);
std::optional<ListStyle> listStyleFromRawValue(const QString &raw);

} // namespace varnel
