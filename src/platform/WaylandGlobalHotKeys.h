#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <memory>

namespace varnel {

// Global hot keys in a Wayland session: the desktop portal's GlobalShortcuts where the
// portal has them, else X11 grabs (which there see only XWayland's windows). Whether the
// portal has them is asked once, without waiting for the answer, so start-up never blocks
// on the bus (a portal being started can take seconds). Keys registered meanwhile are
// accepted and held, then handed to the chosen system when the answer comes; a key the
// X11 grabs then refuse is reported through the binding handler as missing.
class WaylandGlobalHotKeys : public QObject, public GlobalHotKeys {
    Q_OBJECT

public:
    // Holds the keys until `ask` or `choose` decides.
    explicit WaylandGlobalHotKeys(QObject *parent = nullptr);
    ~WaylandGlobalHotKeys() override;

    // Asks the portal on this bus whether it has GlobalShortcuts, and chooses when the
    // answer comes (X11 grabs at once without a bus).
    void ask(const QDBusConnection &connection);

    void installHandler(Handler handler) override;
    bool registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers) override;
    void unregisterKey(quint32 id) override;
    void installBindingHandler(BindingHandler handler) override;

    // Whether the answer has come, and the portal was chosen.
    bool hasChosen() const { return m_chosen != nullptr; }
    bool usesPortal() const { return m_usesPortal; }

    // Hands the keys held so far to `chosen` (the portal's when `portal`), which takes
    // every later call. Called once, when the portal's answer comes.
    void choose(std::unique_ptr<GlobalHotKeys> chosen, bool portal);

private:
    struct Key {
        quint32 keyCode = 0;
        quint32 modifiers = 0;
    };

    std::unique_ptr<GlobalHotKeys> m_chosen;
    bool m_usesPortal = false;
    Handler m_handler;
    BindingHandler m_bindingHandler;
    QMap<quint32, Key> m_held;
};

} // namespace varnel
