/*
 * Holds the pointer's state in plain public fields. `move` and `release` update the button state
 * before they emit, so a slot that asks `leftButtonPressed` sees the new value, and they emit only
 * while watching is on.
 */
#pragma once

#include "platform/GlobalPointer.h"

namespace varnel {

// Test double: the test sets the fields and emits the signals through move()/release().
class FakeGlobalPointer : public GlobalPointer {
    Q_OBJECT
public:
    using GlobalPointer::GlobalPointer;

    bool startWatching() override
    {
        watching = available;
        return available;
    }
    void stopWatching() override { watching = false; }
    bool isWatching() const override { return watching; }
    bool leftButtonPressed() const override { return leftDown; }
    quint64 dragChangeCount() const override { return dragCount; }

    void move(bool leftButtonDown = false)
    {
        leftDown = leftButtonDown;
        if (watching)
            emit pointerMoved(leftButtonDown);
    }
    void release()
    {
        leftDown = false;
        if (watching)
            emit leftButtonReleased();
    }

    bool available = true;
    bool watching = false;
    bool leftDown = false;
    // move() leaves this alone; a test raises it by hand to act out a new drag.
    quint64 dragCount = 0;
};

} // namespace varnel
