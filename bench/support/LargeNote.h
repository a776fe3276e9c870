#pragma once

#include <QString>

namespace varnel::bench {

// One long, realistic note for the keystroke benchmarks, the same on every run: prose
// paragraphs with bold and italic runs and inline code, headings, 200 fenced code
// blocks, 2,000 task lines and image lines, about `bytes` of UTF-8 in all.
class LargeNote {
public:
    static constexpr int fencedBlocks = 200;
    static constexpr int taskLines = 2000;
    static constexpr int imageLines = 100;

    static QString text(qsizetype bytes = 1 << 20);

    // Where the benchmarks type into such a text: the middle of a prose line halfway
    // through, the second line of the middle fenced block, the end of the middle task line.
    static qsizetype paragraphPosition(const QString &text);
    static qsizetype fencePosition(const QString &text);
    static qsizetype taskEndPosition(const QString &text);
};

} // namespace varnel::bench
