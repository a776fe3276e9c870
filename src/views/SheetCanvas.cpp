#include "views/SheetCanvas.h"

namespace varnel {

SheetCanvas::SheetCanvas(QWidget *parent) : QWidget(parent) {}

void SheetCanvas::setContentHeight(int height)
{
    if (height == m_contentHeight)
        return;
    m_contentHeight = height;
    emit contentHeightChanged(height);
}

QSize SheetCanvas::sizeHint() const
{
    return {0, m_contentHeight};
}

} // namespace varnel
