#pragma once

#include <QObject>

namespace varnel {

// Pointer movement and button releases anywhere on the desktop, outside our windows
// too, plus a counter of drags started anywhere (the drag pasteboard's change count).
//
// X11GlobalPointer selects XInput2 raw motion, raw button press and raw button release
// on the root window for all master devices (a device id Qt itself does not use, so its
// own selection stays untouched) and reads them in a native event filter; no grab is
// taken. Raw events do not report warps (`xdotool mousemove`): move with XTest or
// `xdotool mousemove_relative` in tests. Drags are counted from XFixes selection-notify
// events for the XdndSelection owner, ignoring owners that are our own windows; the
// owner is never cleared, so a drag ends with the raw button release. Without an X11
// connection watching is refused (startWatching returns false) and the count stays 0.
class GlobalPointer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts delivering pointerMoved and leftButtonReleased; false when the platform
    // cannot watch the pointer globally. Calls are counted so that independent users (the
    // hot edge, the drop watch) can share it: balance every successful start with one
    // stop; watching ends with the last stop.
    virtual bool startWatching() = 0;
    virtual void stopWatching() = 0;
    virtual bool isWatching() const = 0;

    // Whether the left button is down right now.
    virtual bool leftButtonPressed() const = 0;
    // Grows by one whenever another client starts a drag carrying content.
    virtual quint64 dragChangeCount() const = 0;

signals:
    // The pointer moved; leftButtonDown tells a left-drag from a plain movement. Read the
    // position from Screens::pointerPosition().
    void pointerMoved(bool leftButtonDown);
    void leftButtonReleased();
};

} // namespace varnel
