/*
 * Runs a single-shot QTimer, passes its timeout on as the object's own signal, and keeps the
 * interval and tolerance last asked for.
 */
#include "panel/OneShotTimer.h"

namespace varnel {

OneShotTimer::OneShotTimer(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &OneShotTimer::timeout);
}

void OneShotTimer::start(std::chrono::milliseconds interval, std::chrono::milliseconds tolerance)
{
    remember(interval, tolerance);
    // An interval of 1000 ms with a tolerance of 50 ms is coarse, as 50 * 20 reaches 1000; 49 ms
    // gives 980 and a precise timer.
    m_timer.setTimerType(tolerance * 20 >= interval ? Qt::CoarseTimer : Qt::PreciseTimer);
    m_timer.start(interval);
}

void OneShotTimer::stop()
{
    m_timer.stop();
}

bool OneShotTimer::isActive() const
{
    return m_timer.isActive();
}

void OneShotTimer::remember(std::chrono::milliseconds interval, std::chrono::milliseconds tolerance)
{
    m_interval = interval;
    m_tolerance = tolerance;
}

} // namespace varnel
