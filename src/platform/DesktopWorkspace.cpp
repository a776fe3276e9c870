#include "platform/DesktopWorkspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace varnel {

DesktopWorkspace::DesktopWorkspace(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{}

bool DesktopWorkspace::open(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopWorkspace::reveal(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!m_connection.isConnected())
        return open(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())} << QString();
    // Asynchronous: a file manager started by bus activation may take a while, and the
    // panel must not wait for it. No file manager answers: open the folder instead.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher *w) {
        if (w->isError())
            open(folder);
        w->deleteLater();
    });
    return true;
}

} // namespace varnel
