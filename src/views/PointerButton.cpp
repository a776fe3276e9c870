/*
 * Sets up a flat push button whose clicks leave the keyboard focus where it was.
 */
#include "views/PointerButton.h"

namespace varnel {

PointerButton::PointerButton(QWidget *parent) : PointerButton(QString(), parent) {}

PointerButton::PointerButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

} // namespace varnel
