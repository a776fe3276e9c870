/*
 * Presents a palette row to assistive technology by reading the row's current state on each
 * request, and turns a press into a click on it. Qt reaches it through factory().
 */
#include "views/PaletteRowAccessible.h"

#include "views/PaletteRow.h"

namespace varnel {

PaletteRowAccessible::PaletteRowAccessible(PaletteRow *row) : QAccessibleWidget(row, QAccessible::Button) {}

QAccessibleInterface *PaletteRowAccessible::factory(const QString &, QObject *object)
{
    // Null for other objects tells Qt that this factory does not handle them.
    if (auto *row = qobject_cast<PaletteRow *>(object))
        return new PaletteRowAccessible(row);
    return nullptr;
}

PaletteRow *PaletteRowAccessible::row() const
{
    // The cast holds because the constructor accepts nothing but a PaletteRow.
    return static_cast<PaletteRow *>(widget());
}

QAccessible::State PaletteRowAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = row()->isSelected();
    return state;
}

QString PaletteRowAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return row()->spokenLabel();
    case QAccessible::Value:
        return row()->isSelected() ? QStringLiteral("selected") : QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList PaletteRowAccessible::actionNames() const
{
    return {pressAction()};
}

void PaletteRowAccessible::doAction(const QString &actionName)
{
    // click() takes the same path as the pointer, so listeners to clicked need no second case.
    if (actionName == pressAction())
        row()->click();
}

} // namespace varnel
