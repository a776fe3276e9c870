#include "app/HotKeyCenter.h"

#include "platform/GlobalHotKeys.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"

namespace varnel {

HotKeyCenter::HotKeyCenter(GlobalHotKeys &system) : m_system(system) {}

HotKeyCenter &HotKeyCenter::shared()
{
    static HotKeyCenter *center = new HotKeyCenter(*Platform::system().hotKeys);
    return *center;
}

void HotKeyCenter::installHandlerIfNeeded()
{
    if (m_handlerInstalled)
        return;
    m_handlerInstalled = true;
    m_system.installHandler([this](quint32 id) { pressed(id); });
    m_system.installBindingHandler(
        [this](quint32 id, const GlobalHotKeys::Binding &binding) { desktopBound(id, binding); });
}

void HotKeyCenter::desktopBound(quint32 id, const GlobalHotKeys::Binding &binding)
{
    // A late word about keys forgotten since is of no interest.
    if (!m_specs.contains(id))
        return;
    m_bindings.insert(id, binding);
    if ((id != m_toggleID && id != m_pinnedID) || !m_bindingObserver)
        return;
    DesktopBinding pair;
    for (const quint32 member : {m_toggleID, m_pinnedID}) {
        const auto found = m_bindings.constFind(member);
        if (found == m_bindings.cend())
            continue;
        if (found->kind == GlobalHotKeys::Binding::Kind::missing)
            pair.unbound << m_specs.value(member);
        else if (found->kind == GlobalHotKeys::Binding::Kind::changed && member == m_toggleID)
            pair.toggleTrigger = found->trigger;
    }
    m_bindingObserver(pair);
}

void HotKeyCenter::pressed(quint32 id)
{
    // A press can name an ID that has since been unregistered, or one with an empty action; both
    // are ignored.
    const auto it = m_actions.constFind(id);
    if (it == m_actions.cend() || !*it)
        return;
    // Copy: the action may unregister every key, which destroys the stored one.
    const Action action = *it;
    action();
}

bool HotKeyCenter::registerKey(Combination combination, Action action)
{
    installHandlerIfNeeded();
    const quint32 id = m_nextID++;
    m_specs.insert(id, combination);
    m_actions.insert(id, std::move(action));
    // While paused the system is not asked, so true means only that the key is remembered until
    // resume().
    if (m_pauseCount != 0)
        return true;
    if (m_system.registerKey(id, combination.keyCode, combination.modifiers)) {
        m_refs.insert(id);
        return true;
    }
    // A refused key is forgotten entirely, otherwise the next resume() would try it again.
    m_specs.remove(id);
    m_actions.remove(id);
    return false;
}

void HotKeyCenter::unregisterAll()
{
    for (const quint32 id : std::as_const(m_refs))
        m_system.unregisterKey(id);
    m_refs.clear();
    m_actions.clear();
    m_specs.clear();
    m_bindings.clear();
    m_toggleID = m_pinnedID = 0;
}

void HotKeyCenter::pause()
{
    // Only the first pause releases the keys. After two pauses one resume() leaves the count at 1
    // and the keys off; the second brings them back.
    if (m_pauseCount++ != 0)
        return;
    for (const quint32 id : std::as_const(m_refs))
        m_system.unregisterKey(id);
    m_refs.clear();
}

void HotKeyCenter::resume()
{
    // An extra resume() is ignored, which keeps the count from going below zero.
    if (m_pauseCount <= 0)
        return;
    if (--m_pauseCount > 0)
        return;
    // A key refused here stays in m_specs without an entry in m_refs, so it is known but not
    // registered.
    for (auto it = m_specs.cbegin(); it != m_specs.cend(); ++it)
        if (m_system.registerKey(it.key(), it->keyCode, it->modifiers))
            m_refs.insert(it.key());
}

bool HotKeyCenter::registerToggleAndPinned(Combination combination, Action toggle, Action pinned)
{
    unregisterAll();
    m_toggleID = m_nextID;
    const bool registered = registerKey(combination, std::move(toggle));
    m_pinnedID = m_nextID;
    registerKey(Combination{combination.keyCode, combination.modifiers | KeyCodes::CarbonShift},
                std::move(pinned));
    return registered;
}

QString HotKeyCenter::unavailableTitle(const QString &spelled)
{
    return QStringLiteral("The ") + spelled + QStringLiteral(" hotkey is unavailable");
}

QString HotKeyCenter::unavailableDetail()
{
    return QStringLiteral(
        "Another app is probably already using it. Varnel still works from Show Notes in this "
        "menu, and from the screen edge if hover is on.\n\nPick a different shortcut in "
        "Settings → General → Hotkey: click it, then press the new keys.");
}

QList<HotKeyCenter::Combination> HotKeyCenter::registeredCombinations() const
{
    QList<Combination> result;
    for (const quint32 id : m_refs)
        result << m_specs.value(id);
    return result;
}

} // namespace varnel
