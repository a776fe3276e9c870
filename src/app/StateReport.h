#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace varnel {

// The plain-text state report that automation asks for: one "key=value" line per
// pair, sorted by key, no line break after the last, written as "test-state.txt".
// Line breaks and backslashes in a value are written as \n, \r, \u2028, \u2029 and \\.
class StateReport {
public:
    using Pairs = std::vector<std::pair<QString, QString>>;

    static QString text(Pairs pairs);
    // A value as its line holds it.
    static QString escaped(const QString &value);
    // Writes atomically into the folder; false when the write failed.
    static bool write(const Pairs &pairs, const QString &folder);

    static QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString fileName() { return QStringLiteral("test-state.txt"); }
};

} // namespace varnel
