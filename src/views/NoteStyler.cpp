#include "views/NoteStyler.h"

#include "model/Markdown.h"
#include "model/TextLines.h"
#include "views/Access.h"
#include "views/NoteHighlighter.h"
#include "views/UI.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace varnel {

namespace {

// The size of the font in its own unit: pixels for the note fonts the settings make,
// points for a font given in points.
qreal sizeOf(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() : 13;
}

// `font` at `size` in the unit of `like`.
void setSizeLike(QFont &font, qreal size, const QFont &like)
{
    if (like.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(size)));
    else
        font.setPointSizeF(size);
}

// Size added to a heading of `level` (1...6) over the body.
qreal headingBump(int level)
{
    static constexpr qreal bumps[6] = {5, 3, 2, 1, 1, 1};
    return bumps[std::clamp(level, 1, 6) - 1];
}

bool overlapsAny(const QList<TextRange> &fences, TextRange range)
{
    return std::any_of(fences.begin(), fences.end(),
                       [range](TextRange fence) { return fence.overlaps(range); });
}

// The parts of `range` outside `hidden` (sorted, apart): a highlight over characters drawn as
// something else (a task's box, an image) would paint their letters over it.
QList<TextRange> shownParts(TextRange range, const QList<TextRange> &hidden)
{
    QList<TextRange> parts;
    qsizetype from = range.location;
    auto it = std::lower_bound(hidden.begin(), hidden.end(), range.location,
                               [](TextRange h, qsizetype at) { return h.end() <= at; });
    for (; it != hidden.end() && it->location < range.end(); ++it) {
        if (it->location > from)
            parts.append(TextRange{from, it->location - from});
        from = std::max(from, it->end());
    }
    if (from < range.end())
        parts.append(TextRange{from, range.end() - from});
    return parts;
}

} // namespace

NoteStyler::NoteStyler(NoteHighlighter *highlighter, QTextEdit *view, const QFont &baseFont,
                       qreal lineHeightMultiple)
    : m_highlighter(highlighter), m_view(view), m_baseFont(baseFont), m_lineHeightMultiple(lineHeightMultiple)
{
    m_highlighter->styleBlock = [this](const QString &blockText, qsizetype position) {
        styleBlock(blockText, position);
    };
}

NoteStyler::~NoteStyler()
{
    // The highlighter may outlive the styler: it must not call back into it.
    if (m_highlighter)
        m_highlighter->styleBlock = nullptr;
}

void NoteStyler::setBaseFont(const QFont &font)
{
    m_baseFont = font;
    m_fonts.reset();
}

void NoteStyler::textReplaced(const QString &text)
{
    m_fenceEdit.reset();
    // The fences first: the highlighter styles every block as the text goes in.
    m_lastFences = Markdown::fencedCodeRanges(text);
}

void NoteStyler::forgetEdit()
{
    m_highlighter->lastEditedRange.reset();
    m_highlighter->lastEditDelta = 0;
}

std::optional<NoteStyler::Edit> NoteStyler::takeEdit()
{
    trackFences();
    const std::optional<TextRange> range = m_highlighter->lastEditedRange;
    const qsizetype delta = m_highlighter->lastEditDelta;
    forgetEdit();
    if (populating || !range) {
        m_fenceEdit.reset();
        return std::nullopt;
    }
    return Edit{*range, delta};
}

const NoteStyler::Fonts &NoteStyler::fonts()
{
    if (!m_fonts) {
        Fonts fonts;
        const qreal size = sizeOf(m_baseFont);
        fonts.code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        setSizeLike(fonts.code, Markdown::codeSize(size), m_baseFont);
        fonts.code.setWeight(QFont::Normal);
        fonts.bold = m_baseFont;
        fonts.bold.setBold(true);
        for (int level = 1; level <= 6; ++level) {
            QFont heading = m_baseFont;
            setSizeLike(heading, size + headingBump(level), m_baseFont);
            heading.setBold(true);
            fonts.heading[level - 1] = heading;
        }
        m_fonts = fonts;
    }
    return *m_fonts;
}

void NoteStyler::applyLineHeight()
{
    // Set on the empty document before the text goes in: every block typed or inserted
    // afterwards takes its format from the block it starts in.
    QTextCursor cursor(m_view->document());
    QTextBlockFormat format = cursor.blockFormat();
    format.setLineHeight(m_lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(format);
}

void NoteStyler::trackFences()
{
    if (!m_highlighter || populating || !m_highlighter->lastEditedRange)
        return;
    const QString &text = m_highlighter->text();
    const FenceEdit edit{*m_highlighter->lastEditedRange, m_highlighter->lastEditDelta, text.size()};
    if (m_fenceEdit == edit)
        return;
    m_fenceEdit = edit;
    m_editStyledAsTyped = false;
    m_fencesBeforeEdit = m_lastFences;
    const qsizetype length = text.size();
    const qsizetype location = std::clamp<qsizetype>(edit.edited.location, 0, length);
    const TextRange clamped{location, std::clamp<qsizetype>(edit.edited.length, 0, length - location)};
    const TextRange paragraphs = TextLines::paragraphRange(text, clamped)
                                     .united(TextLines::paragraphRange(text, TextRange{clamped.end(), 0}));
    const auto shifted = Markdown::updatedFences(m_lastFences, paragraphs, edit.delta, text);
    m_lastFences = shifted ? *shifted : Markdown::fencedCodeRanges(text);
    m_fencesRescanned = !shifted;
}

TextRange NoteStyler::widenedForMovedFences(TextRange scope, TextRange edited, qsizetype delta) const
{
    // The edited line alone does not show every change of the fence structure: deleting a
    // whole fence line (or undoing its typing) leaves no fence in it and may keep the
    // number of fences. Wherever the rescanned fences part from the old ones, moved past
    // the edit, the styling from there to the end may have changed.
    const qsizetype length = m_highlighter->text().size();
    const qsizetype removedEnd = edited.location + (edited.length - delta);
    const auto moved = [&](TextRange fence) -> std::optional<TextRange> {
        if (fence.end() <= edited.location)
            return fence;
        if (fence.location >= removedEnd)
            return fence.shifted(delta);
        return std::nullopt;
    };
    const QList<TextRange> &now = m_lastFences;
    const QList<TextRange> &before = m_fencesBeforeEdit;
    qsizetype i = 0;
    while (i < now.size() && i < before.size() && moved(before[i]) == now[i])
        ++i;
    if (i == now.size() && i == before.size())
        return scope;
    qsizetype start = scope.location;
    if (i < now.size())
        start = std::min(start, now[i].location);
    if (i < before.size())
        start = std::min(start, moved(before[i]).value_or(TextRange{edited.location, 0}).location);
    start = std::clamp<qsizetype>(start, 0, length);
    return scope.united(TextRange{start, length - start});
}

void NoteStyler::styleBlock(const QString &blockText, qsizetype position)
{
    // The highlighter styles the blocks an edit touched as the edit goes in, before the
    // card hears of it: the fences follow the edit first.
    trackFences();
    if (m_fenceEdit)
        m_editStyledAsTyped = true;
    const qsizetype length = blockText.size();
    if (length == 0)
        return;
    const TextRange block{position, length};
    const Fonts &fonts = this->fonts();
    NoteHighlighter *highlighter = m_highlighter;

    // The fences that reach into this block (they are sorted and never overlap).
    QList<TextRange> fences;
    auto first = std::upper_bound(m_lastFences.begin(), m_lastFences.end(), position,
                                  [](qsizetype at, TextRange fence) { return at < fence.end(); });
    for (auto it = first; it != m_lastFences.end() && it->location < block.end(); ++it)
        fences.append(*it);

    QTextCharFormat code;
    code.setFont(fonts.code, QTextCharFormat::FontPropertiesAll);
    code.setForeground(UI::codeText().resolved());
    code.setBackground(UI::codeFill().resolved());
    const QColor strong = UI::primaryText().resolved();

    for (TextRange fence : std::as_const(fences)) {
        const TextRange inBlock = fence.intersected(block);
        if (!inBlock.isEmpty())
            highlighter->setLayoutFormat(int(inBlock.location - position), int(inBlock.length), code);
    }

    // Headings, line by line (a block may hold line separators).
    for (qsizetype start = 0; start < length;) {
        qsizetype end = start;
        while (end < length && !TextLines::isLineTerminator(blockText.at(end)))
            ++end;
        const TextRange line{position + start, end - start};
        if (!line.isEmpty() && !overlapsAny(fences, line)) {
            if (const auto level = Markdown::headingLevel(QStringView(blockText).mid(start, end - start))) {
                QTextCharFormat heading;
                heading.setFont(fonts.heading[std::min(*level, 6) - 1], QTextCharFormat::FontPropertiesAll);
                heading.setForeground(strong);
                highlighter->setLayoutFormat(int(start), int(line.length), heading);
            }
        }
        start = end + 1;
    }

    const TextRange whole{0, length};
    const auto outsideFences = [&](TextRange run) { return !overlapsAny(fences, run.shifted(position)); };

    QTextCharFormat bold;
    bold.setFont(fonts.bold, QTextCharFormat::FontPropertiesAll);
    bold.setForeground(strong);
    for (TextRange run : Markdown::runs(Markdown::boldRunPattern(), blockText, whole))
        if (outsideFences(run))
            highlighter->setLayoutFormat(int(run.location), int(run.length), bold);

    // Italic keeps each stretch's own font (bold, heading) and slants it.
    for (TextRange run : Markdown::runs(Markdown::italicRunPattern(), blockText, whole)) {
        if (!outsideFences(run))
            continue;
        for (qsizetype i = run.location; i < run.end();) {
            QTextCharFormat format = highlighter->layoutFormat(int(i));
            qsizetype j = i + 1;
            while (j < run.end() && highlighter->layoutFormat(int(j)) == format)
                ++j;
            format.setFontItalic(true);
            highlighter->setLayoutFormat(int(i), int(j - i), format);
            i = j;
        }
    }

    for (TextRange run : Markdown::runs(Markdown::codeRunPattern(), blockText, whole))
        if (outsideFences(run))
            highlighter->setLayoutFormat(int(run.location), int(run.length), code);

    // Completed tasks: the text after the box is struck through, over whatever style it has.
    const QList<CheckboxMarker> &markers = highlighter->markers();
    auto marker =
        std::lower_bound(markers.begin(), markers.end(), position,
                         [](const CheckboxMarker &m, qsizetype at) { return m.marker.location < at; });
    const QColor struck = UI::struckText().resolved();
    for (; marker != markers.end() && marker->marker.location < block.end(); ++marker) {
        if (!marker->checked || marker->rest.isEmpty())
            continue;
        const TextRange rest = marker->rest.intersected(block);
        for (qsizetype i = rest.location - position; i < rest.end() - position;) {
            QTextCharFormat format = highlighter->layoutFormat(int(i));
            qsizetype j = i + 1;
            while (j < rest.end() - position && highlighter->layoutFormat(int(j)) == format)
                ++j;
            format.setFontStrikeOut(true);
            format.setForeground(struck);
            highlighter->setLayoutFormat(int(i), int(j - i), format);
            i = j;
        }
    }
}

void NoteStyler::restyle(std::optional<TextRange> edited, qsizetype delta)
{
    if (!m_highlighter)
        return;
    const QString &text = m_highlighter->text();
    const qsizetype length = text.size();
    if (!edited) {
        m_lastFences = Markdown::fencedCodeRanges(text);
        m_highlighter->rehighlight();
        return;
    }
    const qsizetype location = std::clamp<qsizetype>(edited->location, 0, length);
    const TextRange clamped{location, std::clamp<qsizetype>(edited->length, 0, length - location)};
    if (!m_fenceEdit) {
        // Not brought up to this edit yet (the edit styled no block as it went in).
        m_highlighter->lastEditedRange = edited;
        m_highlighter->lastEditDelta = delta;
        trackFences();
        m_highlighter->lastEditedRange.reset();
        m_highlighter->lastEditDelta = 0;
        m_editStyledAsTyped = false;
    }
    const bool styledAsTyped = m_editStyledAsTyped;
    m_fenceEdit.reset();
    m_editStyledAsTyped = false;
    TextRange scope =
        Markdown::restyleScope(TextLines::lineRange(text, clamped), m_lastFences, m_fencesBeforeEdit, text);
    if (m_fencesRescanned)
        scope = widenedForMovedFences(scope, clamped, delta);
    if (scope.isEmpty() && length > 0)
        return;

    // The blocks the highlighter went over as the edit went in (from the edit's start
    // through the block after its end, when characters were removed) are styled already.
    const QTextDocument *document = m_view->document();
    qsizetype styledFrom = 0;
    qsizetype styledTo = 0;
    if (styledAsTyped) {
        const qsizetype removed = clamped.length - delta;
        const QTextBlock first = document->findBlock(int(clamped.location));
        const QTextBlock last =
            document->findBlock(int(std::min(clamped.end() + (removed > 0 ? 1 : 0), length)));
        styledFrom = first.isValid() ? first.position() : 0;
        styledTo = last.isValid() ? last.position() + last.length() : length + 1;
    }
    QTextBlock block = document->findBlock(int(scope.location));
    do {
        if (block.position() < styledFrom || block.position() >= styledTo)
            m_highlighter->rehighlightBlock(block);
        block = block.next();
    } while (block.isValid() && block.position() < scope.end());
}

void NoteStyler::showSearchMatches(const QList<TextRange> &ranges, std::optional<TextRange> current,
                                   bool again)
{
    // Completed tasks are struck through as their blocks are styled; what is left here
    // are the search matches, which always cover the whole note.
    const bool show = !ranges.isEmpty() || current.has_value();
    if (!show && !m_hasOverlayAttributes && !again)
        return;
    m_hasOverlayAttributes = show;
    QList<QTextEdit::ExtraSelection> selections;
    if (show) {
        QTextDocument *document = m_view->document();
        const qsizetype length = m_highlighter->text().size();
        const auto selection = [document](TextRange range, const QTextCharFormat &format) {
            QTextEdit::ExtraSelection extra;
            extra.cursor = QTextCursor(document);
            extra.cursor.setPosition(int(range.location));
            extra.cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
            extra.format = format;
            return extra;
        };
        QList<TextRange> hidden;
        for (const CheckboxMarker &marker : m_highlighter->markers())
            hidden.append(marker.marker);
        for (const ImageSpan &image : m_highlighter->images())
            hidden.append(image.span);
        std::sort(hidden.begin(), hidden.end(),
                  [](TextRange a, TextRange b) { return a.location < b.location; });
        const auto append = [&](TextRange range, const QTextCharFormat &format) {
            if (range.end() > length)
                return;
            for (TextRange part : shownParts(range, hidden))
                selections.append(selection(part, format));
        };
        QTextCharFormat other;
        other.setBackground(UI::findOther());
        for (TextRange range : ranges)
            append(range, other);
        if (current) {
            QTextCharFormat currentFormat;
            currentFormat.setBackground(UI::findCurrent());
            currentFormat.setForeground(UI::findCurrentText());
            if (Access::differentiateWithoutColor()) {
                currentFormat.setFontUnderline(true);
                currentFormat.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            }
            append(*current, currentFormat);
        }
    }
    m_view->setExtraSelections(selections);
}

} // namespace varnel
