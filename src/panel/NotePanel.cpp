#include "panel/NotePanel.h"

namespace varnel {

NotePanel::NotePanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{}

} // namespace varnel
