#pragma once

#include <QtGlobal>
#include <optional>

class QWidget;

namespace varnel {

// Requests to the window manager about our own windows that Qt has no words for,
// following the freedesktop window manager hints. Every call does nothing off X11.
class X11WindowManager {
public:
    X11WindowManager() = delete;

    // On every workspace (sticky), or on the current one. Before the window is mapped the
    // hints are written on it for the window manager to read when it maps it; once
    // mapped, the window manager is asked.
    static void setOnAllWorkspaces(QWidget *window, bool mapped, bool all);

    // Asks the window manager to give the window the keyboard for a user action at `time`
    // (an X server time). A window manager that prevents focus stealing compares it with
    // the user's latest action; Qt's own request carries the time of the last event Qt
    // saw, which is stale when the action was a key grabbed outside Qt.
    static void activate(QWidget *window, quint32 time);

    // The time of the input event whose action is running now, if it came from outside
    // Qt (a global hot key); set for the duration of the action.
    static std::optional<quint32> actionTime();

    class ActionTimeScope {
    public:
        explicit ActionTimeScope(quint32 time);
        ~ActionTimeScope();
        ActionTimeScope(const ActionTimeScope &) = delete;
        ActionTimeScope &operator=(const ActionTimeScope &) = delete;

    private:
        std::optional<quint32> m_previous;
    };
};

} // namespace varnel
