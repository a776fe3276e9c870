/*
 * Lets a test run code built on OneShotTimer without waiting: the code gets its timers from
 * factory(), and advance() moves one shared clock and fires whatever comes due. The timers and the
 * factory hold a plain pointer to this object, so it has to outlive their use of it.
 */
#pragma once

#include "panel/OneShotTimer.h"

#include <QList>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <functional>

namespace varnel {

// Timers on a clock the test moves by hand: advance() fires, in deadline order, every timer
// that comes due, including ones started by an earlier timer of the same advance.
class ManualTimers {
public:
    using ms = std::chrono::milliseconds;

    class Timer : public OneShotTimer {
    public:
        Timer(ManualTimers *clock, QObject *parent) : OneShotTimer(parent), m_clock(clock) {}

        void start(ms interval, ms tolerance) override
        {
            remember(interval, tolerance);
            // Starting a running timer replaces its deadline, so the interval counts again from
            // the present.
            m_deadline = m_clock->now + interval;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }
        ms deadline() const { return m_deadline; }

        void fire()
        {
            // Cleared before the signal, so that a slot may start the same timer again; clearing
            // it afterwards would undo that restart.
            m_active = false;
            emit timeout();
        }

    private:
        ManualTimers *m_clock;
        ms m_deadline{0};
        bool m_active = false;
    };

    std::function<OneShotTimer *(QObject *)> factory()
    {
        return [this](QObject *parent) {
            auto *timer = new Timer(this, parent);
            m_timers.append(timer);
            return timer;
        };
    }

    void advance(ms by)
    {
        const ms until = now + by;
        // Looked up afresh each round, since a slot may start, stop or delete timers. With
        // advance(100), a timer due at 30 whose slot starts one of 50 ms gets that one fired at
        // 80.
        while (Timer *due = nextDue(until)) {
            // The clock stands at the deadline while the slot runs, so a timer started there
            // counts from that moment and not from the end of the advance.
            now = due->deadline();
            due->fire();
        }
        now = until;
    }

    // The timers that are running.
    QList<Timer *> pending() const
    {
        QList<Timer *> running;
        for (const QPointer<Timer> &timer : m_timers)
            if (timer && timer->isActive())
                running.append(timer);
        return running;
    }

    ms now{0};

private:
    // The strict comparison keeps the first of equal deadlines, so timers due together fire in the
    // order they were created.
    Timer *nextDue(ms until) const
    {
        Timer *first = nullptr;
        for (Timer *timer : pending())
            if (timer->deadline() <= until && (!first || timer->deadline() < first->deadline()))
                first = timer;
        return first;
    }

    // Guarded pointers turn null when a timer is deleted elsewhere, and pending() skips those.
    QList<QPointer<Timer>> m_timers;
};

} // namespace varnel
