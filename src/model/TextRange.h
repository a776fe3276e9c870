#pragma once

#include <QtGlobal>
#include <algorithm>

namespace varnel {

// A stretch of text in UTF-16 code units, the way QString indexes it.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    constexpr qsizetype end() const { return location + length; }
    constexpr bool isEmpty() const { return length == 0; }
    // Start included, end excluded.
    constexpr bool contains(qsizetype index) const { return index >= location && index < end(); }

    // The common part; empty (length 0) when the ranges do not meet.
    constexpr TextRange intersected(TextRange other) const
    {
        const qsizetype start = std::max(location, other.location);
        const qsizetype stop = std::min(end(), other.end());
        return stop > start ? TextRange{start, stop - start} : TextRange{start, 0};
    }
    // True only when the ranges share at least one code unit.
    constexpr bool overlaps(TextRange other) const { return intersected(other).length > 0; }

    // The smallest range holding both.
    constexpr TextRange united(TextRange other) const
    {
        const qsizetype start = std::min(location, other.location);
        return {start, std::max(end(), other.end()) - start};
    }

    constexpr TextRange shifted(qsizetype delta) const { return {location + delta, length}; }

    bool operator==(const TextRange &) const = default;
};

// An edit as it landed in a text: `edited` is what it put there (in the new text), and
// everything after it moved by `delta` code units.
struct TextEdit {
    TextRange edited;
    qsizetype delta = 0;
};

} // namespace varnel
