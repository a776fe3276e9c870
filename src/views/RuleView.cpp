/*
 * Paints a solid line whose thickness is fixed at one and whose length is left to the layout by an
 * expanding size policy.
 */
#include "views/RuleView.h"

#include <QPainter>

namespace varnel {

RuleView::RuleView(bool vertical, const QColor &color, QWidget *parent)
    : QWidget(parent), m_vertical(vertical), m_color(color)
{
    if (vertical) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

void RuleView::setColor(const QColor &color)
{
    // An unchanged colour needs no repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void RuleView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_color);
}

} // namespace varnel
