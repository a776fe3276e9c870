#include "views/FadingClipView.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollBar>
#include <algorithm>

namespace varnel {

FadingClipView::FadingClipView(QWidget *parent) : QScrollArea(parent)
{
    // The viewport draws through an opacity mask: clear at a faded edge, opaque between.
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(1);
    viewport()->setGraphicsEffect(m_effect);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FadingClipView::refreshFade);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &FadingClipView::refreshFade);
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
    const qreal document = widget() ? widget()->height() : 0;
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

void FadingClipView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_effect->setOpacityMask(QBrush());
    refreshFade();
}

} // namespace varnel
