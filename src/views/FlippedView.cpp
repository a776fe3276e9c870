#include "views/FlippedView.h"

namespace varnel {

FlippedView::FlippedView(QWidget *parent) : QWidget(parent) {}

} // namespace varnel
