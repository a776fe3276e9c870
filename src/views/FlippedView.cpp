/*
 * Keeps the content height its owner sets and signals real changes, so a repeated value causes no
 * work.
 */
#include "views/FlippedView.h"

namespace varnel {

FlippedView::FlippedView(QWidget *parent) : QWidget(parent) {}

void FlippedView::setContentHeight(int height)
{
    if (height == m_contentHeight)
        return;
    m_contentHeight = height;
    emit contentHeightChanged(height);
}

QSize FlippedView::sizeHint() const
{
    return {0, m_contentHeight};
}

} // namespace varnel
