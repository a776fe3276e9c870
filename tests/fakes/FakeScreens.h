#pragma once

#include "platform/Screens.h"

namespace varnel {

// Test double: screens and pointer set by the test. The first screen is the main one
// unless mainIndex says otherwise. Call changed() after editing `list`.
class FakeScreens : public Screens {
    Q_OBJECT
public:
    using Screens::Screens;

    QList<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainScreen() const override;
    QPoint pointerPosition() const override { return pointer; }

    // A screen named `name` with the given frames (visible defaults to the frame).
    static ScreenInfo make(const QString &name, QRect frame, QRect visible = {});
    void changed() { emit screensChanged(); }

    QList<ScreenInfo> list;
    int mainIndex = 0;
    QPoint pointer;
};

} // namespace varnel
