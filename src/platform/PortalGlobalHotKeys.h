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
// The portal binds a whole set of shortcuts per session and lets the user confirm or
// change the keys, so registerKey cannot know the outcome: it accepts every key it can
// name and binds the set anew, once the registrations of one turn of the event loop are
// in. A key is named by its combination ("key-14-6144"), so the portal remembers the
// user's choice from one run to the next.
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

    // Whether the portal on this bus has the GlobalShortcuts interface. Blocks for one
    // call; asked once at start.
    static bool available(const QDBusConnection &connection);

    void installHandler(Handler handler) override;
    bool registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers) override;
    void unregisterKey(quint32 id) override;

    // The trigger in the portal's notation ("CTRL+ALT+e"); nothing for a key it has no
    // name for.
    static std::optional<QString> trigger(quint32 keyCode, quint32 carbonModifiers);
    static QString shortcutID(quint32 keyCode, quint32 carbonModifiers);
    // The shortcuts bound for the keys now registered.
    QList<Shortcut> shortcuts() const;

private slots:
    void sessionCreated(uint response, const QVariantMap &results);
    void activated(const QDBusMessage &message);

private:
    struct Key {
        quint32 keyCode = 0;
        quint32 modifiers = 0;
    };

    void createSession();
    void bind();
    // A request's answer arrives on a path made of our bus name and a token; listening
    // there before asking leaves no gap for the answer to slip through.
    QString requestPath(const QString &token) const;

    QDBusConnection m_connection;
    Handler m_handler;
    QMap<quint32, Key> m_keys;
    QString m_session;
    bool m_creating = false;
    QTimer m_bindSoon;
    int m_tokens = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalGlobalHotKeys::Shortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalGlobalHotKeys::Shortcut &shortcut);

} // namespace varnel

Q_DECLARE_METATYPE(varnel::PortalGlobalHotKeys::Shortcut)
