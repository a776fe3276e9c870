/*
 * Decides when the pointer has earned an open request, switching between listening to movements
 * and polling. A movement near the edge goes to evaluate, which starts, keeps or cancels the
 * dwell; one farther off drops the monitor and starts the standby timer. Each poll then either
 * returns to listening or schedules the next poll. Once disarmed, nothing runs until rearm, which
 * reads the settings again.
 */
#include "panel/HotEdgeWatcher.h"

#include "model/Settings.h"
#include "panel/OneShotTimer.h"
#include "platform/GlobalPointer.h"
#include "platform/Screens.h"

#include <algorithm>

namespace varnel {

namespace {

using Seconds = std::chrono::duration<double>;

std::chrono::milliseconds toMilliseconds(Seconds seconds)
{
    return std::chrono::round<std::chrono::milliseconds>(seconds);
}

} // namespace

HotEdgeWatcher::HotEdgeWatcher(Screens *screens, GlobalPointer *pointer, TimerFactory timers, QObject *parent)
    : QObject(parent), m_screens(screens), m_pointer(pointer)
{
    if (!timers)
        timers = [](QObject *owner) { return new OneShotTimer(owner); };
    m_dwellTimer = timers(this);
    m_standbyTimer = timers(this);
    connect(m_dwellTimer, &OneShotTimer::timeout, this, &HotEdgeWatcher::dwellFired);
    connect(m_standbyTimer, &OneShotTimer::timeout, this, &HotEdgeWatcher::standbyFired);
    if (m_pointer) {
        // Starting from the current count keeps drag changes made before construction from looking
        // like a new drag.
        m_idleDragCount = m_pointer->dragChangeCount();
        connect(m_pointer, &GlobalPointer::pointerMoved, this, &HotEdgeWatcher::pointerMoved);
    }
}

HotEdgeWatcher::~HotEdgeWatcher()
{
    // Gives back a running pointer watch, which is why the pointer must still exist here.
    disarm();
}

HotEdgeWatcher::State HotEdgeWatcher::state() const
{
    // Standby has removed the monitor, so testing the monitor flag first would report off.
    if (isStandingBy())
        return State::standby;
    if (!m_monitorInstalled)
        return State::off;
    return isDwelling() ? State::dwelling : State::watching;
}

bool HotEdgeWatcher::isStandingBy() const
{
    return m_standbyTimer->isActive();
}

bool HotEdgeWatcher::isDwelling() const
{
    return m_dwellTimer->isActive();
}

Seconds HotEdgeWatcher::standbyInterval(std::optional<double> distance)
{
    if (!distance)
        return Seconds(17.0 / 60);
    // The delay stays at 0.08 s up to 240 beyond the near zone and reaches its 0.33 s ceiling at
    // 990. A distance of 750 gives 600 / 3000 = 0.2 s.
    const double beyond = *distance - nearDistance;
    const double interval = beyond <= 0 ? 0.08 : std::max(0.08, beyond / 3000);
    return Seconds(std::min(interval, 0.33));
}

// Arming and disarming

void HotEdgeWatcher::rearm()
{
    disarm();
    if (settings().hotEdgeEnabled)
        installMonitor();
}

void HotEdgeWatcher::disarm()
{
    removeMonitor();
    m_standbyTimer->stop();
    cancelDwell();
}

void HotEdgeWatcher::installMonitor()
{
    // A refused monitor leaves the hot edge off until the next arming.
    if (m_monitorInstalled || !m_pointer || !m_pointer->startWatching())
        return;
    // Set only after a successful start, so removeMonitor stops the shared pointer exactly once
    // for each start.
    m_monitorInstalled = true;
}

void HotEdgeWatcher::removeMonitor()
{
    if (!m_monitorInstalled)
        return;
    m_monitorInstalled = false;
    m_pointer->stopWatching();
}

// Watching

void HotEdgeWatcher::pointerMoved(bool leftDrag)
{
    // The pointer is shared: movements also arrive while only someone else listens.
    if (!m_monitorInstalled)
        return;
    // Refreshed on movements without the left button, so that evaluate can tell whether the count
    // has changed since.
    if (!leftDrag)
        m_idleDragCount = m_pointer->dragChangeCount();
    // The position now, not where the movement was: it may have gone on since.
    const QPoint point = m_screens->pointerPosition();
    const std::optional<double> distance = distanceToHotEdge(point);
    if (distance && *distance <= nearDistance) {
        evaluate(point, leftDrag);
        return;
    }
    // The dwell must end along with the monitor: with no movements arriving, nothing else would
    // cancel it and the panel would open for a pointer that has left.
    removeMonitor();
    cancelDwell();
    m_lastStandbyLocation = point;
    scheduleStandbyCheck(distance);
}

// Standby

void HotEdgeWatcher::scheduleStandbyCheck(std::optional<double> distance)
{
    const std::chrono::milliseconds interval = toMilliseconds(standbyInterval(distance));
    m_standbyTimer->start(interval, interval / 2);
}

void HotEdgeWatcher::standbyFired()
{
    // The setting may have been turned off since the poll was scheduled. Returning here leaves
    // neither monitor nor timer, so only rearm starts the watcher again.
    if (!settings().hotEdgeEnabled)
        return;
    const bool leftDown = m_pointer->leftButtonPressed();
    if (!leftDown)
        m_idleDragCount = m_pointer->dragChangeCount();
    const QPoint point = m_screens->pointerPosition();
    const std::optional<double> distance = distanceToHotEdge(point);
    if (distance && *distance <= nearDistance) {
        // Installed before evaluate because that may emit openRequested at once. If the receiver
        // disarms in response, installing afterwards would leave the watcher listening behind a
        // shown panel.
        installMonitor();
        evaluate(point, leftDown);
    } else if (point != m_lastStandbyLocation) {
        m_lastStandbyLocation = point;
        scheduleStandbyCheck(distance);
    } else {
        // At rest: nothing happens until the pointer moves again, and that movement comes to
        // pointerMoved, which either watches it or goes back to polling.
        installMonitor();
    }
}

// The strip

void HotEdgeWatcher::evaluate(QPoint point, bool dragging)
{
    const Settings &current = settings();
    const std::optional<HotEdgeScreen> screen = HotEdgeLayout::screenAt(layout(), point);
    if (!screen || !screen->facesOpenSpace ||
        !HotEdgeLayout::inStrip(current.edge, screen->frame, point, current.hotEdgeThickness) ||
        !HotEdgeLayout::inHotEdgeSpan(current.hotEdgeSpan, point.y(), screen->frame)) {
        cancelDwell();
        return;
    }
    // An unchanged count means the drag carries nothing. Cancelling also ends a dwell that began
    // before the button went down.
    if (dragging && m_pointer->dragChangeCount() == m_idleDragCount) {
        cancelDwell();
        return;
    }
    // Movement inside the zone does not restart the dwell.
    if (isDwelling())
        return;
    // Nothing records that a request was made, so without a dwell each further movement in the
    // strip asks again until the owner disarms.
    if (current.hotEdgeDwell <= 0) {
        emit openRequested(dragging);
        return;
    }
    // Fixed when the dwell starts, since the timer's signal carries no drag state. A dwell of 0.25
    // runs for 250 ms.
    m_dwellForDrag = dragging;
    m_dwellTimer->start(toMilliseconds(Seconds(current.hotEdgeDwell)), std::chrono::milliseconds(0));
}

void HotEdgeWatcher::dwellFired()
{
    // The position is not checked again: evaluate and pointerMoved cancel the timer when they see
    // the pointer outside the strip.
    emit openRequested(m_dwellForDrag);
}

void HotEdgeWatcher::cancelDwell()
{
    m_dwellTimer->stop();
}

std::optional<double> HotEdgeWatcher::distanceToHotEdge(QPoint point)
{
    return HotEdgeLayout::distanceToHotEdge(layout(), settings().edge, point);
}

const QList<HotEdgeScreen> &HotEdgeWatcher::layout()
{
    // The edge is read from the settings on each look, so a changed edge rebuilds the layout
    // without a call to forgetLayout.
    return m_layout.screens(settings().edge, *m_screens);
}

} // namespace varnel
