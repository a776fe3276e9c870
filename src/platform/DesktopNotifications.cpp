/*
 * Sends one notification request over the session bus and reports the outcome through the caller's
 * callback, without waiting for the server.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace varnel {

void DesktopNotifications::notify(const QString &summary, const QString &body, std::function<void(bool)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a bus the callback runs before notify() returns; otherwise it runs later from
        // the event loop, so callers must cope with both.
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app name, replaces id, icon, summary, body, actions, hints, timeout (-1: the server's)
    call << QStringLiteral("Varnel") << 0u << QStringLiteral("varnel") << summary << body << QStringList()
         << QVariantMap() << -1;
    // The watcher has no parent and outlives this function, holding the callback until the reply
    // or an error arrives; it then deletes itself.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         done(!finished->isError());
                         finished->deleteLater();
                     });
}

} // namespace varnel
