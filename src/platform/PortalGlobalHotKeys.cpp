#include "platform/PortalGlobalHotKeys.h"

#include "platform/KeyCodes.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <algorithm>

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

QString portalString(const char *text)
{
    return QString::fromLatin1(text);
}

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The keys of a trigger as a comparable list: the modifiers in one spelling, sorted,
// then the key, all in lower case ("Ctrl+Alt+E" and "CTRL+ALT+e" are the same keys).
QStringList keysOf(QString text)
{
    text = text.trimmed().toLower();
    QString key;
    if (text.endsWith(QLatin1String("++"))) {
        key = QStringLiteral("+");
        text.chop(2);
    } else {
        const qsizetype plus = text.lastIndexOf(u'+');
        key = text.mid(plus + 1).trimmed();
        text = plus < 0 ? QString() : text.left(plus);
    }
    static const QMap<QString, QString> aliases{
        {QStringLiteral("control"), QStringLiteral("ctrl")},
        {QStringLiteral("option"), QStringLiteral("alt")},
        {QStringLiteral("meta"), QStringLiteral("logo")},
        {QStringLiteral("super"), QStringLiteral("logo")},
        {QStringLiteral("win"), QStringLiteral("logo")},
    };
    QStringList keys;
    for (QString part : text.split(u'+', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        keys << aliases.value(part, part);
    }
    keys.sort();
    keys.removeDuplicates();
    keys << key;
    return keys;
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
    m_syncSoon.setSingleShot(true);
    m_syncSoon.setInterval(0);
    m_syncSoon.callOnTimeout(this, &PortalGlobalHotKeys::sync);
    m_connection.connect(portalString(service), portalString(path), portalString(interface),
                         QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
    m_connection.connect(portalString(service), portalString(path), portalString(interface),
                         QStringLiteral("ShortcutsChanged"), this, SLOT(shortcutsChanged(QDBusMessage)));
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

GlobalHotKeys::Binding PortalGlobalHotKeys::binding(const QString &preferredTrigger,
                                                    const std::optional<QVariantMap> &answer)
{
    if (!answer)
        return {Binding::Kind::missing, {}};
    const auto found = answer->constFind(QStringLiteral("trigger_description"));
    if (found == answer->cend())
        return {};
    const QString description = found->toString().trimmed();
    if (description.isEmpty())
        return {Binding::Kind::missing, {}};
    if (keysOf(description) == keysOf(preferredTrigger))
        return {};
    return {Binding::Kind::changed, description};
}

void PortalGlobalHotKeys::installHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void PortalGlobalHotKeys::installBindingHandler(BindingHandler handler)
{
    m_bindingHandler = std::move(handler);
}

bool PortalGlobalHotKeys::registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers)
{
    if (!m_connection.isConnected() || m_keys.contains(id) || !trigger(keyCode, carbonModifiers))
        return false;
    for (const Key &key : std::as_const(m_keys))
        if (key == Key{keyCode, carbonModifiers})
            return false;
    m_keys.insert(id, Key{keyCode, carbonModifiers});
    m_syncSoon.start();
    return true;
}

void PortalGlobalHotKeys::unregisterKey(quint32 id)
{
    if (m_keys.remove(id) > 0)
        m_syncSoon.start();
}

QList<PortalGlobalHotKeys::Shortcut> PortalGlobalHotKeys::shortcuts() const
{
    return shortcutsOf(m_keys);
}

QList<PortalGlobalHotKeys::Shortcut> PortalGlobalHotKeys::shortcutsOf(const QMap<quint32, Key> &keys)
{
    QList<Shortcut> list;
    for (const Key &key : keys) {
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

void PortalGlobalHotKeys::sync()
{
    if (m_stage != Stage::idle)
        return; // the request under way syncs again when it ends
    if (!m_session.isEmpty()) {
        // The backends that take the keys with the session ignore later binds: a changed
        // set needs a new session.
        if (m_sessionKeys != m_keys)
            closeSession();
        return;
    }
    if (m_keys.isEmpty()) {
        m_refusedKeys.reset();
        return;
    }
    if (m_refusedKeys == m_keys)
        return;
    m_sessionKeys = m_keys;
    m_answer.clear();
    // The same session token every time: Plasma keeps the user's keys under it.
    request(Stage::creating, QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("session_handle_token"), QStringLiteral("varnel")},
                         {QStringLiteral("shortcuts"), QVariant::fromValue(shortcutsOf(m_sessionKeys))}}});
}

void PortalGlobalHotKeys::closeSession()
{
    m_stage = Stage::closing;
    const QDBusMessage close = QDBusMessage::createMethodCall(
        portalString(service), m_session, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close"));
    // The session token is used again: the next session waits until this one is gone.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(close), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        m_session.clear();
        finish();
    });
}

void PortalGlobalHotKeys::request(Stage stage, const QString &member, QList<QVariant> arguments)
{
    m_stage = stage;
    const QString token = QStringLiteral("varnel%1").arg(++m_tokens);
    m_waitingPath = requestPath(token);
    m_connection.connect(portalString(service), m_waitingPath, requestInterface, QStringLiteral("Response"),
                         this, SLOT(responded(uint, QVariantMap)));
    // The options come last in every request; the token goes into them.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;
    QDBusMessage call = QDBusMessage::createMethodCall(portalString(service), portalString(path),
                                                       portalString(interface), member);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    const QString waiting = m_waitingPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, waiting](QDBusPendingCallWatcher *reply) {
                reply->deleteLater();
                if (reply->isError() && m_waitingPath == waiting)
                    responded(2, {});
            });
}

void PortalGlobalHotKeys::responded(uint response, const QVariantMap &results)
{
    m_connection.disconnect(portalString(service), m_waitingPath, requestInterface,
                            QStringLiteral("Response"), this, SLOT(responded(uint, QVariantMap)));
    m_waitingPath.clear();
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    switch (m_stage) {
    case Stage::creating:
        sessionCreated(response, results);
        return;
    case Stage::binding:
        bound(response, results);
        return;
    case Stage::listing:
        if (response == 0)
            m_answer.insert(answer(shortcuts));
        report();
        finish();
        return;
    case Stage::idle:
    case Stage::closing:
        return;
    }
}

void PortalGlobalHotKeys::sessionCreated(uint response, const QVariantMap &results)
{
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    m_session = handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                    : handle.toString();
    if (response != 0 || m_session.isEmpty()) {
        // Refused or cancelled: every key is reported unbound, and the same set is not
        // asked for again.
        m_session.clear();
        m_refusedKeys = m_sessionKeys;
        report();
        finish();
        return;
    }
    m_answer = answer(results.value(QStringLiteral("shortcuts")));
    if (bindsEveryKey()) {
        report();
        finish();
        return;
    }
    request(Stage::binding, QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcutsOf(m_sessionKeys)),
             QString(), QVariantMap()});
}

void PortalGlobalHotKeys::bound(uint response, const QVariantMap &results)
{
    if (response == 0)
        m_answer.insert(answer(results.value(QStringLiteral("shortcuts"))));
    if (bindsEveryKey()) {
        report();
        finish();
        return;
    }
    // Some backends answer the bind with what the dialog changed only: the session's
    // whole list says what is bound.
    request(Stage::listing, QStringLiteral("ListShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()});
}

void PortalGlobalHotKeys::finish()
{
    m_stage = Stage::idle;
    sync();
}

PortalGlobalHotKeys::Answer PortalGlobalHotKeys::answer(const QVariant &shortcuts)
{
    Answer result;
    for (const Shortcut &shortcut : qdbus_cast<QList<Shortcut>>(shortcuts))
        result.insert(shortcut.id, shortcut.options);
    return result;
}

GlobalHotKeys::Binding PortalGlobalHotKeys::bindingOf(const Key &key) const
{
    const auto entry = m_answer.constFind(shortcutID(key.keyCode, key.modifiers));
    return binding(trigger(key.keyCode, key.modifiers).value_or(QString()),
                   entry == m_answer.cend() ? std::nullopt : std::optional<QVariantMap>(*entry));
}

bool PortalGlobalHotKeys::bindsEveryKey() const
{
    return std::ranges::none_of(
        m_sessionKeys, [this](const Key &key) { return bindingOf(key).kind == Binding::Kind::missing; });
}

void PortalGlobalHotKeys::report()
{
    if (!m_bindingHandler)
        return;
    QList<std::pair<quint32, Binding>> bindings;
    for (auto it = m_sessionKeys.cbegin(); it != m_sessionKeys.cend(); ++it)
        bindings.append({it.key(), bindingOf(*it)});
    // Told after the loop: the handler may register or unregister keys.
    for (const auto &[id, binding] : std::as_const(bindings))
        m_bindingHandler(id, binding);
}

void PortalGlobalHotKeys::shortcutsChanged(const QDBusMessage &message)
{
    // (session, shortcuts): the user changed a key in the desktop's settings.
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || m_session.isEmpty() ||
        qvariant_cast<QDBusObjectPath>(arguments.at(0)).path() != m_session)
        return;
    m_answer.insert(answer(arguments.at(1)));
    report();
}

void PortalGlobalHotKeys::activated(const QDBusMessage &message)
{
    // (session, shortcut ID, timestamp, options)
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || !m_handler)
        return;
    const QString session = qvariant_cast<QDBusObjectPath>(arguments.at(0)).path();
    const QString shortcut = arguments.at(1).toString();
    if (session.isEmpty() || session != m_session)
        return;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (shortcutID(it->keyCode, it->modifiers) == shortcut) {
            m_handler(it.key());
            return;
        }
    }
}

} // namespace varnel
