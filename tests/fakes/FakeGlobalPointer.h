/*
 * Counts watchers and emits signals only while the count is above zero; the button state follows
 * move() and release() even when nobody watches.
 */
#pragma once

#include "platform/GlobalPointer.h"

#include <algorithm>

namespace varnel {

// Test double: the test sets the fields and emits the signals through move()/release().
class FakeGlobalPointer : public GlobalPointer {
    Q_OBJECT
public:
    using GlobalPointer::GlobalPointer;

    bool startWatching() override
    {
        // A refused start adds no watcher, so it needs no matching stop.
        if (available)
            ++watchers;
        return available;
    }
    // Stops at zero, so a surplus stop cannot cancel out a later start.
    void stopWatching() override { watchers = std::max(0, watchers - 1); }
    bool isWatching() const override { return watchers > 0; }
    bool leftButtonPressed() const override { return leftDown; }
    quint64 dragChangeCount() const override { return dragCount; }

    void move(bool leftButtonDown = false)
    {
        // Set before the signal, so a slot that asks leftButtonPressed() gets the new state.
        leftDown = leftButtonDown;
        if (isWatching())
            emit pointerMoved(leftButtonDown);
    }
    void release()
    {
        leftDown = false;
        if (isWatching())
            emit leftButtonReleased();
    }

    bool available = true;
    int watchers = 0;
    bool leftDown = false;
    quint64 dragCount = 0;
};

} // namespace varnel
