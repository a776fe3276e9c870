/*
 * Carries automation commands over D-Bus in both directions. Incoming signals pass through
 * received(), which turns them into messages for the handler given to listen(); send() builds the
 * matching signal and holds the caller until it has left.
 */
#include "platform/DBusAutomationBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace varnel {

DBusAutomationBus::DBusAutomationBus(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{}

bool DBusAutomationBus::listen(Handler handler)
{
    // Replaced even when already listening, so a second call swaps the handler without subscribing
    // twice. After a failed attempt m_listening stays false and a later call tries again.
    m_handler = std::move(handler);
    if (m_listening)
        return true;
    if (!m_connection.isConnected())
        return false;
    // An empty member matches every member of the interface, from any sender.
    m_listening = m_connection.connect(QString(), QString::fromLatin1(AutomationMessage::path),
                                       QString::fromLatin1(AutomationMessage::interface), QString(), this,
                                       SLOT(received(QDBusMessage)));
    return m_listening;
}

void DBusAutomationBus::received(const QDBusMessage &message)
{
    if (message.type() != QDBusMessage::SignalMessage)
        return;
    const auto command = AutomationMessage::fromSignal(message.member(), message.arguments());
    if (command && m_handler)
        m_handler(*command);
}

bool DBusAutomationBus::send(const AutomationMessage &message)
{
    if (!m_connection.isConnected() || !AutomationMessage::isValidName(message.name))
        return false;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(AutomationMessage::path),
                                   QString::fromLatin1(AutomationMessage::interface), message.name);
    if (message.argument)
        signal << *message.argument;
    // Success here only means the signal was queued, which is not enough for a process about to
    // exit.
    if (!m_connection.send(signal))
        return false;
    // Messages leave in order: once a blocking call has its answer, the signal is out.
    m_connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    // The answer to the blocking call is ignored; only the round trip matters.
    return true;
}

} // namespace varnel
