#pragma once

#include <QAccessibleWidget>

namespace varnel {

class PaletteRow;

// A palette row as assistive technology sees it: a button named by its spoken label that
// reports itself selected (state and value) while it is, and whose press runs it.
class PaletteRowAccessible : public QAccessibleWidget {
public:
    explicit PaletteRowAccessible(PaletteRow *row);

    // The factory for QAccessible::installFactory; installed once by the first row.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    PaletteRow *row() const;
};

} // namespace varnel
