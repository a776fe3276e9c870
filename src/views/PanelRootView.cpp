#include "views/PanelRootView.h"

namespace varnel {

PanelRootView::PanelRootView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void PanelRootView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (onPointerEntered)
        onPointerEntered();
}

void PanelRootView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (onPointerExited)
        onPointerExited();
}

} // namespace varnel
