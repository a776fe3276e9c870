#pragma once

#include "panel/HotEdgeLayout.h"

#include <QObject>
#include <QPoint>
#include <chrono>
#include <functional>
#include <optional>

namespace varnel {

class GlobalPointer;
class OneShotTimer;
class Screens;

// Opens the hidden panel when the pointer rests in a thin strip along the docked edge of a
// screen, or when something is dragged there.
//
// Watching every pointer movement on the desktop costs a wake-up per movement, so the
// watcher listens to movements only while the pointer is within `nearDistance` of the edge
// (watching; dwelling while the dwell timer runs). Farther away it stops listening and polls
// the pointer instead (standby), less often the farther the pointer is; when a poll finds the
// pointer where the previous one left it, polling stops and listening starts again, so a
// pointer at rest costs nothing.
//
// The owner arms the watcher while the panel is hidden and disarms it before showing the
// panel; the watcher knows nothing about the panel besides asking for it to open.
class HotEdgeWatcher : public QObject {
    Q_OBJECT
public:
    enum class State { off, watching, dwelling, standby };

    using TimerFactory = std::function<OneShotTimer *(QObject *parent)>;

    // Movements closer than this to the edge are watched one by one.
    static constexpr double nearDistance = 150;

    // The screens and the pointer must outlive the watcher. Timers come from `timers`
    // (real ones when empty).
    HotEdgeWatcher(Screens *screens, GlobalPointer *pointer, TimerFactory timers = {},
                   QObject *parent = nullptr);
    ~HotEdgeWatcher() override;

    // Off, then watching when the hot edge is enabled in the settings.
    void rearm();
    // Stops listening and cancels both timers.
    void disarm();
    // The screens changed: the layout is worked out again on the next look.
    void forgetLayout() { m_layout.forget(); }

    // Listening to the pointer, or a poll pending.
    bool isMonitorInstalled() const { return m_monitorInstalled || isStandingBy(); }
    State state() const;
    // How long until the next poll of a pointer far from the edge, given its distance from the
    // edge (nothing: on no hot screen).
    static std::chrono::duration<double> standbyInterval(std::optional<double> distance);

signals:
    // The pointer stayed in the strip for the dwell, or brought a drag there (forDrag).
    void openRequested(bool forDrag);

private:
    void installMonitor();
    void removeMonitor();
    void pointerMoved(bool leftDrag);
    void standbyFired();
    void scheduleStandbyCheck(std::optional<double> distance);
    void evaluate(QPoint point, bool dragging);
    void dwellFired();
    void cancelDwell();
    bool isStandingBy() const;
    bool isDwelling() const;
    std::optional<double> distanceToHotEdge(QPoint point);
    const QList<HotEdgeScreen> &layout();

    Screens *m_screens;
    GlobalPointer *m_pointer;
    OneShotTimer *m_dwellTimer;
    OneShotTimer *m_standbyTimer;
    HotEdgeLayout m_layout;
    bool m_monitorInstalled = false;
    bool m_dwellForDrag = false;
    QPoint m_lastStandbyLocation;
    // The drag counter as it was when no drag was going on: a drag that has not moved it
    // carries nothing (a window being moved, a selection being extended).
    quint64 m_idleDragCount = 0;
};

} // namespace varnel
