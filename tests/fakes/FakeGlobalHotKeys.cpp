#include "fakes/FakeGlobalHotKeys.h"

namespace varnel {

void FakeGlobalHotKeys::installHandler(Handler handler)
{
    ++handlerInstalls;
    m_handler = std::move(handler);
}

bool FakeGlobalHotKeys::registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers)
{
    // Counted before the checks, so refused attempts are included.
    ++registerCalls;
    const Combo combo{keyCode, carbonModifiers};
    if (taken.contains(combo))
        return false;
    // A held combination is refused even to the ID that holds it.
    for (const Combo &held : std::as_const(grabbed))
        if (held == combo)
            return false;
    // A known ID with a new combination drops its old one.
    grabbed.insert(id, combo);
    return true;
}

void FakeGlobalHotKeys::unregisterKey(quint32 id)
{
    grabbed.remove(id);
}

void FakeGlobalHotKeys::installBindingHandler(BindingHandler handler)
{
    m_bindingHandler = std::move(handler);
}

bool FakeGlobalHotKeys::desktopBinds(quint32 keyCode, quint32 carbonModifiers, const Binding &binding)
{
    const quint32 id = grabbed.key(Combo{keyCode, carbonModifiers}, 0);
    if (id == 0 || !m_bindingHandler)
        return false;
    m_bindingHandler(id, binding);
    return true;
}

bool FakeGlobalHotKeys::press(quint32 keyCode, quint32 carbonModifiers)
{
    for (auto it = grabbed.cbegin(); it != grabbed.cend(); ++it) {
        if (it.value() == Combo{keyCode, carbonModifiers}) {
            if (m_handler)
                m_handler(it.key());
            return true;
        }
    }
    return false;
}

} // namespace varnel
