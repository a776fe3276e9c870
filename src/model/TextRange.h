#pragma once

#include <QtGlobal>

namespace varnel {

// A range of UTF-16 code units in a QString, the unit every text rule counts in.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }

    bool operator==(const TextRange &) const = default;
};

} // namespace varnel
