#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <optional>

namespace varnel {

// Global hot keys through the desktop portal's GlobalShortcuts interface, for Wayland
// sessions whose portal offers it (X11 grabs there see only XWayland's windows).
//
// The portal binds a whole set of shortcuts per session and the desktop decides about
// them, so registerKey cannot know the outcome: it accepts every key it can name, and
// once the registrations of one turn of the event loop are in, a session is made for the
// set. Older backends (Plasma 5.27) take the set only in CreateSession's options and
// ignore later binds, newer ones only in BindShortcuts: the set goes in both, and
// BindShortcuts is asked only where CreateSession's answer did not already bind every
// key (5.27 opens the desktop's shortcut settings on every BindShortcuts). A changed set
// closes the session and makes a new one. What the desktop bound (its answers,
// ListShortcuts, ShortcutsChanged) goes to the binding handler. A key is named by its
// combination ("key-14-6144"), so the desktop remembers the user's choice from one run
// to the next. Every call is asynchronous.
class PortalGlobalHotKeys : public QObject, public GlobalHotKeys {
    Q_OBJECT

public:
    static constexpr auto service = "org.freedesktop.portal.Desktop";
    static constexpr auto path = "/org/freedesktop/portal/desktop";
    static constexpr auto interface = "org.freedesktop.portal.GlobalShortcuts";

    // One shortcut as the portal passes it: its ID and a vardict (description,
    // preferred_trigger; trigger_description in answers).
    struct Shortcut {
        QString id;
        QVariantMap options;
        bool operator==(const Shortcut &) const = default;
    };

    explicit PortalGlobalHotKeys(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QObject *parent = nullptr);

    void installHandler(Handler handler) override;
    bool registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers) override;
    void unregisterKey(quint32 id) override;
    void installBindingHandler(BindingHandler handler) override;

    // The trigger in the portal's notation ("CTRL+ALT+e"); nothing for a key it has no
    // name for.
    static std::optional<QString> trigger(quint32 keyCode, quint32 carbonModifiers);
    static QString shortcutID(quint32 keyCode, quint32 carbonModifiers);
    // What the desktop's entry for a shortcut says about the key asked for: absent or
    // without a key is missing; a trigger_description naming other keys (in any spelling
    // of the modifiers and any case) is changed.
    static Binding binding(const QString &preferredTrigger, const std::optional<QVariantMap> &answer);
    // The shortcuts bound for the keys now registered.
    QList<Shortcut> shortcuts() const;
    // The session the keys are bound in; empty while there is none.
    QString session() const { return m_session; }

private slots:
    void responded(uint response, const QVariantMap &results);
    void activated(const QDBusMessage &message);
    void shortcutsChanged(const QDBusMessage &message);

private:
    struct Key {
        quint32 keyCode = 0;
        quint32 modifiers = 0;
        bool operator==(const Key &) const = default;
    };
    using Answer = QMap<QString, QVariantMap>; // shortcut ID -> the desktop's entry

    enum class Stage { idle, closing, creating, binding, listing };

    // Brings the portal in line with the keys wanted; one request at a time.
    void sync();
    void closeSession();
    // Sends a request whose answer comes as a Response signal; listening there before
    // asking leaves no gap for the answer to slip through. A request the portal refuses
    // outright counts as answered with a refusal.
    void request(Stage stage, const QString &member, QList<QVariant> arguments);
    void sessionCreated(uint response, const QVariantMap &results);
    void bound(uint response, const QVariantMap &results);
    void finish();
    QString requestPath(const QString &token) const;
    static QList<Shortcut> shortcutsOf(const QMap<quint32, Key> &keys);
    static Answer answer(const QVariant &shortcuts);
    Binding bindingOf(const Key &key) const;
    bool bindsEveryKey() const;
    void report();

    QDBusConnection m_connection;
    Handler m_handler;
    BindingHandler m_bindingHandler;
    QMap<quint32, Key> m_keys;        // wanted
    QMap<quint32, Key> m_sessionKeys; // what the session was made for
    // A key set the portal refused a session for: not asked again until the set changes.
    std::optional<QMap<quint32, Key>> m_refusedKeys;
    QString m_session;
    Stage m_stage = Stage::idle;
    QString m_waitingPath; // the request whose Response is awaited
    Answer m_answer;       // what the desktop said so far about the session's keys
    QTimer m_syncSoon;
    int m_tokens = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalGlobalHotKeys::Shortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalGlobalHotKeys::Shortcut &shortcut);

} // namespace varnel

Q_DECLARE_METATYPE(varnel::PortalGlobalHotKeys::Shortcut)
