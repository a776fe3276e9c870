#include "app/CommandLine.h"

#include "app/WaylandSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

using Kind = CommandLine::Invocation::Kind;

TEST(CommandLine, EachArgumentListMeansOneThing)
{
    struct Case {
        QStringList arguments;
        Kind kind;
        std::optional<AutomationMessage> message;
        const char *error = ""; // a part of the message of a bad command line
    };
    const auto message = [](const char *name, std::optional<QString> argument = std::nullopt) {
        return std::optional(AutomationMessage{QString::fromLatin1(name), std::move(argument)});
    };
    const Case cases[] = {
        {{}, Kind::start, std::nullopt},
        // A session manager restores the program with -session; Qt's options start it.
        {{"-session", "1234"}, Kind::start, std::nullopt},
        {{"--platform", "xcb"}, Kind::start, std::nullopt},
        {{"-style=fusion"}, Kind::start, std::nullopt},
        {{"--help"}, Kind::help, std::nullopt},
        {{"-h"}, Kind::help, std::nullopt},
        {{"--version"}, Kind::version, std::nullopt},
        {{"toggle"}, Kind::send, message("VarnelToggle")},
        {{"show"}, Kind::send, message("VarnelShow")},
        {{"hide"}, Kind::send, message("VarnelHide")},
        {{"new"}, Kind::send, message("VarnelNewNote")},
        {{"quit"}, Kind::send, message("VarnelQuit")},
        {{"post", "VarnelQuit"}, Kind::send, message("VarnelQuit")},
        {{"quit", "now"}, Kind::badUsage, std::nullopt, "varnel quit: takes no arguments"},
        {{"new", "milk"}, Kind::send, message("VarnelNewNoteWithText", QStringLiteral("milk"))},
        {{"new", "buy", "oat milk"},
         Kind::send,
         message("VarnelNewNoteWithText", QStringLiteral("buy oat milk"))},
        {{"new", ""}, Kind::send, message("VarnelNewNoteWithText", QString())},
        {{"post", "VarnelTogglePin"}, Kind::send, message("VarnelTogglePin")},
        {{"post", "VarnelSearch", ""}, Kind::send, message("VarnelSearch", QString())},
        {{"post", "VarnelSearch", "milk & honey"},
         Kind::send,
         message("VarnelSearch", QStringLiteral("milk & honey"))},
        {{"post"}, Kind::badUsage, std::nullopt, "usage: varnel post NAME [ARGUMENT]"},
        {{"post", "VarnelSearch", "a", "b"}, Kind::badUsage, std::nullopt, "usage: varnel post NAME"},
        {{"post", "VarnelBogus"},
         Kind::badUsage,
         std::nullopt,
         "unknown command name \"VarnelBogus\"; names: VarnelToggle, "},
        {{"post", "Not-A-Name"}, Kind::badUsage, std::nullopt, "unknown command name \"Not-A-Name\""},
        {{"toggle", "now"}, Kind::badUsage, std::nullopt, "varnel toggle: takes no arguments"},
        {{"bogus"},
         Kind::badUsage,
         std::nullopt,
         "varnel: unknown command \"bogus\"; commands: toggle, show, hide, new, quit, post, --help, "
         "--version"},
        {{"--bogus"}, Kind::badUsage, std::nullopt, "unknown command \"--bogus\""},
        {{"Toggle"}, Kind::badUsage, std::nullopt, "unknown command \"Toggle\""},
    };
    for (const Case &c : cases) {
        const CommandLine::Invocation invocation = CommandLine::parse(c.arguments);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(invocation.kind, c.kind) << shown;
        EXPECT_EQ(invocation.message, c.message) << shown;
        EXPECT_TRUE(invocation.error.contains(QString::fromUtf8(c.error)))
            << shown << ": " << invocation.error.toStdString();
        // A bad command line is answered on one line.
        EXPECT_FALSE(invocation.error.contains(QLatin1Char('\n'))) << shown;
    }
}

TEST(CommandLine, AnswersWithoutStartingTheProgram)
{
    // No status means that the program should go on and start. Help and version end it with 0, a
    // bad command line with 2.
    struct Case {
        std::vector<const char *> argv;
        std::optional<int> status;
    };
    const Case cases[] = {
        {{"varnel"}, std::nullopt}, {{"varnel", "-session", "x"}, std::nullopt},
        {{"varnel", "--help"}, 0},  {{"varnel", "--version"}, 0},
        {{"varnel", "bogus"}, 2},   {{"varnel", "post", "VarnelBogus"}, 2},
        {{"varnel", "post"}, 2},
    };
    for (const Case &c : cases) {
        // run wants the mutable pointers of a real main, so the const of the literals is cast
        // away; it must not write through them. The vector has no closing null pointer either, so
        // only the count passed along bounds it.
        std::vector<char *> argv;
        for (const char *a : c.argv)
            argv.push_back(const_cast<char *>(a));
        EXPECT_EQ(CommandLine::run(int(argv.size()), argv.data()), c.status) << c.argv.back();
    }
}

// Without a bus address the bus library would start a bus of its own where a display is,
// and the answer would be "not running": a missing bus is said as such, before any bus is
// started.
TEST(CommandLine, ASessionWithoutABusIsToldSo)
{
    const auto saved = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    };
    const auto restore = [](const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    const std::optional<QByteArray> address = saved("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<QByteArray> runtime = saved("XDG_RUNTIME_DIR");
    QTemporaryDir runtimeDir;
    struct Case {
        const char *name;
        QByteArray address;
        bool socket;
        bool configured;
    };
    const Case cases[] = {
        {"an address", "unix:path=/run/user/1000/bus", false, true},
        {"the runtime folder's socket", "", true, true},
        {"neither", "", false, false},
    };
    for (const Case &c : cases) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", c.address);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        QFile::remove(runtimeDir.filePath(QStringLiteral("bus")));
        if (c.socket)
            QFile(runtimeDir.filePath(QStringLiteral("bus"))).open(QIODevice::WriteOnly);
        EXPECT_EQ(CommandLine::sessionBusConfigured(), c.configured) << c.name;
        if (!c.configured) {
            std::vector<char *> argv{const_cast<char *>("varnel"), const_cast<char *>("toggle")};
            EXPECT_EQ(CommandLine::run(int(argv.size()), argv.data()), 1) << c.name;
        }
    }
    EXPECT_TRUE(CommandLine::noSessionBus().contains(QStringLiteral("no session bus")));
    restore("DBUS_SESSION_BUS_ADDRESS", address);
    restore("XDG_RUNTIME_DIR", runtime);
}

TEST(CommandLine, HelpNamesEveryCommandAndVersionTheBuild)
{
    const QString help = CommandLine::helpText();
    // A command added to commandNames without a word in the help text fails here.
    for (const QString &name : CommandLine::commandNames())
        EXPECT_TRUE(help.contains(name)) << name.toStdString();
    EXPECT_TRUE(CommandLine::versionText().startsWith(QStringLiteral("Varnel ")));
    EXPECT_TRUE(CommandLine::versionText().endsWith(QLatin1Char('\n')));
}

TEST(WaylandSession, RunsThroughXWaylandUnlessAPlatformWasChosen)
{
    // The environment is filled by position: session type, Wayland display, X display, chosen
    // platform.
    struct Case {
        WaylandSession::Environment environment;
        bool xcb;
    };
    // XWayland is preferred only when the session is a Wayland one, an X display is there and no
    // platform was chosen. Any choice counts, even "wayland" itself, so the third row differs from
    // the first in that field alone and turns the answer round.
    const Case cases[] = {
        {{"wayland", "wayland-0", ":0", ""}, true},
        {{"", "wayland-0", ":0", ""}, true}, // no session type, but a Wayland display
        {{"wayland", "wayland-0", ":0", "wayland"}, false},
        {{"wayland", "wayland-0", ":0", "offscreen"}, false},
        {{"wayland", "wayland-0", "", ""}, false}, // no XWayland to go to
        {{"x11", "", ":0", ""}, false},
        {{"tty", "", "", ""}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WaylandSession::prefersXcb(c.environment), c.xcb)
            << c.environment.sessionType.constData() << " " << c.environment.display.constData() << " "
            << c.environment.qpaPlatform.constData();
}

} // namespace
