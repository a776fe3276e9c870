#pragma once

#include "platform/AutomationMessage.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace varnel {

// What `varnel …` asks for. Everything but a plain start is answered without a
// display: --help and --version print, and the verbs (toggle, show, hide, new, post)
// send one automation command to the running program over the session bus and exit.
class CommandLine {
public:
    struct Invocation {
        enum class Kind { start, help, version, send, badUsage };
        Kind kind = Kind::start;
        std::optional<AutomationMessage> message; // what `send` sends
        QString error;                            // the one-line message of `badUsage`
    };

    // The arguments after the program's name.
    static Invocation parse(const QStringList &arguments);

    // Exit status of a command line that does not start the program: 0 done, 1 nothing
    // running or no session bus, 2 a bad command line. Nothing for a plain start.
    static std::optional<int> run(int argc, char **argv);

    // Whether this session names a bus: DBUS_SESSION_BUS_ADDRESS, or the socket in
    // XDG_RUNTIME_DIR that the bus library looks for without it.
    static bool sessionBusConfigured();
    static QString noSessionBus();

    static QString helpText();
    static QString versionText();
    // The verbs and options, in the order --help lists them.
    static QStringList commandNames();
    // Every command name of the automation interface, in the order of its tables;
    // `post` sends only these.
    static const QStringList &automationNames();
};

} // namespace varnel
