#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace varnel {

// Writes JSON in the exact form of the files Varnel shares with its macOS sibling:
// keys sorted, "key" : value, two-space indent, "\/" for slashes, integral numbers
// without a fraction and other numbers in their shortest round-trip form, and no
// trailing line break. Readers use QJsonDocument; only writing needs this.
// Nothing comes back for a value JSON cannot spell (NaN, infinity).
class JsonWriter {
public:
    static std::optional<QByteArray> write(const QJsonValue &value);

private:
    static bool append(QByteArray &out, const QJsonValue &value, int depth);
    static void appendString(QByteArray &out, const QString &text);
    static bool appendNumber(QByteArray &out, double number);
};

} // namespace varnel
