/*
 * Widens a range to the whole lines or paragraphs it touches by scanning outwards for terminators.
 * Both kinds share one pair of scans, backwards for the start and forwards for the end, and differ
 * only in the terminator test passed in. The scans expect an index from 0 to the text size, so
 * their callers clamp first.
 */
#include "model/TextLines.h"

namespace varnel {

namespace {

using Terminator = bool (*)(QChar);

bool isCrLfMiddle(QStringView text, qsizetype index)
{
    return index > 0 && index < text.size() && text[index] == u'\n' && text[index - 1] == u'\r';
}

qsizetype blockStart(QStringView text, qsizetype index, Terminator isTerminator)
{
    // Between CR and LF, step back onto the CR; otherwise it would count as a terminator and the
    // scan would stop inside the pair.
    if (isCrLfMiddle(text, index))
        --index;
    while (index > 0 && !isTerminator(text[index - 1]))
        --index;
    return index;
}

struct BlockEnd {
    qsizetype end;
    qsizetype contentsEnd;
};

// `index` is any position on the block; the scan looks from there for its terminator.
BlockEnd blockEnd(QStringView text, qsizetype index, Terminator isTerminator)
{
    const qsizetype size = text.size();
    // In "a\r\nb", index 2 gives end 3 and contentsEnd 1.
    if (isCrLfMiddle(text, index))
        return {index + 1, index - 1};
    while (index < size && !isTerminator(text[index]))
        ++index;
    if (index == size)
        return {size, size};
    if (text[index] == u'\r' && index + 1 < size && text[index + 1] == u'\n')
        return {index + 2, index};
    return {index + 1, index};
}

TextRange blockRange(QStringView text, TextRange range, Terminator isTerminator)
{
    const qsizetype size = text.size();
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, size);
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, size - location);
    const qsizetype start = blockStart(text, location, isTerminator);
    // The end scan starts on the last covered unit, not after it, so a range that ends with its
    // terminator does not take in the next line: in "a\nb", {0, 2} stays {0, 2}.
    const qsizetype last = length > 0 ? location + length - 1 : location;
    return {start, blockEnd(text, last, isTerminator).end - start};
}

} // namespace

bool TextLines::isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool TextLines::isParagraphTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2029;
}

TextRange TextLines::lineRange(QStringView text, TextRange range)
{
    return blockRange(text, range, &TextLines::isLineTerminator);
}

TextRange TextLines::paragraphRange(QStringView text, TextRange range)
{
    return blockRange(text, range, &TextLines::isParagraphTerminator);
}

qsizetype TextLines::lineContentsEnd(QStringView text, qsizetype index)
{
    return blockEnd(text, std::clamp<qsizetype>(index, 0, text.size()), &TextLines::isLineTerminator)
        .contentsEnd;
}

} // namespace varnel
