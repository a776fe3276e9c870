#pragma once

#include <QDBusConnection>
#include <QObject>

namespace varnel {

// One running Varnel per session: the running program owns a well-known name on the
// session bus and serves Activate on it; a later start finds the name taken and asks
// the owner to come forward instead of starting a second copy (a second tray item and
// a hot key it could not grab).
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.varnel.Varnel")

public:
    static constexpr auto serviceName = "app.varnel.Varnel";
    static constexpr auto objectPath = "/app/varnel/Varnel";
    static constexpr auto interfaceName = "app.varnel.Varnel";

    enum class Claim {
        owned, // this process is the running Varnel now
        taken, // another process owns the name
        noBus, // no session bus: nothing to find another copy by
    };

    explicit SingleInstance(QDBusConnection connection = QDBusConnection::sessionBus(),
                            QObject *parent = nullptr);

    // Takes the name unless another process has it; never queues for it, so two starts
    // at the same moment end with one owner and one that asks it.
    Claim claim();
    // Asks the owner of the name to come forward; false when it did not answer.
    bool activateRunning(QString *error = nullptr);
    // Whether some process owns the name on this connection's bus.
    static bool isRunning(const QDBusConnection &connection);

public slots:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void Activate();

signals:
    void activated();

private:
    QDBusConnection m_connection;
};

} // namespace varnel
