#include "platform/DesktopWorkspace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace varnel {

DesktopWorkspace::DesktopWorkspace(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{
    m_starter.setMaxThreadCount(1);
}

DesktopWorkspace::~DesktopWorkspace()
{
    // Answers still on their way are dropped with this object.
    m_starter.waitForDone();
}

QStringList DesktopWorkspace::opener(const QUrl &url)
{
    // Encoded, so a space or a quote in an address stays inside the one argument; every
    // opener takes file URLs as well.
    const QString address = url.toString(QUrl::FullyEncoded);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return {xdgOpen, address};
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty())
        return {gio, QStringLiteral("open"), address};
    return {};
}

void DesktopWorkspace::open(const QUrl &url, Opened done)
{
    // Searching PATH and starting a process both touch the disk: not on this thread.
    m_starter.start([this, url, done = std::move(done)] {
        const QStringList command = opener(url);
        const bool started = !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
        QMetaObject::invokeMethod(
            this,
            [done, started] {
                if (done)
                    done(started);
            },
            Qt::QueuedConnection);
    });
}

bool DesktopWorkspace::reveal(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!m_connection.isConnected()) {
        open(QUrl::fromLocalFile(folder));
        return true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())} << QString();
    // Asynchronous: a file manager started by bus activation may take a while, and the
    // panel must not wait for it. No file manager answers: open the folder instead.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher *w) {
        if (w->isError())
            open(QUrl::fromLocalFile(folder));
        w->deleteLater();
    });
    return true;
}

} // namespace varnel
