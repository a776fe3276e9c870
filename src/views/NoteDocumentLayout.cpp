/*
 * Lays out and draws a text document as one unpaged column of blocks, keeping for each block an
 * entry whose height is either exact or an estimate. An edit replaces just the entries it touches
 * where it can. Long texts start from estimates, which timer slices turn exact unless drawing, hit
 * testing or a geometry query needs a block sooner. Block tops are running sums of the heights,
 * computed on demand, and a height change pulls back the point up to which they are valid. Const
 * queries may lay out blocks too, so they also change this cached state.
 */
#include "views/NoteDocumentLayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace varnel {

namespace {

// A slice of background layout; the rest of the frame stays with the event loop.
constexpr int sliceMilliseconds = 8;
// Stands in for an unlimited width when the text does not wrap.
constexpr qreal unlimitedWidth = 1e7;
// Wrapping at word boundaries leaves part of every line empty.
constexpr qreal wrapSlack = 1.08;

struct LineHeight {
    qreal height;     // how far the next line starts below this one
    qreal adjustment; // how far the line is drawn above its slot
};

// Text positions come in 64ths of a pixel.
qreal fixed(qreal value)
{
    // Cuts toward zero instead of rounding: 10.3 becomes 659/64 = 10.296875.
    return std::trunc(value * 64) / 64;
}

// Fixed and minimum heights place the line within its slot as Qt's own document layout does,
// so a note looks the same whichever layout draws it.
LineHeight lineHeight(const QTextBlockFormat &format, const QTextLine &line, qreal scaling)
{
    const qreal height = fixed(format.lineHeight(line.height(), scaling));
    switch (format.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
        // The baseline lands four fifths of the way down the slot. With a height of 20, an ascent
        // of 12 and no leading, the adjustment is 12 - 16 = -4, so the line is drawn 4 lower and
        // its baseline sits at 16.
        return {height, fixed(line.ascent() + std::max(line.leading(), qreal(0))) - fixed(height * 4 / 5)};
    case QTextBlockFormat::MinimumHeight:
        // The spare height goes above the line: a line of 15 in a slot of 20 gets -5 and is drawn
        // 5 lower, at the bottom of its slot.
        return {height, fixed(line.height()) - height};
    default:
        return {height, 0};
    }
}

} // namespace

NoteDocumentLayout::NoteDocumentLayout(QTextDocument *document) : QAbstractTextDocumentLayout(document)
{
    // Single shot with no interval: a slice runs once the event loop gets round to it, and the
    // next one has to be started again, so input and painting get their turn in between.
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &NoteDocumentLayout::layoutSlice);
}

qreal NoteDocumentLayout::pageWidth() const
{
    return document()->pageSize().width();
}

qreal NoteDocumentLayout::scaling() const
{
    const QPaintDevice *device = paintDevice();
    // Fixed, minimum and extra line heights are given for 96 dpi; a device of 144 dpi scales them
    // by 1.5.
    return device && device->logicalDpiY() != 96 ? device->logicalDpiY() / 96.0 : 1;
}

// The block indent goes to the side the text starts from, so it moves between left and right with
// the direction while the sum of the two stays the same. The result can be zero or negative on a
// narrow page, which callers have to allow for.
qreal NoteDocumentLayout::availableWidth(const QTextBlockFormat &format, Qt::LayoutDirection direction,
                                         qreal *left, qreal *right) const
{
    const qreal indent = format.indent() * document()->indentWidth();
    *left = format.leftMargin() + (direction == Qt::RightToLeft ? 0 : indent);
    *right = format.rightMargin() + (direction == Qt::RightToLeft ? indent : 0);
    const qreal width = pageWidth();
    const qreal page = width > 0 ? width - 2 * document()->documentMargin() : unlimitedWidth;
    return page - *left - *right;
}

// Guesses the height from the character count without shaping any text. For 100 characters of
// average width 7, the text is 100 * 7 * 1.08 = 756 wide, which on 292 available makes 3 lines.
void NoteDocumentLayout::estimate(const QTextBlock &block, Entry &entry) const
{
    if (!block.isVisible()) {
        // A hidden block takes no room, and that is already its exact height, so no slice has to
        // visit it.
        entry = {0, 0, 0, true};
        return;
    }
    const QTextBlockFormat format = block.blockFormat();
    qreal left = 0;
    qreal right = 0;
    // The direction does not matter here, because only the width is used and the indent is taken
    // off once either way.
    const qreal available = availableWidth(format, Qt::LeftToRight, &left, &right);
    // The block's length counts its separator, which takes up no width. An empty block comes to 0
    // here and still gets one line from the maximum below.
    const qreal text = (block.length() - 1) * m_estimateAdvance * wrapSlack;
    const qreal lines = available > 0 ? std::max(qreal(1), std::ceil(text / available)) : 1;
    entry.lead = format.topMargin();
    entry.height =
        entry.lead + lines * fixed(format.lineHeight(m_estimateLine, scaling())) + format.bottomMargin();
    // An estimate claims no width, so it neither widens the document nor counts as the widest
    // block in forget().
    entry.width = 0;
    entry.exact = false;
}

// Breaks the block into lines and records its true size. Line positions start from 0 below the top
// margin; placeLayout() later moves the whole layout, so a block keeps its lines when the blocks
// above it change height.
void NoteDocumentLayout::layoutBlock(const QTextBlock &block, Entry &entry) const
{
    QTextLayout *layout = block.layout();
    if (!block.isVisible()) {
        layout->clearLayout();
        entry = {0, 0, 0, true};
        return;
    }
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = option.alignment();
    // An alignment set on the block wins over the document's default; visualAlignment() then
    // mirrors it for right-to-left text.
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    if (format.nonBreakableLines() || pageWidth() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);

    qreal left = 0;
    qreal right = 0;
    const qreal available = availableWidth(format, direction, &left, &right);
    const qreal scale = scaling();
    qreal y = 0;
    qreal widest = 0;
    bool first = true;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // Has to come before the line's height is read, or the leading would be missing from the
        // slot. The probe in reset() does the same, so estimates and real lines agree.
        line.setLeadingIncluded(true);
        qreal x = left;
        qreal width = available;
        if (first) {
            const qreal indent = format.textIndent();
            // In right-to-left text the first line is indented at its right end, so it only gets
            // narrower and its left edge stays.
            if (direction == Qt::LeftToRight)
                x += indent;
            width -= indent;
            first = false;
        }
        // Margins and indents can use up more than a narrow page offers, hence the floor at 0.
        line.setLineWidth(std::max(width, qreal(0)));
        const LineHeight height = lineHeight(format, line, scale);
        line.setPosition(QPointF(x, y - height.adjustment));
        y += height.height;
        widest = std::max(widest, line.x() + line.naturalTextWidth() + right);
    }
    layout->endLayout();
    entry.lead = format.topMargin();
    entry.height = entry.lead + y + format.bottomMargin();
    entry.width = widest;
    entry.exact = true;
    // The maximum only grows here. A block that gets narrower is handled by forget(), which has to
    // see the old entry before it is overwritten.
    m_widest = std::max(m_widest, widest);
}

// Call it before an entry is replaced or removed. If that entry may have set the maximum width,
// the maximum can be too large afterwards, and widest() scans the entries again when next asked.
void NoteDocumentLayout::forget(const Entry &entry) const
{
    if (entry.width > 0 && entry.width >= m_widest)
        m_widestKnown = false;
}

qreal NoteDocumentLayout::widest() const
{
    if (!m_widestKnown) {
        m_widest = 0;
        for (const Entry &entry : m_entries)
            m_widest = std::max(m_widest, entry.width);
        m_widestKnown = true;
    }
    return m_widest;
}

// Swaps one entry for a new measurement and carries the difference into the total height and the
// count of estimates, so neither needs a pass over all blocks.
void NoteDocumentLayout::settle(const QTextBlock &block, int index, bool exact) const
{
    Entry &entry = m_entries[size_t(index)];
    const Entry before = entry;
    forget(before);
    if (exact)
        layoutBlock(block, entry);
    else
        estimate(block, entry);
    m_total += entry.height - before.height;
    m_estimated += int(!entry.exact) - int(!before.exact);
    // The top of this block depends only on the blocks above it and stays valid.
    if (entry.height != before.height)
        m_validTops = std::min(m_validTops, index); // the tops after it
}

// Returns true only when the height changed; an estimate that proves right moves nothing. The
// first moved block is just noted, since this also runs in the middle of drawing, and
// announceMoves() asks for the repaint later.
bool NoteDocumentLayout::ensureExact(const QTextBlock &block, int index) const
{
    if (m_entries[size_t(index)].exact)
        return false;
    const qreal before = m_entries[size_t(index)].height;
    settle(block, index, true);
    if (m_entries[size_t(index)].height == before)
        return false;
    m_movedFrom = std::min(m_movedFrom, index);
    return true;
}

void NoteDocumentLayout::announceMoves() const
{
    const int count = int(m_entries.size());
    // INT_MAX stands for no pending move and is caught here as well.
    if (m_movedFrom >= count) {
        m_movedFrom = INT_MAX;
        return;
    }
    const qreal y = document()->documentMargin() + top(m_movedFrom);
    m_movedFrom = INT_MAX;
    // The signal is not const while the queries that lead here are, hence the cast.
    emit const_cast<NoteDocumentLayout *>(this)->update(QRectF(0, y, qreal(INT_MAX), qreal(INT_MAX)));
}

// Extends the sums from the last valid top up to the one asked for, so repeated calls cost nothing
// more. The index may equal the number of blocks, which gives the height of the whole column.
qreal NoteDocumentLayout::top(int index) const
{
    if (index > m_validTops) {
        for (int i = m_validTops; i < index; ++i)
            m_tops[size_t(i) + 1] = m_tops[size_t(i)] + m_entries[size_t(i)].height;
        m_validTops = index;
    }
    return m_tops[size_t(index)];
}

// Needs at least one entry, which callers check first. With tops 0, 20 and 50, a y of 20 finds 50
// as the first top beyond it and yields block 1. A y above the text gives the first block, one
// below it the last, and hidden blocks of no height are passed over for the visible block that
// follows at the same top.
int NoteDocumentLayout::blockIndexAt(qreal y) const
{
    const int count = int(m_entries.size());
    top(count);
    const auto end = m_tops.begin() + count;
    const int index = int(std::upper_bound(m_tops.begin(), end, y) - m_tops.begin()) - 1;
    return std::clamp(index, 0, count - 1);
}

// Has to be repeated before each use of the layout's position, because any change of height above
// the block moves its top without touching its lines.
void NoteDocumentLayout::placeLayout(const QTextBlock &block, int index) const
{
    const qreal margin = document()->documentMargin();
    block.layout()->setPosition(QPointF(margin, margin + top(index) + m_entries[size_t(index)].lead));
}

// Starts over with an entry for every block, for the first layout, a new page width or a change
// that cannot be matched to the old entries.
void NoteDocumentLayout::reset()
{
    const QTextDocument *doc = document();
    const int count = doc->blockCount();
    m_entries.assign(size_t(count), Entry{});
    m_tops.assign(size_t(count) + 1, 0);
    m_validTops = 0;
    m_total = 0;
    m_estimated = 0;
    m_firstEstimated = 0;
    m_movedFrom = INT_MAX;
    m_widest = 0;
    m_widestKnown = true;
    m_laidOutWidth = pageWidth();
    // A line of the default font as a block lays it out: one-line blocks are estimated
    // at their true height.
    QTextLayout probe(QStringLiteral("x"), doc->defaultFont());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    m_estimateLine = line.height();
    m_estimateAdvance = QFontMetricsF(doc->defaultFont()).averageCharWidth();
    // A short document is laid out in full right away and leaves no estimates for the slices.
    const bool whole = doc->characterCount() <= wholeLayoutCharacters;
    int index = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && index < count; block = block.next(), ++index) {
        block.clearLayout();
        Entry &entry = m_entries[size_t(index)];
        if (whole)
            layoutBlock(block, entry);
        else
            estimate(block, entry);
        m_total += entry.height;
        m_estimated += int(!entry.exact);
    }
}

void NoteDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    if (doc->pageSize().isNull()) {
        // Nothing is laid out without a page; the next page lays out everything.
        m_entries.clear();
        m_estimated = 0;
        m_slices.stop();
        return;
    }
    const int count = doc->blockCount();
    const int oldCount = int(m_entries.size());
    // The character count includes the final separator, so the last valid position is one less; a
    // change at the very end would otherwise find no block.
    const QTextBlock first = doc->findBlock(std::clamp(from, 0, doc->characterCount() - 1));
    const QTextBlock last = doc->findBlock(std::clamp(from + charsAdded, 0, doc->characterCount() - 1));
    const int firstIndex = first.isValid() ? first.blockNumber() : 0;
    const int lastIndex = last.isValid() ? last.blockNumber() : count - 1;
    const int added = lastIndex - firstIndex + 1;
    // How many old entries the changed blocks stand for. Splitting block 4 of 10 gives 11 blocks,
    // of which 2 are changed, so 2 - 1 = 1 entry is replaced by two. Joining blocks 4 and 5 leaves
    // 9, with 1 changed and 1 + 1 = 2 entries replaced.
    const int replaced = added - (count - oldCount);

    qreal changedTop = 0;
    bool moved = true;
    qreal changedHeight = 0;
    // Line breaks depend on the page width, so a new width voids every entry. The other tests
    // catch a change whose block counts do not fit the entries held.
    if (pageWidth() != m_laidOutWidth || oldCount == 0 || replaced < 0 || firstIndex + replaced > oldCount) {
        reset();
    } else {
        qreal before = 0;
        bool wasExact = false;
        for (int i = firstIndex; i < firstIndex + replaced; ++i) {
            const Entry &entry = m_entries[size_t(i)];
            before += entry.height;
            // The totals and the width have to let go of the old entries while these still exist;
            // the erase below drops them.
            forget(entry);
            wasExact = wasExact || entry.exact;
            m_estimated -= int(!entry.exact);
        }
        m_total -= before;
        m_validTops = std::min(m_validTops, firstIndex);
        if (m_movedFrom >= firstIndex)
            m_movedFrom = INT_MAX; // repainted below with this change
        // Blocks before this index are all exact, and the index has to keep that promise as blocks
        // shift: with one block inserted above, 20 becomes 21. It is lowered again below if a new
        // entry is an estimate.
        if (m_firstEstimated > firstIndex)
            m_firstEstimated = std::max(firstIndex, m_firstEstimated + count - oldCount);
        m_entries.erase(m_entries.begin() + firstIndex, m_entries.begin() + firstIndex + replaced);
        m_entries.insert(m_entries.begin() + firstIndex, size_t(added), Entry{});
        // One more top than blocks, for the end of the last one. Values past the last valid top
        // are stale until top() computes them again.
        m_tops.resize(size_t(count) + 1);
        // Restyling an estimated block keeps it estimated; typing lays its blocks out now.
        const bool exact = doc->characterCount() <= wholeLayoutCharacters ||
                           (added <= immediateBlocks && (wasExact || charsRemoved != charsAdded));
        qreal after = 0;
        QTextBlock block = first;
        for (int i = firstIndex; i <= lastIndex && block.isValid(); ++i, block = block.next()) {
            block.clearLayout();
            Entry &entry = m_entries[size_t(i)];
            if (exact)
                layoutBlock(block, entry);
            else
                estimate(block, entry);
            after += entry.height;
            m_estimated += int(!entry.exact);
            if (!entry.exact)
                m_firstEstimated = std::min(m_firstEstimated, i);
        }
        m_total += after;
        changedTop = top(firstIndex);
        // With the same number of blocks and the same height, nothing below has shifted, and
        // repainting the changed band is enough.
        moved = count != oldCount || after != before;
        changedHeight = after;
    }
    if (m_estimated > 0)
        scheduleSlices();
    const qreal margin = doc->documentMargin();
    emit update(moved ? QRectF(0, margin + changedTop, qreal(INT_MAX), qreal(INT_MAX))
                      : QRectF(0, margin + changedTop, qreal(INT_MAX), changedHeight));
    announceSize();
}

void NoteDocumentLayout::scheduleSlices() const
{
    if (!m_slices.isActive())
        m_slices.start();
}

// Turns estimates exact from the top down until the time is up. The clock is read before each
// block, so a slice can overrun by the time one block takes.
void NoteDocumentLayout::layoutSlice()
{
    const int count = int(m_entries.size());
    QElapsedTimer clock;
    clock.start();
    int index = m_firstEstimated;
    while (index < count && m_entries[size_t(index)].exact)
        ++index;
    QTextBlock block = document()->findBlockByNumber(index);
    for (; index < count && block.isValid(); ++index, block = block.next()) {
        if (!m_entries[size_t(index)].exact) {
            if (clock.elapsed() >= sliceMilliseconds)
                break;
            ensureExact(block, index);
        }
    }
    // Everything before this index is exact now, so the next slice starts here.
    m_firstEstimated = index;
    // Blocks laid out here or when they were drawn or asked for moved what follows them.
    announceMoves();
    // The size is not announced slice by slice, only when the last estimate is gone.
    if (m_estimated > 0) {
        scheduleSlices();
        return;
    }
    m_total = top(count); // free of the drift of adding and taking away
    announceSize();
}

// Does the work of all remaining slices at once, with no time limit, for callers that need final
// figures.
void NoteDocumentLayout::finishLayout() const
{
    if (m_estimated == 0)
        return;
    const int count = int(m_entries.size());
    int index = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && index < count;
         block = block.next(), ++index)
        ensureExact(block, index);
    m_firstEstimated = count;
    m_slices.stop();
    m_total = top(count);
    announceMoves();
    const_cast<NoteDocumentLayout *>(this)->announceSize();
}

void NoteDocumentLayout::announceSize()
{
    const QSizeF size = documentSize();
    if (size == m_announcedSize)
        return;
    // Stored before the signal goes out, so a receiver that leads back here with the same size
    // does not set off another one.
    m_announcedSize = size;
    emit documentSizeChanged(size);
}

QSizeF NoteDocumentLayout::documentSize() const
{
    if (m_entries.empty())
        return {};
    const qreal margin = document()->documentMargin();
    const qreal width = pageWidth();
    const qreal contents = widest() + 2 * margin;
    // A word too long to wrap can make the contents wider than the page: a page of 300 with a
    // widest block of 320 and margins of 4 gives 328. Without a page width the contents alone
    // decide.
    return QSizeF(width > 0 ? std::max(width, contents) : contents, m_total + 2 * margin);
}

// The column is never split into pages, but asking for the count completes the layout first.
int NoteDocumentLayout::pageCount() const
{
    finishLayout();
    return 1;
}

QRectF NoteDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF NoteDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || !block.isVisible() || block.document() != document())
        return {};
    const int index = block.blockNumber();
    // There are no entries while the document has no page size, so a valid block can still lack
    // one.
    if (index < 0 || index >= int(m_entries.size()))
        return {};
    ensureExact(block, index);
    placeLayout(block, index);
    const QTextLayout *layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

int NoteDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (m_entries.empty())
        return -1;
    const qreal margin = document()->documentMargin();
    const int index = blockIndexAt(point.y() - margin);
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid())
        return -1;
    ensureExact(block, index);
    placeLayout(block, index);
    const QTextLayout *layout = block.layout();
    // A hidden block has no lines to search; a fuzzy hit settles for its start.
    if (layout->lineCount() == 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    const QPointF at = point - layout->position();
    // A point below the last line, such as one in the bottom margin, counts as on that line.
    int lineIndex = layout->lineCount() - 1;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (at.y() < line.y() + line.height()) {
            lineIndex = i;
            break;
        }
    }
    const QTextLine line = layout->lineAt(lineIndex);
    // The natural text width is the limit, so the empty space after a short line is no exact hit.
    if (accuracy == Qt::ExactHit && (at.y() < line.y() || at.y() > line.y() + line.height() ||
                                     at.x() < line.x() || at.x() > line.x() + line.naturalTextWidth()))
        return -1;
    return block.position() + line.xToCursor(at.x());
}

// Lays out just the blocks it comes to, from the top of the clip downward. Tops are asked for
// afresh on each step, because making one block exact can move all those after it.
void NoteDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (m_entries.empty())
        return;
    const QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    int index = blockIndexAt(clip.top() - margin);
    const int count = int(m_entries.size());
    for (QTextBlock block = doc->findBlockByNumber(index); block.isValid() && index < count;
         block = block.next(), ++index) {
        ensureExact(block, index);
        if (margin + top(index) > clip.bottom())
            break;
        if (!block.isVisible())
            continue;
        placeLayout(block, index);
        drawBlock(painter, context, block, context.clip);
    }
}

void NoteDocumentLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                                   const QRectF &clip) const
{
    const QTextLayout *layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.translate(layout->position());
    if (clip.isValid() && (rect.bottom() < clip.top() || rect.top() > clip.bottom()))
        return;

    const QBrush background = block.blockFormat().background();
    if (background != Qt::NoBrush)
        painter->fillRect(rect, background);

    // The editor's selection and any extra selections, as ranges of this block.
    QList<QTextLayout::FormatRange> selections;
    const int position = block.position();
    const int length = block.length();
    for (const Selection &selection : context.selections) {
        const int start = selection.cursor.selectionStart() - position;
        const int end = selection.cursor.selectionEnd() - position;
        // The length includes the separator, so a selection of the line's end alone still counts.
        // Ranges may reach past the block: for a block at 100, a selection from 95 to 105 becomes
        // start -5 and length 10.
        if (start < length && end > 0 && end > start) {
            selections.append({start, end - start, selection.format});
        } else if (!selection.cursor.hasSelection() &&
                   selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(selection.cursor.position())) {
            // A full-width selection needs no range, only the line it is on.
            const QTextLine line = layout->lineForTextPosition(selection.cursor.position() - position);
            QTextLayout::FormatRange range{line.textStart(), line.textLength(), selection.format};
            if (range.start + range.length == length - 1)
                ++range.length; // the line's end
            selections.append(range);
        }
    }

    const QPen pen = painter->pen();
    // Text whose format sets no colour of its own is drawn with this pen.
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clip);
    int cursor = context.cursorPosition;
    // The position before the separator still belongs to this block, so a cursor at the end of the
    // text is not drawn in the next one. Values below -1 place the cursor inside text being
    // composed: -2 is its start and -5 is three characters in.
    if ((cursor >= position && cursor < position + length) ||
        (cursor < -1 && !layout->preeditAreaText().isEmpty())) {
        cursor = cursor < -1 ? layout->preeditAreaPosition() - (cursor + 2) : cursor - position;
        bool ok = false;
        const int width = property("cursorWidth").toInt(&ok);
        layout->drawCursor(painter, QPointF(), cursor, ok ? width : 1);
    }
    painter->setPen(pen);
}

} // namespace varnel
