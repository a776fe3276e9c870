#pragma once

#include "platform/GlobalHotKeys.h"

#include <QMap>
#include <QSet>

namespace varnel {

// Test double: a hot key system in memory. Combinations put in `taken` are refused.
class FakeGlobalHotKeys : public GlobalHotKeys {
public:
    struct Combo {
        quint32 keyCode = 0;
        quint32 modifiers = 0;
        bool operator==(const Combo &) const = default;
    };

    void installHandler(Handler handler) override;
    bool registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers) override;
    void unregisterKey(quint32 id) override;
    void installBindingHandler(BindingHandler handler) override;

    // Simulates a press of the combination; true when some registration received it.
    bool press(quint32 keyCode, quint32 carbonModifiers);
    // Simulates the desktop's word about a registered combination, as the portal gives
    // it after registration; true when some registration heard it.
    bool desktopBinds(quint32 keyCode, quint32 carbonModifiers, const Binding &binding);

    QList<Combo> taken;           // refused by "another application"
    QMap<quint32, Combo> grabbed; // ID -> combination currently registered
    int handlerInstalls = 0;
    int registerCalls = 0;

private:
    Handler m_handler;
    BindingHandler m_bindingHandler;
};

} // namespace varnel
