/*
 * Turns the widget's enter and leave events into signals, each emitted after QWidget has handled
 * the event.
 */
#include "views/PanelRootView.h"

namespace varnel {

PanelRootView::PanelRootView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void PanelRootView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    emit pointerEntered();
}

void PanelRootView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit pointerExited();
}

} // namespace varnel
