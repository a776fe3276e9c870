#include "views/FadingClipView.h"

#include "views/SheetCanvas.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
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
    // The viewport draws through an opacity mask: clear at a faded edge, opaque between.
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(1);
    viewport()->setGraphicsEffect(m_effect);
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
    refreshScrollRange();
}

SheetCanvas *FadingClipView::sheet() const
{
    return m_sheet;
}

void FadingClipView::refreshScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    const int content = m_sheet ? m_sheet->contentHeight() : 0;
    bar->setPageStep(height);
    // A change of range that moves the value tells the sheet's owner, which places the content.
    bar->setRange(0, std::max(0, content - height));
}

FadingClipView::Fade FadingClipView::fade(qreal scrolled, qreal documentHeight, qreal height)
{
    return {std::clamp(scrolled, 0.0, fadeLength),
            std::clamp(documentHeight - scrolled - height, 0.0, fadeLength)};
}

void FadingClipView::refreshFade()
{
    const qreal height = viewport()->height();
    if (height <= 0)
        return;
    const qreal document = m_sheet ? std::max<qreal>(m_sheet->contentHeight(), height) : 0;
    const Fade next = fade(verticalScrollBar()->value(), document, height);
    if (next == m_fade && m_effect->opacityMask().style() != Qt::NoBrush)
        return;
    m_fade = next;
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, m_fade.top > 0 ? Qt::transparent : Qt::black);
    gradient.setColorAt(m_fade.top / height, Qt::black);
    gradient.setColorAt(1 - m_fade.bottom / height, Qt::black);
    gradient.setColorAt(1, m_fade.bottom > 0 ? Qt::transparent : Qt::black);
    m_effect->setOpacityMask(gradient);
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
    m_effect->setOpacityMask(QBrush());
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
    const QRect plain = child->QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QRect focus = caret != plain ? QRect(child->mapTo(m_sheet, caret.topLeft()), caret.size())
                                 : QRect(child->mapTo(m_sheet, QPoint()), child->size());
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
        bar->setValue(focus.bottom() - visible.height() + 1);
    } else if (focus.top() < visible.top()) {
        bar->setValue(focus.top());
    }
}

} // namespace varnel
