/*
 * Takes the widget's rendered pixmap and paints it enlarged about its centre, after reporting
 * bounds grown to match.
 */
#include "views/LiftEffect.h"

#include <QPainter>

namespace varnel {

LiftEffect::LiftEffect(qreal scale, QObject *parent) : QGraphicsEffect(parent), m_scale(scale) {}

QRectF LiftEffect::boundingRectFor(const QRectF &rect) const
{
    // Half the growth goes to each side: at scale 1.02 a width of 400 gains 4 left and 4 right.
    // Smaller bounds would clip the enlarged edges.
    const qreal grow = (m_scale - 1) / 2;
    return rect.adjusted(-rect.width() * grow, -rect.height() * grow, rect.width() * grow,
                         rect.height() * grow);
}

void LiftEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QRectF source(offset, pixmap.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = source.center();
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(source.topLeft(), pixmap);
    painter->restore();
}

} // namespace varnel
