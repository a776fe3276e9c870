/*
 * Claims a well-known bus name for this process, or passes a later start's request on to the
 * name's owner. claim() exports the object and then asks for the name; when it is taken,
 * activateRunning() makes a blocking call that reaches Activate() in the owner, which emits
 * activated there. Only the connection is kept as state, so the bus itself decides who owns the
 * name.
 */
#include "platform/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace varnel {

namespace {

// A running Varnel answers at once; a hung one should not keep a launcher waiting.
constexpr int activateTimeoutMs = 3000;

} // namespace

SingleInstance::SingleInstance(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{}

SingleInstance::Claim SingleInstance::claim()
{
    if (!m_connection.isConnected() || !m_connection.interface())
        return Claim::noBus;
    // The object first: a later start may call it the moment the name is ours.
    const QString path = QString::fromLatin1(objectPath);
    const bool served = m_connection.registerObject(path, this, QDBusConnection::ExportScriptableSlots);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_connection.interface()->registerService(QString::fromLatin1(serviceName),
                                                  QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered && served)
        return Claim::owned;
    // Here the name was not obtained, so the exported object is withdrawn again.
    if (served)
        m_connection.unregisterObject(path);
    if (!reply.isValid())
        return Claim::noBus;
    return Claim::taken;
}

bool SingleInstance::activateRunning(QString *error)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                                       QString::fromLatin1(interfaceName), QStringLiteral("Activate"));
    const QDBusMessage answer = m_connection.call(call, QDBus::Block, activateTimeoutMs);
    // A timeout or a missing owner comes back as an error message, so only a real reply counts as
    // success.
    if (answer.type() == QDBusMessage::ReplyMessage)
        return true;
    if (error)
        *error = answer.errorMessage();
    return false;
}

bool SingleInstance::isRunning(const QDBusConnection &connection)
{
    if (!connection.isConnected() || !connection.interface())
        return false;
    // A failed query yields the default value false and reads as not running.
    return connection.interface()->isServiceRegistered(QString::fromLatin1(serviceName)).value();
}

void SingleInstance::Activate()
{
    emit activated();
}

} // namespace varnel
