#pragma once

#include "platform/Workspace.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

namespace varnel {

// Opening and revealing through the desktop; see Workspace.
class DesktopWorkspace : public QObject, public Workspace {
    Q_OBJECT
public:
    explicit DesktopWorkspace(QDBusConnection connection = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);
    ~DesktopWorkspace() override;

    void open(const QUrl &url, Opened done = {}) override;
    bool reveal(const QString &path) override;

    // The program and arguments that open `url` on this machine (found on PATH now),
    // the encoded address last; empty when no opener is installed.
    static QStringList opener(const QUrl &url);

private:
    QDBusConnection m_connection;
    // Starts the opener; one at a time, off the interface thread.
    QThreadPool m_starter;
};

} // namespace varnel
