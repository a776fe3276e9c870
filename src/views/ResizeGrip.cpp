/*
 * Draws a chevron and turns a left-button drag into panel widths. The press records the window's
 * width and the pointer's global position; moves and the release compute from that fixed start, so
 * rounding or clamping in one step does not carry into the next. The grip resizes nothing itself
 * and only emits the result.
 */
#include "views/ResizeGrip.h"

#include "views/UI.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace varnel {

ResizeGrip::ResizeGrip(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_Hover);
}

void ResizeGrip::setEdge(Edge edge)
{
    if (m_edge == edge)
        return;
    m_edge = edge;
    update();
}

// Docked right at width 300, a pointer going from x 1000 to 960 gives 300 + 40 = 340; docked left,
// the same move gives 260. The result is not limited, so it can even be negative.
qreal ResizeGrip::size(Edge edge, qreal startSize, QPointF from, QPointF now)
{
    return edge == Edge::left ? startSize + (now.x() - from.x()) : startSize + (from.x() - now.x());
}

void ResizeGrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = this->font();
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    QColor color = UI::primaryText().resolved();
    color.setAlphaF(m_dragging ? 0.9 : m_hovered ? 0.8 : 0.6);
    painter.setPen(color);
    const QString glyph = m_edge == Edge::right ? QStringLiteral("‹") : QStringLiteral("›");
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(glyph);
    const qreal x = (width() - textWidth) / 2;
    // drawText takes the baseline, hence the ascent added to the centred top.
    const qreal y = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(x, y), glyph);
}

void ResizeGrip::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void ResizeGrip::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void ResizeGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !window())
        return;
    m_startSize = window()->width();
    // Global coordinates keep their meaning while the grip moves along with the resized panel.
    m_startLocation = event->globalPosition();
    m_dragging = true;
    update();
}

void ResizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    update();
    emit resizeDragged(size(m_edge, m_startSize, m_startLocation, event->globalPosition()), false);
}

void ResizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves the drag running.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    update();
    emit resizeDragged(size(m_edge, m_startSize, m_startLocation, event->globalPosition()), true);
}

} // namespace varnel
