#pragma once

#include <QWidget>

namespace varnel {

// The panel's content view: reports the pointer entering and leaving the panel.
class PanelRootView : public QWidget {
    Q_OBJECT

public:
    explicit PanelRootView(QWidget *parent = nullptr);

signals:
    void pointerEntered();
    void pointerExited();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

} // namespace varnel
