#include "model/SettingDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace varnel {

namespace {

// A whole number is one a 64-bit integer can hold; fractions and larger numbers are not
// read. Values beyond int are saturated: validation clamps them into a small range anyway.
std::optional<int> wholeNumber(const QJsonValue &json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double number = json.toDouble();
    constexpr double int64Bound = 9223372036854775808.0; // 2^63
    if (!std::isfinite(number) || std::trunc(number) != number || number < -int64Bound ||
        number >= int64Bound)
        return std::nullopt;
    return int(
        std::clamp(number, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

void SettingDescriptor::read(const QJsonValue &json, Settings &settings) const
{
    switch (kind) {
    case Kind::toggle:
        if (json.isBool())
            assign(settings, json.toBool());
        break;
    case Kind::number:
        if (json.isDouble() && std::isfinite(json.toDouble()))
            assign(settings, json.toDouble());
        break;
    case Kind::wholeNumber:
        if (const std::optional<int> number = wholeNumber(json))
            assign(settings, *number);
        break;
    case Kind::text:
    case Kind::choice:
    case Kind::folder:
        if (json.isString())
            assign(settings, json.toString());
        break;
    }
}

void SettingDescriptor::validate(Settings &settings) const
{
    const QVariant current = value(settings);
    switch (kind) {
    case Kind::toggle:
    case Kind::folder:
        break;
    case Kind::number: {
        const double number = current.toDouble();
        double valid = std::isnan(number) ? defaultValue.toDouble() : std::clamp(number, minimum, maximum);
        if (rounded)
            valid = std::round(valid);
        assign(settings, valid);
        break;
    }
    case Kind::wholeNumber:
        assign(settings, std::clamp(current.toInt(), int(minimum), int(maximum)));
        break;
    case Kind::text:
        if (accepts && !accepts(current.toString()))
            assign(settings, defaultValue);
        break;
    case Kind::choice:
        if (!choices.contains(current.toString()))
            assign(settings, defaultValue);
        break;
    }
}

std::optional<QJsonValue> SettingDescriptor::written(const Settings &settings) const
{
    const QVariant current = value(settings);
    if (!current.isValid())
        return std::nullopt;
    return QJsonValue::fromVariant(current);
}

bool SettingDescriptor::isWritable(const Settings &settings) const
{
    return !isNumber() || std::isfinite(value(settings).toDouble());
}

QString SettingDescriptor::reportText(const Settings &settings) const
{
    const QVariant current = value(settings);
    switch (kind) {
    case Kind::toggle:
        return current.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::number: {
        // C's printf, not QString::asprintf: a half rounds to even here (14.5 gives 14),
        // as the report's readers expect.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, reportFormat, current.toDouble());
        return QString::fromLatin1(buffer);
    }
    case Kind::wholeNumber:
        return QString::number(current.toInt());
    case Kind::text:
    case Kind::choice:
    case Kind::folder:
        return current.toString();
    }
    return {};
}

} // namespace varnel
