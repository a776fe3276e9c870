#pragma once

#include "platform/ScreenInfo.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <optional>

namespace varnel {

// The screens and the pointer position.
//
// QtScreens reads QGuiApplication::screens() (frame = geometry, visibleFrame =
// availableGeometry), the primary screen as the main screen, QCursor::pos() for the
// pointer, and emits screensChanged when a screen is added, removed or changes its
// geometry. displayID is a 32-bit FNV-1a hash of QScreen::name(), stable across runs.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<ScreenInfo> screens() const = 0;
    // The primary screen; nothing only when there is no screen at all.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    // The current pointer position in global coordinates.
    virtual QPoint pointerPosition() const = 0;

    // The first screen whose frame contains the point.
    std::optional<ScreenInfo> screenAt(QPoint point) const;
    std::optional<ScreenInfo> screenUnderPointer() const { return screenAt(pointerPosition()); }

    static quint32 displayIDForName(const QString &name);

signals:
    void screensChanged();
};

} // namespace varnel
