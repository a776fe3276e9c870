/*
 * Offers system-wide hot keys through a desktop portal on D-Bus instead of X11 grabs.
 * `registerKey` and `unregisterKey` only edit `m_keys` and start a timer; once the event loop
 * runs, `bind` obtains a session if there is none and otherwise sends the key list. Session
 * creation is asynchronous: `createSession` asks, `sessionCreated` receives the handle and calls
 * `bind` again. A press comes back as a text ID, which `activated` maps to the caller's numeric
 * one.
 */
#include "platform/PortalGlobalHotKeys.h"

#include "platform/KeyCodes.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>

namespace varnel {

namespace {

// Qt D-Bus can marshal the shortcut list in `bind` only after these types are registered; the
// static makes that happen once, however many objects are constructed.
void registerTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<PortalGlobalHotKeys::Shortcut>();
        qDBusRegisterMetaType<QList<PortalGlobalHotKeys::Shortcut>>();
        return true;
    }();
    (void)done;
}

// Names the key part of a trigger: 0x65 gives "e", 0xffc2 gives "F5". Other keysyms, such as
// Return or the arrows, give an empty name, and `trigger` then refuses the key.
QString keyName(quint32 keysym)
{
    if (keysym >= 0x21 && keysym <= 0x7e)
        return QString(QChar(char16_t(keysym)));
    if (keysym == 0x20)
        return QStringLiteral("space");
    if (keysym >= 0xffbe && keysym <= 0xffd5) // F1 … F24
        return QStringLiteral("F%1").arg(keysym - 0xffbe + 1);
    return {};
}

} // namespace

// The field order, ID before options, is the wire layout and must be the same in both operators.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalGlobalHotKeys::Shortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalGlobalHotKeys::Shortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

PortalGlobalHotKeys::PortalGlobalHotKeys(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{
    registerTypes();
    // Interval 0 fires when control returns to the event loop, so several registrations made in a
    // row lead to a single `bind`.
    m_bindSoon.setSingleShot(true);
    m_bindSoon.setInterval(0);
    m_bindSoon.callOnTimeout(this, &PortalGlobalHotKeys::bind);
    m_connection.connect(QString::fromLatin1(service), QString::fromLatin1(path),
                         QString::fromLatin1(interface), QStringLiteral("Activated"), this,
                         SLOT(activated(QDBusMessage)));
}

bool PortalGlobalHotKeys::available(const QDBusConnection &connection)
{
    if (!connection.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // Only whether a reply comes matters; the version itself is not read. The call can block for
    // up to five seconds.
    get << QString::fromLatin1(interface) << QStringLiteral("version");
    return connection.call(get, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

std::optional<QString> PortalGlobalHotKeys::trigger(quint32 keyCode, quint32 carbonModifiers)
{
    const std::optional<quint32> keysym = KeyCodes::toKeysym(quint16(keyCode));
    const QString key = keysym ? keyName(*keysym) : QString();
    if (key.isEmpty())
        return std::nullopt;
    // Code 14 with 0x1200 (control and shift) ends up as "CTRL+SHIFT+e".
    QString text;
    if (carbonModifiers & KeyCodes::CarbonControl)
        text += QStringLiteral("CTRL+");
    if (carbonModifiers & KeyCodes::CarbonOption)
        text += QStringLiteral("ALT+");
    if (carbonModifiers & KeyCodes::CarbonShift)
        text += QStringLiteral("SHIFT+");
    if (carbonModifiers & KeyCodes::CarbonCommand)
        text += QStringLiteral("LOGO+");
    return text + key;
}

// Built from the combination and not from the caller's ID: code 14 with 0x1200 gives
// "key-14-4608". `activated` compares against the same text, so both directions must go through
// here.
QString PortalGlobalHotKeys::shortcutID(quint32 keyCode, quint32 carbonModifiers)
{
    return QStringLiteral("key-%1-%2").arg(keyCode).arg(carbonModifiers);
}

void PortalGlobalHotKeys::installHandler(Handler handler)
{
    m_handler = std::move(handler);
}

bool PortalGlobalHotKeys::registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers)
{
    if (!m_connection.isConnected() || m_keys.contains(id) || !trigger(keyCode, carbonModifiers))
        return false;
    // Two IDs with one combination would share a shortcut ID, and `activated` could reach only the
    // first of them.
    for (const Key &key : std::as_const(m_keys))
        if (key.keyCode == keyCode && key.modifiers == carbonModifiers)
            return false;
    m_keys.insert(id, Key{keyCode, carbonModifiers});
    m_bindSoon.start();
    // True means accepted for the next `bind`; the portal has not been asked yet.
    return true;
}

void PortalGlobalHotKeys::unregisterKey(quint32 id)
{
    if (m_keys.remove(id) > 0)
        m_bindSoon.start();
}

QList<PortalGlobalHotKeys::Shortcut> PortalGlobalHotKeys::shortcuts() const
{
    QList<Shortcut> list;
    for (const Key &key : m_keys) {
        const QString preferred = trigger(key.keyCode, key.modifiers).value_or(QString());
        list << Shortcut{shortcutID(key.keyCode, key.modifiers),
                         {{QStringLiteral("description"), QStringLiteral("Varnel: %1").arg(preferred)},
                          {QStringLiteral("preferred_trigger"), preferred}}};
    }
    return list;
}

// Works out the object path of a request from the unique bus name and the token: ":1.42" and
// "varnel1" end in "1_42/varnel1". Dots are replaced because object paths do not allow them.
QString PortalGlobalHotKeys::requestPath(const QString &token) const
{
    QString sender = m_connection.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalGlobalHotKeys::createSession()
{
    // `bind` can run again while a session request is still open; that must not start a second
    // one.
    if (m_creating)
        return;
    m_creating = true;
    const QString token = QStringLiteral("varnel%1").arg(++m_tokens);
    // Subscribed before the call is sent, so that a quick answer is not missed; this is why the
    // path is computed beforehand.
    m_connection.connect(QString::fromLatin1(service), requestPath(token),
                         QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                         SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), QStringLiteral("varnel")}};
    m_connection.asyncCall(call);
}

void PortalGlobalHotKeys::sessionCreated(uint response, const QVariantMap &results)
{
    // Cleared on refusal too: `m_session` then stays empty, and the next change to `m_keys` asks
    // for a session again.
    m_creating = false;
    if (response != 0)
        return; // refused or cancelled: the keys stay silent, as refused grabs do
    m_session = results.value(QStringLiteral("session_handle")).toString();
    // The handle is tried as text first and then as a D-Bus object path, so either type is
    // accepted.
    if (m_session.isEmpty())
        m_session = qvariant_cast<QDBusObjectPath>(results.value(QStringLiteral("session_handle"))).path();
    bind();
}

void PortalGlobalHotKeys::bind()
{
    if (m_session.isEmpty()) {
        createSession();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QStringLiteral("BindShortcuts"));
    // Sends all of `m_keys`, not just what changed, with a fresh token for each request.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts()) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), QStringLiteral("varnel%1").arg(++m_tokens)}};
    m_connection.asyncCall(call);
}

void PortalGlobalHotKeys::activated(const QDBusMessage &message)
{
    // (session, shortcut ID, timestamp, options)
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || !m_handler)
        return;
    const QString session = qvariant_cast<QDBusObjectPath>(arguments.at(0)).path();
    const QString shortcut = arguments.at(1).toString();
    if (session != m_session)
        return;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (shortcutID(it->keyCode, it->modifiers) == shortcut) {
            // Nothing may touch the iterator after this call, since the handler is free to
            // register or unregister keys and so change `m_keys`.
            m_handler(it.key());
            return;
        }
    }
}

} // namespace varnel
