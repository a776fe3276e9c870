#pragma once

#include "platform/Workspace.h"

#include <QDBusConnection>
#include <QObject>

namespace varnel {

// Opening and revealing through the desktop; see Workspace.
class DesktopWorkspace : public QObject, public Workspace {
    Q_OBJECT
public:
    explicit DesktopWorkspace(QDBusConnection connection = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);

    bool open(const QString &path) override;
    bool reveal(const QString &path) override;

private:
    QDBusConnection m_connection;
};

} // namespace varnel
