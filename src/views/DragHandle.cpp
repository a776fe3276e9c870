/*
 * Turns a left press and the moves after it into a drag told as vertical distances, and paints the
 * grip at the opacity its owner sets. The press opens the drag, moves are reported while it is
 * open, and the release or cancel() closes it. The same opacity decides whether the widget takes
 * the mouse.
 */
#include "views/DragHandle.h"

#include "views/UI.h"

#include <QMouseEvent>
#include <QPainter>

namespace varnel {

DragHandle::DragHandle(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Drag to reorder"));
    setAlpha(1);
}

void DragHandle::setAlpha(qreal alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    // Inert while invisible: no cursor of its own and no hits.
    setAttribute(Qt::WA_TransparentForMouseEvents, !isActive());
    if (isActive())
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
    update();
}

std::optional<QPointF> DragHandle::pressPosition() const
{
    return m_pressed ? std::optional<QPointF>(m_pressPosition) : std::nullopt;
}

void DragHandle::cancel()
{
    m_pressed = false;
}

void DragHandle::paintEvent(QPaintEvent *)
{
    if (!isActive())
        return;
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    QFont font = this->font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(UI::ageText().resolved());
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("\u283F"));
}

void DragHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Taken on the screen: if the card follows the pointer, the handle's own coordinates move with
    // it and the distance would be lost.
    m_startY = event->globalPosition().y();
    m_pressPosition = event->position();
    emit dragBegan();
}

void DragHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        emit dragMoved(event->globalPosition().y() - m_startY);
}

void DragHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    // Cleared before the signal, so a slot asking pressPosition() finds no drag.
    m_pressed = false;
    emit dragEnded();
}

} // namespace varnel
