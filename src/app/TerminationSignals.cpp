#include "app/TerminationSignals.h"

#include "platform/X11Connection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace varnel {

namespace {

// Written by the signal handler, read on the main thread: the only async-signal-safe
// way to reach the event loop.
int wakeFds[2] = {-1, -1};

// Long enough for Qt's event reader to pass on what the round trip brought in.
constexpr int settleTime = 50;

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    m_notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        (void)::read(wakeFds[1], &byte, 1);
        if (m_quitting)
            return;
        m_quitting = true;
        // Keys typed just before the signal may still be on their way from the display:
        // fetch and handle them, so that they are in the note when it is written on quitting.
        if (X11Connection::sync()) {
            QEventLoop settle;
            QTimer::singleShot(settleTime, &settle, &QEventLoop::quit);
            settle.exec();
        }
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signal, SIG_DFL);
    for (int &fd : wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::handle(int)
{
    const char byte = 1;
    (void)!::write(wakeFds[0], &byte, 1);
}

} // namespace varnel
