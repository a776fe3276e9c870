#include "views/EdgeFade.h"

#include "views/SlabView.h"

#include <QLinearGradient>
#include <QPainter>

namespace varnel {

EdgeFade::EdgeFade(Side side, QWidget *parent) : QWidget(parent), m_side(side)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void EdgeFade::setBackdrop(const SlabView *slab)
{
    m_backdrop = slab;
    update();
}

void EdgeFade::paintEvent(QPaintEvent *)
{
    // Under the band the buffer holds the content C laid over the backdrop B, which lies on
    // a clear window: C + B(1 - Ca), premultiplied. The content faded to opacity m over the same backdrop is
    // mC + B(1 - mCa), which is m times what is there plus (1 - m) times the backdrop.
    const qreal h = height();
    const QPointF outer(0, m_side == Side::top ? 0 : h);
    const QPointF inner(0, m_side == Side::top ? h : 0);
    QPainter painter(this);
    QLinearGradient keep(outer, inner);
    keep.setColorAt(0, Qt::transparent);
    keep.setColorAt(1, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(rect(), keep);
    const QColor backdrop = m_backdrop ? m_backdrop->fillColor() : QColor(Qt::transparent);
    if (backdrop.alpha() == 0)
        return;
    QColor gone = backdrop;
    gone.setAlpha(0);
    QLinearGradient restore(outer, inner);
    restore.setColorAt(0, backdrop);
    restore.setColorAt(1, gone);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.fillRect(rect(), restore);
}

} // namespace varnel
