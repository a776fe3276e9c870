#include "app/AppVersion.h"
#include "app/Problem.h"
#include "app/StateReport.h"
#include "app/TraylessDesktop.h"
#include "app/WelcomeNote.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnel;

TEST(AppVersion, DisplayShowsTheCommitOnlyWhenKnown)
{
    struct Case {
        QString shortVersion, build;
        std::optional<QString> commit;
        QString expected;
    };
    // The commit joins the build inside the parentheses after a middle dot. When it is nullopt the
    // dot goes too, leaving just the build.
    const Case cases[] = {
        {QStringLiteral("1.4"), QStringLiteral("37"), std::nullopt, QStringLiteral("1.4 (37)")},
        {QStringLiteral("1.4"), QStringLiteral("37"), QStringLiteral("abc1234"),
         QStringLiteral("1.4 (37 \u00B7 abc1234)")},
        {QStringLiteral("dev"), QStringLiteral("0"), std::nullopt, QStringLiteral("dev (0)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppVersion::display(c.shortVersion, c.build, c.commit), c.expected);
    // Without arguments the values are those of the running build, so only the part that holds for
    // every build is checked: the short version, a space and the opening parenthesis.
    EXPECT_TRUE(AppVersion::display().startsWith(AppVersion::shortVersion() + QStringLiteral(" (")));
}

TEST(Problem, RawValuesRoundTripAndUnknownOnesAreRejected)
{
    // Walks the shared list, so a problem added there is covered without a change here.
    for (Problem problem : allProblems)
        EXPECT_EQ(problemFromRawValue(rawValue(problem)), problem);
    // The round trip would still pass if both directions changed their spelling together; this
    // literal fixes the name itself.
    EXPECT_EQ(rawValue(Problem::hotKey), QStringLiteral("hotKey"));
    // The lookup is exact: a different capital is as unknown as no text at all.
    EXPECT_FALSE(problemFromRawValue(QStringLiteral("HotKey")).has_value());
    EXPECT_FALSE(problemFromRawValue(QString()).has_value());
}

TEST(Problem, TextsCarryTheErrorAndTheAdvice)
{
    // The message of the error opens the detail, then comes a blank line and the advice. The login
    // report further down follows the same order.
    const ProblemReport config =
        ProblemReport::malformedConfig(Error{QStringLiteral("Unexpected end at 12")});
    EXPECT_EQ(config.title, QStringLiteral("config.json could not be read"));
    EXPECT_EQ(config.detail,
              QStringLiteral("Unexpected end at 12\n\nDefault settings are in use. Your file has "
                             "not been changed, so you can fix the syntax and choose Reload "
                             "Configuration."));
    EXPECT_EQ(ProblemReport::hotKeyUnavailable(QStringLiteral("Control + Alt + E")).title,
              QStringLiteral("The Control + Alt + E hotkey is unavailable"));
    const ProblemReport login = ProblemReport::loginItemFailed(Error{QStringLiteral("Permission denied")});
    EXPECT_EQ(login.title, QStringLiteral("Could not change the login item"));
    EXPECT_TRUE(login.detail.startsWith(QStringLiteral("Permission denied\n\n")));
    EXPECT_TRUE(login.detail.contains(QStringLiteral("~/.config/autostart")));
}

TEST(WelcomeNote, NamesTheHotKeyTheEdgeAndTheFolder)
{
    const QString key = QStringLiteral("Control + Alt + E");
    const QString text = WelcomeNote::text(key, Edge::left, QStringLiteral("/home/ann/Notes"), true, false);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("# Welcome to Varnel\n\nControl + Alt + E \u2014 show or hide this "
                                       "panel\nEsc \u2014 hide it\nShift + Control + Alt + E \u2014 pin "
                                       "it open; press again to unpin\n\nOr push the cursor into the left "
                                       "edge of the screen and rest it there for a moment.\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("rest it there for a moment.\n\nNo hotkey on this desktop (a "
                                             "Wayland session, or another app holds it)? Bind a desktop "
                                             "shortcut to the command varnel toggle.\n\nYour notes are")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("New Note or Ctrl+N starts another; Ctrl+K jumps between them.")));
    EXPECT_TRUE(text.contains(QStringLiteral("plain markdown files in:\n/home/ann/Notes\n\nSettings live")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("from the tray icon, or press Ctrl+, for the Settings window.")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("deleting it puts it in the Trash.")));
    EXPECT_FALSE(text.contains(QChar(0x2318)));

    const QString noHover = WelcomeNote::text(key, Edge::left, QStringLiteral("/n"), false, false);
    EXPECT_FALSE(noHover.contains(QStringLiteral("push the cursor")));
    EXPECT_TRUE(WelcomeNote::text(key, Edge::right, QStringLiteral("/n"), true, false)
                    .contains(QStringLiteral("the right edge")));

    // Where the hot key works, the note does not send the user to bind one by hand.
    const QString registered = WelcomeNote::text(key, Edge::left, QStringLiteral("/n"), true, true);
    EXPECT_FALSE(registered.contains(QStringLiteral("No hotkey"))) << registered.toStdString();
    EXPECT_TRUE(registered.contains(QStringLiteral("for a moment.\n\nYour notes are")));
}

// Without a tray the start-up word is all the user is told: what works on this desktop.
TEST(TraylessDesktop, TheNoticeSaysWhatWorksHere)
{
    const QString withKey = TraylessDesktop::body(QStringLiteral("Control + Alt + E"));
    EXPECT_TRUE(withKey.contains(QStringLiteral("Control + Alt + E shows or hides the panel")))
        << withKey.toStdString();
    EXPECT_TRUE(withKey.contains(QStringLiteral("\u201cvarnel toggle\u201d")));
    EXPECT_FALSE(withKey.contains(QStringLiteral("bind a desktop shortcut")));
    const QString withoutKey = TraylessDesktop::body(std::nullopt);
    EXPECT_TRUE(withoutKey.contains(QStringLiteral("hotkey could not be registered")));
    EXPECT_TRUE(withoutKey.contains(QStringLiteral("bind a desktop shortcut to \u201cvarnel toggle\u201d")));
    for (const QString &text : {withKey, withoutKey}) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("This desktop shows no tray icons")));
        EXPECT_TRUE(text.contains(
            QStringLiteral("Run Setup Again and Quit are in the panel\u2019s command palette")));
        EXPECT_TRUE(text.contains(QStringLiteral("\u201cvarnel quit\u201d")));
    }
}

TEST(StateReport, EveryValueStaysOnItsLine)
{
    // The report holds one key=value pair to a line, so a break inside a value has to be written
    // as an escape. Backslashes are doubled to keep the two apart: a real line feed becomes \n,
    // while a backslash and an n in the value become \\n. The Unicode line and paragraph
    // separators count as breaks too.
    const struct {
        const char16_t *value;
        const char16_t *line;
    } cases[] = {
        {u"plain", u"currentText=plain"},
        {u"# Title\nbody\r\nend", u"currentText=# Title\\nbody\\r\\nend"},
        {u"a\u2028b\u2029c", u"currentText=a\\u2028b\\u2029c"},
        {u"C:\\n is no break", u"currentText=C:\\\\n is no break"},
    };
    for (const auto &c : cases) {
        const QString value = QString::fromUtf16(c.value);
        const QString text = StateReport::text({{QStringLiteral("currentText"), value}});
        EXPECT_EQ(text, QString::fromUtf16(c.line)) << value.toStdString();
        // A single pair gives a single line, and no break closes it.
        EXPECT_EQ(text.count(QLatin1Char('\n')), 0);
    }
}

TEST(StateReport, LinesAreSortedWithoutATrailingLineBreak)
{
    // Given out of order on purpose: the report sorts by key. A pair with an empty value keeps its
    // line, as problems= shows.
    const StateReport::Pairs pairs{{QStringLiteral("problems"), QString()},
                                   {QStringLiteral("edge"), QStringLiteral("left")},
                                   {QStringLiteral("cardHeights"), QStringLiteral("40,52")}};
    EXPECT_EQ(StateReport::text(pairs), QStringLiteral("cardHeights=40,52\nedge=left\nproblems="));

    QTemporaryDir folder;
    // Neither made nor here exists yet, so write() has to create both levels before it can place
    // its file.
    ASSERT_TRUE(StateReport::write(pairs, folder.filePath(QStringLiteral("made/here"))));
    QFile file(folder.filePath(QStringLiteral("made/here/test-state.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Opened without text mode, so these are the bytes on disk: the same as text() gives, with no
    // line break at the end.
    EXPECT_EQ(file.readAll(), QByteArray("cardHeights=40,52\nedge=left\nproblems="));
}
