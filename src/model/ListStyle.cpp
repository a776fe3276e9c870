/*
 * Converts a list style to its stored string and back. Reading tries each style's written form,
 * case-sensitively, and returns nothing for an unknown string instead of a default.
 */
#include "model/ListStyle.h"

namespace varnel {

QString rawValue(ListStyle style)
{
    switch (style) {
    case ListStyle::rail:
        return QStringLiteral("rail");
    case ListStyle::railRight:
        return QStringLiteral("railRight");
    case ListStyle::airy:
        return QStringLiteral("airy");
    }
    return QStringLiteral("rail");
}

std::optional<ListStyle> listStyleFromRawValue(const QString &raw)
{
    for (ListStyle style : allListStyles) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

} // namespace varnel
