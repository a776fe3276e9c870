/*
 * Finds lines holding nothing but an image reference and keeps that list current after edits. A
 * full scan is the ranged scan over the whole text; updated rescans the edited paragraphs and
 * shifts the later spans.
 */
#include "model/InlineImage.h"

#include "model/Checkbox.h"
#include "model/LinePattern.h"

namespace varnel {

const QRegularExpression &InlineImage::pattern()
{
    static const QRegularExpression expression = LinePattern::compiled(patternText);
    return expression;
}

QList<ImageSpan> InlineImage::spans(QStringView text)
{
    return spans(text, {0, text.size()});
}

QList<ImageSpan> InlineImage::spans(QStringView text, TextRange range)
{
    QList<ImageSpan> found;
    LinePattern::forEachMatch(
        pattern(), text, range, [&](const QRegularExpressionMatch &match, qsizetype offset) {
            if (!match.hasCaptured(1) || !match.hasCaptured(2))
                return;
            // Group 1 leaves out the indentation: for "  ![a](b.png)" at offset 0 the span is
            // location 2, length 11, with path "b.png".
            found.append({{offset + match.capturedStart(1), match.capturedLength(1)}, match.captured(2)});
        });
    return found;
}

QList<ImageSpan> InlineImage::updated(const QList<ImageSpan> &spans, TextRange editedRange, qsizetype delta,
                                      QStringView text)
{
    return LinePattern::updated(
        spans, Checkbox::editScan(editedRange, text), delta,
        [text](TextRange scan) { return InlineImage::spans(text, scan); },
        [](const ImageSpan &s) { return s.span.location; },
        [](const ImageSpan &s, qsizetype d) { return s.shifted(d); });
}

} // namespace varnel
