#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTimer>
#include <climits>
#include <vector>

class QTextBlock;
class QTextBlockFormat;

namespace varnel {

// The layout of a note's plain-text document: blocks stacked top to bottom, each wrapped to
// the page width with its block format's margins, indent and line height, like Qt's own
// document layout, but with edits costing only the blocks they touch.
//
// Each block's height is kept in a list by block number, with the block tops summed lazily
// from the first height that changed. An edit lays out its own blocks again and shifts the
// rest by arithmetic, never by visiting them. A long text (setting it, or a new width) is
// not laid out at once: its blocks get estimated heights, the blocks that are drawn, hit or
// asked for are laid out when they are needed, and the rest in short slices from the event
// loop; the document size follows, announced once every block is laid out.
class NoteDocumentLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    // Texts up to this many characters (about a frame's work) are laid out whole on every
    // change of text or width.
    static constexpr int wholeLayoutCharacters = 32 * 1024;
    // Changes of up to this many blocks are laid out at once; larger ones are estimated.
    static constexpr int immediateBlocks = 64;

    explicit NoteDocumentLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Whether every block is laid out (no height is an estimate).
    bool isComplete() const { return m_estimated == 0; }
    // Lays out every block still estimated.
    void finishLayout() const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Entry {
        qreal height = 0; // with the block's margins
        qreal lead = 0;   // the top margin
        qreal width = 0;  // of the widest line, with the block's margins
        bool exact = false;
    };

    qreal pageWidth() const;
    qreal scaling() const;
    qreal availableWidth(const QTextBlockFormat &format, Qt::LayoutDirection direction, qreal *left,
                         qreal *right) const;
    void reset();
    void estimate(const QTextBlock &block, Entry &entry) const;
    void layoutBlock(const QTextBlock &block, Entry &entry) const;
    // Lays block `index` out or estimates it, keeping the totals.
    void settle(const QTextBlock &block, int index, bool exact) const;
    // Lays the block out unless it already is; true when its height changed.
    bool ensureExact(const QTextBlock &block, int index) const;
    // The top of block `index` (the document's content height for the block count).
    qreal top(int index) const;
    int blockIndexAt(qreal y) const;
    void placeLayout(const QTextBlock &block, int index) const;
    void layoutSlice();
    void scheduleSlices() const;
    void announceSize();
    // Asks for a repaint below the first block whose height a layout changed since the last
    // time: a block laid out while it was drawn moves the lines after it, drawn before.
    void announceMoves() const;
    void forget(const Entry &entry) const;
    qreal widest() const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                   const QRectF &clip) const;

    // Mutable: laying a block out on demand (when it is drawn, hit or asked for) refines the
    // estimate in place.
    mutable std::vector<Entry> m_entries;
    mutable std::vector<qreal> m_tops; // m_tops[i]: top of block i; valid up to m_validTops
    mutable int m_validTops = 0;
    mutable qreal m_total = 0;
    mutable int m_estimated = 0;
    mutable int m_firstEstimated = 0;  // no estimated entry before this index
    mutable int m_movedFrom = INT_MAX; // first block whose height changed, not yet repainted
    mutable qreal m_widest = 0;
    mutable bool m_widestKnown = true; // false once the widest block may have narrowed
    qreal m_laidOutWidth = -1;
    qreal m_estimateLine = 0;
    qreal m_estimateAdvance = 0;
    QSizeF m_announcedSize;
    mutable QTimer m_slices;
};

} // namespace varnel
