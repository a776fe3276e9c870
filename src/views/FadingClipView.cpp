#include "views/FadingClipView.h"

#include "views/EdgeFade.h"
#include "views/SheetCanvas.h"

#include <QScrollBar>
#include <QVariant>
#include <algorithm>

namespace varnel {

namespace {

// A scroll area's line step, and the room it leaves around a child it brings into view.
constexpr int lineStep = 20;
constexpr int visibleMargin = 50;

} // namespace

FadingClipView::FadingClipView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewport()->setBackgroundRole(QPalette::NoRole);
    verticalScrollBar()->setSingleStep(lineStep);
    horizontalScrollBar()->setSingleStep(lineStep);
    m_topFade = new EdgeFade(EdgeFade::Side::top, viewport());
    m_bottomFade = new EdgeFade(EdgeFade::Side::bottom, viewport());
    m_topFade->hide();
    m_bottomFade->hide();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FadingClipView::refreshFade);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &FadingClipView::refreshFade);
}

void FadingClipView::setSheet(SheetCanvas *sheet)
{
    if (m_sheet)
        m_sheet->disconnect(this);
    m_sheet = sheet;
    if (!sheet)
        return;
    sheet->setParent(viewport());
    sheet->setGeometry(viewport()->rect());
    connect(sheet, &SheetCanvas::contentHeightChanged, this, [this] {
        refreshScrollRange();
        updateGeometry();
    });
    sheet->show();
    // The fades lie over the content.
    m_topFade->raise();
    m_bottomFade->raise();
    refreshScrollRange();
}

void FadingClipView::setBackdrop(const SlabView *slab)
{
    m_topFade->setBackdrop(slab);
    m_bottomFade->setBackdrop(slab);
}

SheetCanvas *FadingClipView::sheet() const
{
    return m_sheet;
}

void FadingClipView::refreshScrollRange()
{
    // Content of 1000 in a viewport of 400 gives the range 0 to 600; content that fits gives 0 to
    // 0.
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    const int content = m_sheet ? m_sheet->contentHeight() : 0;
    bar->setPageStep(height);
    // A change of range that moves the value tells the sheet's owner, which places the content.
    bar->setRange(0, std::max(0, content - height));
}

// Scrolled 10 into a sheet of 500 with a height of 400, the top fades over 10, and the bottom,
// with 90 hidden, over the full 28.
FadingClipView::Fade FadingClipView::fade(qreal scrolled, qreal documentHeight, qreal height)
{
    return {std::clamp(scrolled, 0.0, fadeLength),
            std::clamp(documentHeight - scrolled - height, 0.0, fadeLength)};
}

void FadingClipView::refreshFade()
{
    const int height = viewport()->height();
    if (height <= 0)
        return;
    const qreal document = m_sheet ? std::max(m_sheet->contentHeight(), height) : 0;
    m_fade = fade(verticalScrollBar()->value(), document, height);
    const int width = viewport()->width();
    const int top = qRound(m_fade.top);
    const int bottom = qRound(m_fade.bottom);
    m_topFade->setGeometry(0, 0, width, top);
    m_topFade->setVisible(top > 0);
    m_bottomFade->setGeometry(0, height - bottom, width, bottom);
    m_bottomFade->setVisible(bottom > 0);
}

QSize FadingClipView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int line = fontMetrics().height();
    QSize size(frame, frame);
    size += m_sheet ? m_sheet->sizeHint() : QSize(12 * line, 8 * line);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size.boundedTo(QSize(36 * line, 24 * line));
}

void FadingClipView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_sheet)
        m_sheet->setGeometry(viewport()->rect());
    refreshScrollRange();
    refreshFade();
}

bool FadingClipView::focusNextPrevChild(bool next)
{
    if (!QAbstractScrollArea::focusNextPrevChild(next))
        return false;
    if (QWidget *focused = focusWidget(); focused && m_sheet && m_sheet->isAncestorOf(focused))
        ensureVisible(focused);
    return true;
}

void FadingClipView::ensureVisible(QWidget *child)
{
    // The caret's rectangle where the child has one, else the whole child; in the content's
    // coordinates, which run from its top however far it is scrolled.
    QScrollBar *bar = verticalScrollBar();
    const int scrolled = bar->value();
    const QRect caret = child->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The qualified call skips any override: where both answers agree, the child reports no caret
    // of its own.
    const QRect plain = child->QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QRect focus = caret != plain ? QRect(child->mapTo(m_sheet, caret.topLeft()), caret.size())
                                 : QRect(child->mapTo(m_sheet, QPoint()), child->size());
    // The sheet sits still in the viewport, so mapped positions are on-screen ones; adding the
    // scroll value makes them content positions.
    focus.translate(0, scrolled);
    const QRect visible(0, scrolled, viewport()->width(), viewport()->height());
    if (focus.top() >= visible.top() && focus.bottom() <= visible.bottom())
        return;
    focus.adjust(0, -visibleMargin, 0, visibleMargin);
    if (focus.height() > visible.height()) {
        if (focus.center().y() < visible.top())
            bar->setValue(focus.center().y());
        else if (focus.center().y() > visible.bottom())
            bar->setValue(focus.center().y() - visible.height() + 1);
    } else if (focus.bottom() > visible.bottom()) {
        // QRect's bottom is inclusive, hence the 1: a bottom of 599 in a height of 400 scrolls to
        // 200, showing 200 to 599.
        bar->setValue(focus.bottom() - visible.height() + 1);
    } else if (focus.top() < visible.top()) {
        bar->setValue(focus.top());
    }
}

} // namespace varnel
