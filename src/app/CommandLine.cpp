#include "app/CommandLine.h"

#include "app/AppVersion.h"
#include "platform/DBusAutomationBus.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <array>
#include <cstdio>

namespace varnel {

namespace {

// Plain C strings let the table below be constexpr; they become QStrings where they are used.
struct Verb {
    const char *name;
    const char *command; // the automation command it sends without an argument
};

// `new` sends VarnelNewNoteWithText instead when it is given a text.
constexpr std::array verbs{
    Verb{"toggle", "VarnelToggle"}, Verb{"show", "VarnelShow"}, Verb{"hide", "VarnelHide"},
    Verb{"new", "VarnelNewNote"},   Verb{"quit", "VarnelQuit"},
};

// Options Qt takes for itself: a session manager restoring the program passes -session,
// and -platform or -display choose where it runs. Qt accepts them with one dash or two.
bool isQtOption(QString argument)
{
    static const QStringList options{
        QStringLiteral("-platform"),
        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),
        QStringLiteral("-display"),
        QStringLiteral("-session"),
        QStringLiteral("-name"),
        QStringLiteral("-title"),
        QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),
        QStringLiteral("-reverse"),
        QStringLiteral("-geometry"),
        QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-qwindowtitle"),
        QStringLiteral("-qwindowicon"),
        QStringLiteral("-widgetcount"),
        QStringLiteral("-nograb"),
        QStringLiteral("-dograb"),
        QStringLiteral("-sync"),
    };
    // Both spellings are reduced to the one in the list: "--platform=offscreen" loses a dash, then
    // everything from the equals sign, and is looked up as "-platform".
    if (argument.startsWith(QLatin1String("--")))
        argument.remove(0, 1);
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals > 0)
        argument.truncate(equals);
    return options.contains(argument);
}

CommandLine::Invocation bad(const QString &error)
{
    return {CommandLine::Invocation::Kind::badUsage, std::nullopt, error};
}

CommandLine::Invocation send(const QString &name, std::optional<QString> argument = std::nullopt)
{
    // A send result carries a message in every case, which run() relies on when it dereferences
    // it.
    return {CommandLine::Invocation::Kind::send, AutomationMessage{name, std::move(argument)}, {}};
}

void print(std::FILE *stream, const QString &text)
{
    // Converts to the locale's encoding, the reverse of how run() reads the arguments. fputs adds
    // no line break, so each text has to bring its own.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

const QStringList &CommandLine::automationNames()
{
    static const QStringList names{
        QStringLiteral("VarnelToggle"),
        QStringLiteral("VarnelShow"),
        QStringLiteral("VarnelHide"),
        QStringLiteral("VarnelReloadConfig"),
        QStringLiteral("VarnelTogglePin"),
        QStringLiteral("VarnelNextTab"),
        QStringLiteral("VarnelPreviousTab"),
        QStringLiteral("VarnelFontLarger"),
        QStringLiteral("VarnelFontSmaller"),
        QStringLiteral("VarnelFontReset"),
        QStringLiteral("VarnelOpenSearch"),
        QStringLiteral("VarnelNextResult"),
        QStringLiteral("VarnelTimestamp"),
        QStringLiteral("VarnelTogglePreview"),
        QStringLiteral("VarnelTogglePalette"),
        QStringLiteral("VarnelNewNote"),
        QStringLiteral("VarnelNewNoteWithText"),
        QStringLiteral("VarnelShowPinned"),
        QStringLiteral("VarnelToggleLaunchAtLogin"),
        QStringLiteral("VarnelReportState"),
        QStringLiteral("VarnelPaste"),
        QStringLiteral("VarnelSetup"),
        QStringLiteral("VarnelSearch"),
        QStringLiteral("VarnelShowSettings"),
        QStringLiteral("VarnelHideNote"),
        QStringLiteral("VarnelRestoreNote"),
        QStringLiteral("VarnelConfirmDelete"),
        QStringLiteral("VarnelCancelConfirm"),
        QStringLiteral("VarnelDeleteNote"),
        QStringLiteral("VarnelToggleCollapsed"),
        QStringLiteral("VarnelClickNoteText"),
        QStringLiteral("VarnelResizeTo"),
        QStringLiteral("VarnelQuit"),
    };
    return names;
}

// Also supplies the list shown for an unknown command, so a verb added to the table appears there
// by itself.
QStringList CommandLine::commandNames()
{
    QStringList names;
    for (const Verb &verb : verbs)
        names << QString::fromLatin1(verb.name);
    names << QStringLiteral("post") << QStringLiteral("--help") << QStringLiteral("--version");
    return names;
}

CommandLine::Invocation CommandLine::parse(const QStringList &arguments)
{
    // The empty result has the default kind, start. Only the first argument is tested, so
    // "-platform offscreen toggle" is a plain start and the verb after the option is not acted on.
    if (arguments.isEmpty() || isQtOption(arguments.first()))
        return {};
    const QString &first = arguments.first();
    const QStringList rest = arguments.mid(1);

    // Whatever follows a help or version word is ignored, so "--help toggle" still prints the
    // help.
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help"))
        return {Invocation::Kind::help, std::nullopt, {}};
    if (first == QLatin1String("--version") || first == QLatin1String("-v"))
        return {Invocation::Kind::version, std::nullopt, {}};

    if (first == QLatin1String("post")) {
        if (rest.isEmpty() || rest.size() > 2)
            return bad(QStringLiteral("usage: varnel post NAME [ARGUMENT]"));
        // Checked here because the receiving side ignores unknown names without a word, and the
        // user would never learn of a typing mistake. A listed name can still have no effect there
        // when it belongs to the extended set and that set is off. Passing both texts in one arg()
        // call keeps a "%2" typed by the user from being replaced.
        if (!automationNames().contains(rest.first()))
            return bad(QStringLiteral("varnel post: unknown command name \"%1\"; names: %2")
                           .arg(rest.first(), automationNames().join(QStringLiteral(", "))));
        // With two words after `post` the second is the argument, even if it is an empty string;
        // with one, the message has no argument at all.
        return send(rest.first(), rest.size() == 2 ? std::optional(rest.at(1)) : std::nullopt);
    }

    // Has to come before the verb loop, which refuses arguments. The entry for `new` in the table
    // still serves commandNames().
    if (first == QLatin1String("new")) {
        // Unquoted words make one text, as echo joins them.
        if (rest.isEmpty())
            return send(QStringLiteral("VarnelNewNote"));
        // "new buy milk" sends "buy milk". An explicitly empty text, as in new "", also takes this
        // path, since the list then holds one item.
        return send(QStringLiteral("VarnelNewNoteWithText"), rest.join(QLatin1Char(' ')));
    }

    // `new` has returned by now, so this matches only toggle, show and hide, none of which takes
    // an argument.
    for (const Verb &verb : verbs) {
        if (first != QLatin1String(verb.name))
            continue;
        if (!rest.isEmpty())
            return bad(QStringLiteral("varnel %1: takes no arguments").arg(first));
        return send(QString::fromLatin1(verb.command));
    }

    return bad(QStringLiteral("varnel: unknown command \"%1\"; commands: %2")
                   .arg(first, commandNames().join(QStringLiteral(", "))));
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "usage: varnel [COMMAND [ARGUMENT]]\n"
        "\n"
        "Varnel is a quick-notes panel that lives in the system tray. Without a command it\n"
        "starts, or, when it is running already, shows the running one's panel.\n"
        "\n"
        "Commands for the running Varnel:\n"
        "  toggle               show the panel, or hide it when it is shown\n"
        "  show                 show the panel\n"
        "  hide                 hide the panel\n"
        "  new [TEXT]           start a new note, holding TEXT when given, and show the panel\n"
        "  quit                 quit Varnel, saving what was typed\n"
        "  post NAME [ARGUMENT] send the automation command NAME, for example VarnelTogglePin\n"
        "\n"
        "Options:\n"
        "  -h, --help           print this help and exit\n"
        "  -v, --version        print the version and exit\n"
        "\n"
        "Exit status: 0 done; 1 Varnel is not running, or there is no session bus;\n"
        "2 a command line that is not understood.\n"
        "\n"
        "Bind a desktop shortcut to \"varnel toggle\" where the desktop gives no global hot keys.\n"
        "More in varnel(1).\n");
}

bool CommandLine::sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Where the session's bus is the user's, its socket has a fixed place.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

QString CommandLine::noSessionBus()
{
    return QStringLiteral("varnel: no session bus, so no running Varnel can be reached\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("Varnel %1\n").arg(AppVersion::display());
}

std::optional<int> CommandLine::run(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Invocation invocation = parse(arguments);
    switch (invocation.kind) {
    case Invocation::Kind::start:
        return std::nullopt;
    case Invocation::Kind::help:
        print(stdout, helpText());
        return 0;
    case Invocation::Kind::version:
        print(stdout, versionText());
        return 0;
    case Invocation::Kind::badUsage:
        print(stderr, invocation.error + QLatin1Char('\n'));
        return 2;
    case Invocation::Kind::send:
        break;
    }

    // Without an address the bus library would start a bus of its own for the display, on
    // which no Varnel runs: "not running" would then be the wrong answer.
    if (!sessionBusConfigured()) {
        print(stderr, noSessionBus());
        return 1;
    }
    QCoreApplication app(argc, argv);
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected()) {
        print(stderr, noSessionBus());
        return 1;
    }
    if (!SingleInstance::isRunning(connection)) {
        print(stderr, QStringLiteral("varnel: Varnel is not running\n"));
        return 1;
    }
    DBusAutomationBus bus(connection);
    if (!bus.send(*invocation.message)) {
        print(stderr, QStringLiteral("varnel: the command could not be sent\n"));
        return 1;
    }
    return 0;
}

} // namespace varnel
