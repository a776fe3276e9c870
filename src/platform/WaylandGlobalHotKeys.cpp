#include "platform/WaylandGlobalHotKeys.h"

#include "platform/PortalGlobalHotKeys.h"
#include "platform/X11GlobalHotKeys.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace varnel {

namespace {

// Long enough for a portal the bus starts for this very call.
constexpr int portalAnswerTimeout = 25'000;

} // namespace

WaylandGlobalHotKeys::WaylandGlobalHotKeys(QObject *parent) : QObject(parent) {}

void WaylandGlobalHotKeys::ask(const QDBusConnection &connection)
{
    if (!connection.isConnected()) {
        choose(std::make_unique<X11GlobalHotKeys>(), false);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(PortalGlobalHotKeys::service), QString::fromLatin1(PortalGlobalHotKeys::path),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(PortalGlobalHotKeys::interface) << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(get, portalAnswerTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, connection](QDBusPendingCallWatcher *answer) {
                answer->deleteLater();
                if (answer->isError())
                    choose(std::make_unique<X11GlobalHotKeys>(), false);
                else
                    choose(std::make_unique<PortalGlobalHotKeys>(connection), true);
            });
}

WaylandGlobalHotKeys::~WaylandGlobalHotKeys() = default;

void WaylandGlobalHotKeys::choose(std::unique_ptr<GlobalHotKeys> chosen, bool portal)
{
    if (m_chosen)
        return;
    m_chosen = std::move(chosen);
    m_usesPortal = portal;
    if (m_handler)
        m_chosen->installHandler(m_handler);
    if (m_bindingHandler)
        m_chosen->installBindingHandler(m_bindingHandler);
    const QMap<quint32, Key> held = std::exchange(m_held, {});
    for (auto key = held.cbegin(); key != held.cend(); ++key) {
        if (!m_chosen->registerKey(key.key(), key->keyCode, key->modifiers) && m_bindingHandler)
            m_bindingHandler(key.key(), {Binding::Kind::missing, {}});
    }
}

void WaylandGlobalHotKeys::installHandler(Handler handler)
{
    m_handler = handler;
    if (m_chosen)
        m_chosen->installHandler(std::move(handler));
}

bool WaylandGlobalHotKeys::registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers)
{
    if (m_chosen)
        return m_chosen->registerKey(id, keyCode, carbonModifiers);
    if (m_held.contains(id))
        return false;
    m_held.insert(id, Key{keyCode, carbonModifiers});
    return true;
}

void WaylandGlobalHotKeys::unregisterKey(quint32 id)
{
    if (m_chosen)
        m_chosen->unregisterKey(id);
    else
        m_held.remove(id);
}

void WaylandGlobalHotKeys::installBindingHandler(BindingHandler handler)
{
    m_bindingHandler = handler;
    if (m_chosen)
        m_chosen->installBindingHandler(std::move(handler));
}

} // namespace varnel
