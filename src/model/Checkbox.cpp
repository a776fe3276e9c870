/*
 * Finds task lines with one multi-line pattern and describes each by ranges counted from the start
 * of the whole text. Callers keep the resulting list and pass it back: after an edit updated()
 * limits the search to the paragraphs editScan() names, and markerOnLineContaining() looks up a
 * line in it. The list must therefore belong to the text passed along with it.
 */
#include "model/Checkbox.h"

#include "model/LinePattern.h"
#include "model/TextLines.h"

namespace varnel {

const QRegularExpression &Checkbox::pattern()
{
    static const QRegularExpression expression = LinePattern::compiled(patternText);
    return expression;
}

QList<CheckboxMarker> Checkbox::markers(QStringView text)
{
    return markers(text, {0, text.size()});
}

QList<CheckboxMarker> Checkbox::markers(QStringView text, TextRange range)
{
    const TextRange within = range.intersected({0, text.size()});
    const qsizetype offset = within.location;
    QList<CheckboxMarker> found;
    // Only the slice is searched, so `^` also matches at its first character; a range starting in
    // mid-line could yield a marker that is not at a line's start. Match positions count from the
    // slice, hence `offset` below.
    QRegularExpressionMatchIterator matches = pattern().globalMatch(text.mid(offset, within.length));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Group 1 leaves out the indentation, while the whole match includes the space after the
        // box. In "  - [x] a" the marker is 2 to 8, the box is at 5 and the rest is 8 to 9.
        const qsizetype start = offset + match.capturedStart(1);
        const qsizetype end = offset + match.capturedEnd(0);
        const qsizetype contentsEnd = TextLines::lineContentsEnd(text, start);
        const QStringView box = match.capturedView(2);
        found.append({{start, end - start},
                      {offset + match.capturedStart(2), match.capturedLength(2)},
                      {end, std::max<qsizetype>(contentsEnd - end, 0)},
                      box.compare(u"x", Qt::CaseInsensitive) == 0});
    }
    return found;
}

std::optional<CheckboxMarker>
Checkbox::markerOnLineContaining(qsizetype location, const QList<CheckboxMarker> &markers, QStringView text)
{
    if (markers.isEmpty())
        return std::nullopt;
    // Clamping lets a caret at the very end of the text, or a location left over from a longer
    // text, still name a line.
    const TextRange line = TextLines::lineRange(text, {std::clamp<qsizetype>(location, 0, text.size()), 0});
    for (const CheckboxMarker &marker : markers) {
        if (line.contains(marker.marker.location))
            return marker;
    }
    return std::nullopt;
}

TextRange Checkbox::editScan(TextRange editedRange, QStringView text)
{
    const qsizetype location = std::clamp<qsizetype>(editedRange.location, 0, text.size());
    // The length is limited by what remains after the clamped location, so the two together never
    // pass the end of the text.
    const qsizetype length = std::clamp<qsizetype>(editedRange.length, 0, text.size() - location);
    // After a break is typed into "ab", giving "a\nb", the edit is 1 to 2; the second range, taken
    // at 2, brings in the line "b".
    return TextLines::paragraphRange(text, {location, length})
        .united(TextLines::paragraphRange(text, {location + length, 0}));
}

QList<CheckboxMarker> Checkbox::updated(const QList<CheckboxMarker> &markers, TextRange editedRange,
                                        qsizetype delta, QStringView text)
{
    // The callbacks supply what is particular to task lines: finding markers in a range, reading
    // where one starts, and moving one by a distance.
    return LinePattern::updated(
        markers, editScan(editedRange, text), delta,
        [text](TextRange scan) { return Checkbox::markers(text, scan); },
        [](const CheckboxMarker &m) { return m.marker.location; },
        [](const CheckboxMarker &m, qsizetype d) { return m.shifted(d); });
}

QString Checkbox::toggleReplacement(const CheckboxMarker &marker)
{
    // One character replaces one, so toggling shifts no other marker. Either "x" or "X" is cleared
    // to a space, and checking writes the small letter.
    return marker.checked ? QStringLiteral(" ") : QStringLiteral("x");
}

} // namespace varnel
