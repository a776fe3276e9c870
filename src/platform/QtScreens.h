#pragma once

#include "platform/Screens.h"

class QScreen;

namespace varnel {

// Screens as Qt sees them; see Screens.
class QtScreens : public Screens {
    Q_OBJECT
public:
    explicit QtScreens(QObject *parent = nullptr);

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    QPoint pointerPosition() const override;

    static ScreenInfo describe(const QScreen &screen);

private:
    void watch(QScreen *screen);
};

} // namespace varnel
