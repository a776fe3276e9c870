#pragma once

#include "platform/GlobalHotKeys.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <concepts>
#include <functional>
#include <optional>

namespace varnel {

// The one registry of global hot keys: registers combinations under IDs that are never
// reused, runs the action stored for a pressed key, and can suspend every key while the
// hot key recorder listens (pause/resume nest).
class HotKeyCenter {
public:
    using Action = std::function<void()>;

    struct Combination {
        quint32 keyCode = 0;
        quint32 modifiers = 0; // Carbon mask
        bool operator==(const Combination &) const = default;
    };

    explicit HotKeyCenter(GlobalHotKeys &system);
    HotKeyCenter(const HotKeyCenter &) = delete;
    HotKeyCenter &operator=(const HotKeyCenter &) = delete;

    // The process-wide centre on the desktop's hot key system; created on first use
    // (after the QApplication) and never destroyed.
    static HotKeyCenter &shared();

    // True when the combination is registered now, or will be by resume() because the
    // centre is paused; false when the system refused it.
    bool registerKey(Combination combination, Action action);
    template <typename Chord>
    requires requires(const Chord &s)
    {
        {
            s.keyCode
            } -> std::convertible_to<quint32>;
        {
            s.modifiers
            } -> std::convertible_to<quint32>;
    }
    bool registerKey(const Chord &chord, Action action)
    {
        return registerKey(Combination{quint32(chord.keyCode), quint32(chord.modifiers)}, std::move(action));
    }

    void unregisterAll();
    void pause();
    void resume();

    // The application's pair: forgets every key, registers the combination with the
    // toggle action and the same key plus Shift with the pinned action. Returns whether
    // the plain combination was registered; the Shift variant's outcome is ignored.
    bool registerToggleAndPinned(Combination combination, Action toggle, Action pinned);
    template <typename Chord> bool registerToggleAndPinned(const Chord &chord, Action toggle, Action pinned)
    {
        return registerToggleAndPinned(Combination{quint32(chord.keyCode), quint32(chord.modifiers)},
                                       std::move(toggle), std::move(pinned));
    }

    // What the desktop made of the application's pair, where it decides after
    // registration (the portal): the combinations it left without a key (the toggle
    // first), and the key it gave the toggle when that is not the one asked for.
    struct DesktopBinding {
        QList<Combination> unbound;
        std::optional<QString> toggleTrigger;
        bool operator==(const DesktopBinding &) const = default;
    };
    // Called whenever the desktop tells about the pair; replaces an earlier observer.
    void setBindingObserver(std::function<void(const DesktopBinding &)> observer)
    {
        m_bindingObserver = std::move(observer);
    }

    // The problem reported when the plain combination is refused; `spelled` is the
    // key's spelled form (Control + Alt + E).
    static QString unavailableTitle(const QString &spelled);
    static QString unavailableDetail();

    int pauseCount() const { return m_pauseCount; }
    // The combinations currently registered with the system.
    QList<Combination> registeredCombinations() const;
    // The combinations known, registered or waiting for resume().
    QList<Combination> knownCombinations() const { return m_specs.values(); }

private:
    void installHandlerIfNeeded();
    void pressed(quint32 id);
    void desktopBound(quint32 id, const GlobalHotKeys::Binding &binding);

    GlobalHotKeys &m_system;
    bool m_handlerInstalled = false;
    QMap<quint32, Action> m_actions;
    QSet<quint32> m_refs;
    QMap<quint32, Combination> m_specs;
    quint32 m_nextID = 1;
    int m_pauseCount = 0;
    quint32 m_toggleID = 0;
    quint32 m_pinnedID = 0;
    QMap<quint32, GlobalHotKeys::Binding> m_bindings;
    std::function<void(const DesktopBinding &)> m_bindingObserver;
};

} // namespace varnel
