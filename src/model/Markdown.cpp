/*
 * Recognises the Markdown used in notes and renders a preview of it as styled text. Fence
 * detection works on whole lines: fencedCodeRanges walks the text, updatedFences carries its
 * result across an edit where it can, and restyleScope compares the lists from before and after to
 * tell how much to style again. render uses the same fences, copies code lines literally, and
 * sends other lines through md4c, whose callbacks collect text pieces in an InlineMarkdown passed
 * as user data. Ranges and positions count UTF-16 units.
 */
#include "model/Markdown.h"

#include "model/HtmlEntities.h"
#include "model/TextLines.h"

#include <QFontDatabase>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <md4c.h>

namespace varnel {

namespace {

constexpr QStringView fenceMarker = u"```";

// Spaces and tabs: the separators of category Zs and U+0009.
bool isWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isWhitespaceOrNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029 ||
           c.category() == QChar::Separator_Space;
}

// The result is a view into s, so the caller's text must outlive it; a string of nothing but
// dropped characters gives an empty view.
template <typename Predicate> QStringView trimmed(QStringView s, Predicate drop)
{
    qsizetype start = 0;
    qsizetype stop = s.size();
    while (start < stop && drop(s[start]))
        ++start;
    while (stop > start && drop(s[stop - 1]))
        --stop;
    return s.mid(start, stop - start);
}

// Whether a user-perceived character ends at `position`. Prefix and suffix tests below
// are made on characters, so a backtick carrying a combining mark is not a backtick.
bool isGraphemeBoundary(QStringView s, qsizetype position)
{
    if (position <= 0 || position >= s.size())
        return true;
    const char16_t before = s[position - 1].unicode();
    const char16_t after = s[position].unicode();
    // Combining marks start at U+0300, so below that CR LF is the one pair that forms a single
    // character; this shortcut avoids copying the text for the boundary finder.
    if (before < 0x300 && after < 0x300)
        return !(before == u'\r' && after == u'\n');
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s.toString());
    finder.setPosition(position);
    return finder.isAtBoundary();
}

bool hasCharacterPrefix(QStringView s, QStringView prefix)
{
    return s.startsWith(prefix) && isGraphemeBoundary(s, prefix.size());
}

bool hasCharacterSuffix(QStringView s, QStringView suffix)
{
    return s.endsWith(suffix) && isGraphemeBoundary(s, s.size() - suffix.size());
}

// Whether `s` holds more than `count` user-perceived characters.
bool hasMoreCharactersThan(QStringView s, qsizetype count)
{
    if (s.size() <= count)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s.toString());
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen > count)
            return true;
    }
    return false;
}

// The number of leading '#' characters (whole characters only).
qsizetype leadingHashes(QStringView s)
{
    qsizetype count = 0;
    while (count < s.size() && s[count] == u'#')
        ++count;
    // In two hashes followed by a combining mark the second belongs to a marked character, so the
    // count drops from 2 to 1.
    while (count > 0 && !isGraphemeBoundary(s, count))
        --count;
    return count;
}

QRegularExpression compiled(QStringView pattern)
{
    // ICU's \s is Unicode white space; so is PCRE's with Unicode properties on.
    QRegularExpression expression(pattern.toString(), QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT(expression.isValid());
    expression.optimize();
    return expression;
}

// ---- Preview ----------------------------------------------------------------------

// One line's inline Markdown as md4c reads it: the visible text and, per piece, the
// emphasis, strong, code and link in force.
struct InlineMarkdown {
    struct Piece {
        QString text;
        int emphasis = 0;
        int strong = 0;
        int code = 0;
        QString link;
    };
    QList<Piece> pieces;
    // Counters rather than flags, because spans of one kind can nest: leaving an inner emphasis
    // must not end the outer one.
    int emphasis = 0;
    int strong = 0;
    int code = 0;
    QStringList links;
};

// md4c strings have no terminating zero, so the size must be passed along.
QString attributeText(const MD_ATTRIBUTE &attribute)
{
    return QString::fromUtf8(attribute.text, attribute.size);
}

QString decodedEntity(QStringView entity)
{
    if (entity.startsWith(u"&#") && entity.endsWith(u';')) {
        const bool hex = entity.size() > 3 && (entity[2] == u'x' || entity[2] == u'X');
        bool ok = false;
        // Strips "&#" or "&#x" and the semicolon: "&#65;" leaves 65 and "&#x41;" leaves hex 41,
        // both the letter A.
        const uint code = entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates, values past U+10FFFF and digits toUInt rejects have no character to
        // show.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar(QChar::ReplacementCharacter));
        const char32_t scalar = code;
        return QString::fromUcs4(&scalar, 1);
    }
    return HtmlEntities::decode(entity).value_or(entity.toString());
}

// Span types not listed leave no mark: an image shows its alternative text, and strikethrough
// loses its tildes but gets no style. A nonzero return would stop md_parse.
int enterSpan(MD_SPANTYPE type, void *detail, void *userdata)
{
    auto &state = *static_cast<InlineMarkdown *>(userdata);
    switch (type) {
    case MD_SPAN_EM:
        ++state.emphasis;
        break;
    case MD_SPAN_STRONG:
        ++state.strong;
        break;
    case MD_SPAN_CODE:
        ++state.code;
        break;
    case MD_SPAN_A:
        state.links.append(attributeText(static_cast<MD_SPAN_A_DETAIL *>(detail)->href));
        break;
    default:
        break;
    }
    return 0;
}

// Must undo exactly what enterSpan did for each type, or the style would leak into the rest of the
// line.
int leaveSpan(MD_SPANTYPE type, void *, void *userdata)
{
    auto &state = *static_cast<InlineMarkdown *>(userdata);
    switch (type) {
    case MD_SPAN_EM:
        --state.emphasis;
        break;
    case MD_SPAN_STRONG:
        --state.strong;
        break;
    case MD_SPAN_CODE:
        --state.code;
        break;
    case MD_SPAN_A:
        if (!state.links.isEmpty())
            state.links.removeLast();
        break;
    default:
        break;
    }
    return 0;
}

// md4c delivers text in several calls, split at entities, breaks and span edges; each call becomes
// one piece.
int text(MD_TEXTTYPE type, const MD_CHAR *characters, MD_SIZE size, void *userdata)
{
    auto &state = *static_cast<InlineMarkdown *>(userdata);
    QString piece;
    switch (type) {
    case MD_TEXT_NULLCHAR:
        piece = QChar(QChar::ReplacementCharacter);
        break;
    case MD_TEXT_BR:
    case MD_TEXT_SOFTBR:
        piece = QStringLiteral("\n");
        break;
    case MD_TEXT_ENTITY:
        piece = decodedEntity(QString::fromUtf8(characters, size));
        break;
    default:
        piece = QString::fromUtf8(characters, size);
        break;
    }
    state.pieces.append({piece, state.emphasis, state.strong, state.code,
                         state.links.isEmpty() ? QString() : state.links.last()});
    return 0;
}

// md4c calls the block callbacks for the document and its paragraph, so they must be set although
// blocks carry nothing the line needs.
int ignoreBlock(MD_BLOCKTYPE, void *, void *)
{
    return 0;
}

// A no-break space on either side keeps md4c from reading block syntax at the start
// (lists, quotes, indented code) and from dropping white space at either end, while
// counting as white space for the emphasis rules, as a line's own ends do.
constexpr char16_t guard = 0x00A0;

std::optional<InlineMarkdown> parseInline(QStringView line)
{
    const QByteArray input = (QChar(guard) + line.toString() + QChar(guard)).toUtf8();
    MD_PARSER parser{};
    parser.flags = MD_FLAG_NOHTML | MD_FLAG_STRIKETHROUGH;
    parser.enter_block = ignoreBlock;
    parser.leave_block = ignoreBlock;
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = text;
    InlineMarkdown result;
    // Nothing tells the caller to show the line as written.
    if (md_parse(input.constData(), MD_SIZE(input.size()), &parser, &result) != 0)
        return std::nullopt;
    auto &pieces = result.pieces;
    // Removing a character is correct only if the guards came through at both ends; otherwise real
    // text would be lost.
    if (pieces.isEmpty() || !pieces.first().text.startsWith(QChar(guard)) ||
        !pieces.last().text.endsWith(QChar(guard)))
        return std::nullopt;
    pieces.first().text.remove(0, 1);
    pieces.last().text.chop(1);
    return result;
}

// Sizes are device-independent pixels, as everywhere in the panel.
void setSize(QFont &font, qreal size)
{
    // QFont rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, qRound(size)));
}

QFont monospacedFont(qreal size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setSize(font, size);
    // Code stays upright and regular even inside a bold heading.
    font.setBold(false);
    font.setItalic(false);
    return font;
}

QTextCharFormat formatWith(const QFont &font)
{
    QTextCharFormat format;
    format.setFont(font);
    return format;
}

void appendInlineLine(StyledText &out, QStringView line, const QFont &lineFont)
{
    // A line with carriage returns inside is parsed piece by piece, each one line.
    const QList<QStringView> segments = line.split(u'\r');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            out.append(QStringLiteral("\n"), formatWith(lineFont));
        const std::optional<InlineMarkdown> parsed = parseInline(segments[i]);
        if (!parsed) {
            out.append(segments[i].toString(), formatWith(lineFont));
            continue;
        }
        for (const InlineMarkdown::Piece &piece : parsed->pieces) {
            QFont font = lineFont;
            // Code outranks emphasis and strong, and takes the line's full size, not the reduced
            // codeSize of fenced blocks.
            if (piece.code > 0) {
                font = monospacedFont(lineFont.pixelSize());
            } else {
                if (piece.emphasis > 0)
                    font.setItalic(true);
                if (piece.strong > 0 && !font.bold())
                    font.setBold(true);
            }
            QTextCharFormat format = formatWith(font);
            if (!piece.link.isEmpty()) {
                format.setAnchor(true);
                format.setAnchorHref(piece.link);
            }
            out.append(piece.text, format);
        }
    }
}

} // namespace

const QRegularExpression &Markdown::boldRunPattern()
{
    static const QRegularExpression pattern = compiled(boldRunPatternText);
    return pattern;
}

const QRegularExpression &Markdown::codeRunPattern()
{
    static const QRegularExpression pattern = compiled(codeRunPatternText);
    return pattern;
}

const QRegularExpression &Markdown::italicRunPattern()
{
    static const QRegularExpression pattern = compiled(italicRunPatternText);
    return pattern;
}

// Matches on a slice, so the pattern treats the range's edges as the ends of the text, and adds
// the slice's start to get positions in text. A range reaching outside the text is cut to it.
QList<TextRange> Markdown::runs(const QRegularExpression &pattern, QStringView text, TextRange within)
{
    QList<TextRange> found;
    const TextRange clamped = within.intersected({0, text.size()});
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text.mid(clamped.location, clamped.length));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        found.append({clamped.location + match.capturedStart(), match.capturedLength()});
    }
    return found;
}

QList<TextRange> Markdown::inlineBoldRuns(QStringView text)
{
    return runs(boldRunPattern(), text, {0, text.size()});
}

QList<TextRange> Markdown::inlineCodeRuns(QStringView text)
{
    return runs(codeRunPattern(), text, {0, text.size()});
}

QList<TextRange> Markdown::inlineItalicRuns(QStringView text)
{
    return runs(italicRunPattern(), text, {0, text.size()});
}

// Two pixels below the text but at least 8: 13 gives 11 and 9 gives 8.
qreal Markdown::codeSize(qreal size)
{
    return std::max<qreal>(8, size - 2);
}

// Asking for more than 5 characters means the opening and closing markers cannot share a backtick:
// six backticks qualify, five do not.
bool Markdown::isSelfClosedFence(QStringView line)
{
    const QStringView content = trimmed(line, isWhitespaceOrNewline);
    return hasCharacterPrefix(content, fenceMarker) && hasCharacterSuffix(content, fenceMarker) &&
           hasMoreCharactersThan(content, 5);
}

// Text may follow the marker, as in "```swift"; five backticks also count here, since they fail
// the self-closed test.
bool Markdown::isFenceLine(QStringView line)
{
    const QStringView content = trimmed(line, isWhitespaceOrNewline);
    return hasCharacterPrefix(content, fenceMarker) && !isSelfClosedFence(line);
}

// Blocks come back in text order and include their fence lines. The same kind of line opens and
// closes, so inside toggles; a self-closed line within an open block is content, and a block that
// is never closed is not listed.
QList<TextRange> Markdown::fencedCodeRanges(QStringView text)
{
    QList<TextRange> blocks;
    bool inside = false;
    qsizetype openedAt = 0;
    qsizetype position = 0;
    // Only lines holding three backticks can be fences, so the walk jumps from one such
    // line to the next instead of visiting every line of a long note.
    while (position < text.size()) {
        const qsizetype found = text.indexOf(fenceMarker, position);
        if (found < 0)
            break;
        const TextRange line = TextLines::lineRange(text, {found, 0});
        position = line.end();
        const QStringView content = text.mid(line.location, line.length);
        if (isSelfClosedFence(content)) {
            if (!inside)
                blocks.append(line);
        } else if (isFenceLine(content)) {
            if (!inside) {
                inside = true;
                openedAt = line.location;
            } else {
                blocks.append({openedAt, line.end() - openedAt});
                inside = false;
            }
        }
    }
    return blocks;
}

// scan lies in the new text and delta is how much the text grew, so the scanned part ended at
// scan.end() - delta before the edit. Blocks before it stay and blocks after it shift; nothing is
// returned when the old list cannot settle the answer and a full walk is needed.
std::optional<QList<TextRange>> Markdown::updatedFences(const QList<TextRange> &fences, TextRange scan,
                                                        qsizetype delta, QStringView text)
{
    if (scan.location < 0 || scan.length < 0 || scan.end() > text.size())
        return std::nullopt;
    if (text.mid(scan.location, scan.length).contains(fenceMarker))
        return std::nullopt;
    const qsizetype oldEnd = scan.end() - delta;
    const qsizetype threshold = oldEnd - scan.location < 1 ? scan.location : oldEnd;
    QList<TextRange> moved;
    moved.reserve(fences.size());
    bool fenceAfterScan = false;
    for (const TextRange &fence : fences) {
        if (fence.end() > scan.location) {
            // With a fence at 10 of length 20, scan {14, 5} and delta 2, oldEnd is 17 and the
            // fence becomes {10, 22}.
            if (fence.location < scan.location && fence.end() > oldEnd) {
                // Only content lines between the block's fence lines changed, and the
                // scan holds no backticks that could make a fence: the block just
                // grows or shrinks. Typing in a code block stays as cheap as elsewhere.
                moved.append({fence.location, fence.length + delta});
            } else if (fence.location < threshold) {
                // The old part took in the block's start or end, so its fence lines may be gone.
                return std::nullopt;
            } else {
                moved.append(fence.shifted(delta));
            }
            fenceAfterScan = true;
        } else {
            moved.append(fence);
        }
    }
    // Deleting the backticks of an opening fence that was never closed leaves no
    // backticks in the scan and no listed block touched, yet every self-closed fence
    // after it, which was content of that open block, now stands alone. Such an opener
    // can only lie past the last listed block.
    if (!fenceAfterScan && text.mid(scan.end()).contains(fenceMarker))
        return std::nullopt;
    return moved;
}

// A fence can change the meaning of the lines after it, so a possible change in structure restyles
// to the end of the text; otherwise the edited line is enough, widened to the blocks it touches.
TextRange Markdown::restyleScope(TextRange editedLine, const QList<TextRange> &fences,
                                 const QList<TextRange> &previousFences, QStringView text)
{
    const TextRange line = editedLine.intersected({0, text.size()});
    // Equal counts do not prove the structure unchanged, so the edited lines are searched for a
    // fence as well.
    bool structureMayHaveChanged = fences.size() != previousFences.size();
    if (!structureMayHaveChanged) {
        for (QStringView piece : text.mid(line.location, line.length).split(u'\n')) {
            if (isFenceLine(piece)) {
                structureMayHaveChanged = true;
                break;
            }
        }
    }
    if (structureMayHaveChanged) {
        qsizetype start = editedLine.location;
        // The previous list matters too: a block the edit dissolved is found there, and its start
        // still needs restyling.
        for (const QList<TextRange> *list : {&fences, &previousFences}) {
            for (const TextRange &fence : *list) {
                if (fence.overlaps(editedLine) && fence.location < start)
                    start = fence.location;
            }
        }
        start = std::clamp<qsizetype>(start, 0, text.size());
        return {start, text.size() - start};
    }
    TextRange scope = editedLine;
    for (const TextRange &fence : fences) {
        if (fence.overlaps(editedLine))
            scope = scope.united(fence);
    }
    return scope;
}

// Up to six hashes, then a space or the end of the line: "## Title" is 2, "#" alone is 1, "#Title"
// is no heading.
std::optional<int> Markdown::headingLevel(QStringView line)
{
    const QStringView content = trimmed(line, isWhitespace);
    const qsizetype hashes = leadingHashes(content);
    if (hashes == 0 || hashes > 6)
        return std::nullopt;
    if (hashes == content.size())
        return int(hashes);
    if (content[hashes] == u' ' && isGraphemeBoundary(content, hashes + 1))
        return int(hashes);
    return std::nullopt;
}

// Does not check that the line is a heading; call headingLevel first, as render does.
QString Markdown::headingText(QStringView line)
{
    const QStringView content = trimmed(line, isWhitespace);
    return trimmed(content.mid(leadingHashes(content)), isWhitespace).toString();
}

// Pixels added to the base size; a level outside 1 to 6 takes the nearest entry.
qreal Markdown::headingSizeOffset(int level)
{
    static constexpr qreal offsets[] = {8, 5, 3, 1, 1, 1};
    return offsets[std::clamp(level, 1, 6) - 1];
}

StyledText Markdown::render(QStringView text, qreal baseSize, const std::optional<QFont> &face)
{
    QFont baseFont = face.value_or(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setSize(baseFont, baseSize);
    const QFont codeFont = monospacedFont(codeSize(baseSize));

    const QList<QStringView> lines = text.split(u'\n');
    const QList<TextRange> fences = fencedCodeRanges(text);
    StyledText out;
    qsizetype location = 0;
    // Lines and fences both run in text order, so this index moves forward only and no fence is
    // looked at again once passed.
    qsizetype nextFence = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringView rawLine = lines[index];
        const bool last = index + 1 == lines.size();
        // At least one unit long, so that an empty line inside a block still overlaps it.
        const TextRange probe{location, std::max<qsizetype>(rawLine.size(), 1)};
        // The extra unit is the line feed that split removed. This must run before the continue
        // statements below, or later lines would be tested at the wrong place.
        location += rawLine.size() + 1;
        // A CR LF file's lines end in a carriage return, which the preview does not show.
        const QStringView line = rawLine.endsWith(u'\r') ? rawLine.chopped(1) : rawLine;

        while (nextFence < fences.size() && fences[nextFence].end() <= probe.location)
            ++nextFence;
        if (nextFence < fences.size() && fences[nextFence].overlaps(probe)) {
            QString shown;
            if (isSelfClosedFence(line)) {
                const QStringView content = trimmed(line, isWhitespace);
                // Drops three backticks at each end, so "```let x```" shows "let x".
                shown = content.mid(3, content.size() - 6).toString();
            } else if (isFenceLine(line)) {
                shown = trimmed(line, isWhitespace).mid(3).toString();
                // A bare fence line vanishes together with its line break; one with text after the
                // marker shows that text.
                if (shown.isEmpty())
                    continue;
            } else {
                shown = line.toString();
            }
            // Appended directly, without parseInline, so Markdown characters in code stay as
            // typed.
            out.append(shown, formatWith(codeFont));
            if (!last)
                out.append(QStringLiteral("\n"), formatWith(codeFont));
            continue;
        }

        QFont lineFont = baseFont;
        QString content;
        if (const std::optional<int> level = headingLevel(line)) {
            content = headingText(line);
            setSize(lineFont, baseSize + headingSizeOffset(std::min(*level, 6)));
            lineFont.setBold(true);
        } else {
            content = line.toString();
        }
        appendInlineLine(out, content, lineFont);
        if (!last)
            out.append(QStringLiteral("\n"), formatWith(lineFont));
    }
    return out;
}

} // namespace varnel
