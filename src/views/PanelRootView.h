#pragma once

#include <QWidget>
#include <functional>

namespace varnel {

// The panel's content view: reports the pointer entering and leaving the panel.
class PanelRootView : public QWidget {
    Q_OBJECT

public:
    explicit PanelRootView(QWidget *parent = nullptr);

    std::function<void()> onPointerEntered;
    std::function<void()> onPointerExited;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

} // namespace varnel
