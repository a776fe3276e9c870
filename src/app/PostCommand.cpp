/*
 * Handles a command line whose first argument is "post" and leaves any other to the caller by
 * returning nothing. It returns 0 after sending, 1 when sending fails and 2 for wrong usage.
 */
#include "app/PostCommand.h"

#include "platform/DBusAutomationBus.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace varnel {

std::optional<int> PostCommand::run(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "post") != 0)
        return std::nullopt;
    const auto usage = [] {
        std::fputs("usage: varnel post NAME [ARGUMENT]\n"
                   "Sends the automation command NAME (for example VarnelToggle) to the running Varnel.\n",
                   stderr);
        return 2;
    };
    // The count includes the program's name and "post", so 3 is a name alone and 4 a name with an
    // argument.
    if (argc < 3 || argc > 4)
        return usage();
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (!AutomationMessage::isValidName(name)) {
        std::fprintf(stderr, "varnel post: \"%s\" is not a command name (letters, digits and _ only)\n",
                     argv[2]);
        return usage();
    }
    AutomationMessage message{name, std::nullopt};
    if (argc == 4)
        message.argument = QString::fromLocal8Bit(argv[3]);

    // Made only after the checks, so wrong usage is reported without touching the bus.
    QCoreApplication app(argc, argv);
    DBusAutomationBus bus;
    if (!bus.send(message)) {
        std::fputs("varnel post: the session bus is not available\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace varnel
