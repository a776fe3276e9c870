/*
 * Declares the D-Bus form of the automation bus, a QObject because incoming signals arrive through
 * a slot.
 */
#pragma once

#include "platform/AutomationBus.h"

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;

namespace varnel {

// Automation over the session bus; see AutomationBus.
class DBusAutomationBus : public QObject, public AutomationBus {
    Q_OBJECT
public:
    explicit DBusAutomationBus(QDBusConnection connection = QDBusConnection::sessionBus(),
                               QObject *parent = nullptr);

    bool listen(Handler handler) override;
    bool send(const AutomationMessage &message) override;

private slots:
    // Connected by its name and signature as text, so renaming it here alone still compiles but
    // stops delivery.
    void received(const QDBusMessage &message);

private:
    QDBusConnection m_connection;
    Handler m_handler;
    bool m_listening = false;
};

} // namespace varnel
