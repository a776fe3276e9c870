#pragma once

#include <QPushButton>

namespace varnel {

// A flat button showing the pointing-hand cursor.
class PointerButton : public QPushButton {
    Q_OBJECT
public:
    explicit PointerButton(QWidget *parent = nullptr);
    explicit PointerButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace varnel
