#include "app/Automation.h"

#include "LaunchedProgram.h"
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/HotKeyCenter.h"
#include "app/SetupWizard.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/NotePanel.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelCommands.h"
#include "panel/PanelController.h"
#include "views/PanelChrome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

class AutomationTest : public LaunchedProgram {
protected:
    static QString reportPath() { return QDir(Settings::defaultNotesDirectory()).filePath("test-state.txt"); }
    // Gives the state as of the last VarnelReportState, so a test has to deliver that again after
    // a change. Without a report the text is empty, and the checks for lines in it fail.
    static QString report()
    {
        QFile file(reportPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST_F(AutomationTest, OnlyTheValueOneEnablesTheExtendedCommands)
{
    // The cast gives the list a single element type; a bare nullptr next to string literals would
    // not compile.
    for (const char *value : {static_cast<const char *>(nullptr), "true", "0", "1"}) {
        // The framework calls TearDown once, after the whole test, so each round ends the program
        // of the round before by hand. In the first round nothing has been launched yet.
        TearDown();
        AppDelegate &app = launch(value);
        // A report that is already there would make the existence check below say nothing about
        // this launch.
        QFile::remove(reportPath());
        fake.automation.deliver(QStringLiteral("VarnelReportState"));
        fake.automation.deliver(QStringLiteral("VarnelToggleLaunchAtLogin"));
        // The null check has to come first. After that the text must match exactly, so "true" does
        // not enable anything.
        const bool enabled = value && QByteArray(value) == "1";
        EXPECT_EQ(QFile::exists(reportPath()), enabled) << (value ? value : "unset");
        EXPECT_EQ(fake.loginItem.isEnabled(), enabled) << (value ? value : "unset");

        // The basic set works either way.
        fake.automation.deliver(QStringLiteral("VarnelToggle"));
        EXPECT_TRUE(app.controller()->isShown());
        fake.automation.deliver(QStringLiteral("VarnelHide"));
        EXPECT_FALSE(app.controller()->isShown());
        // The fake is shared by the rounds, so an item switched on in this one must not count for
        // the next.
        fake.loginItem.current = LoginItem::Status::NotRegistered;
    }
}

TEST_F(AutomationTest, PanelCommandsReachTheController)
{
    AppDelegate &app = launch("1");
    fake.automation.deliver(QStringLiteral("VarnelShow"));
    EXPECT_TRUE(app.controller()->isShown());
    fake.automation.deliver(QStringLiteral("VarnelTogglePin"));
    EXPECT_TRUE(settings().pinned);
    varnel::WriteQueue::shared().settle();
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("\"pinned\" : true"));
    fake.automation.deliver(QStringLiteral("VarnelShowPinned")); // pinned and shown: unpins
    EXPECT_FALSE(settings().pinned);
    EXPECT_TRUE(app.controller()->isShown());
    fake.automation.deliver(QStringLiteral("VarnelNoSuchCommand"), QStringLiteral("x"));
    EXPECT_TRUE(app.controller()->isShown());
}

TEST_F(AutomationTest, ReloadCommandReadsTheFileAgain)
{
    launch("1");
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(R"({"edge" : "left", "panelSize" : 480.4})");
    // Closing flushes the text to disk; without it the reload could read an empty file.
    config.close();
    fake.automation.deliver(QStringLiteral("VarnelReloadConfig"));
    EXPECT_EQ(settings().edge, Edge::left);
    // Sizes are whole numbers, so 480.4 from the file comes out as 480.
    EXPECT_EQ(settings().panelSize, 480);
}

TEST_F(AutomationTest, StateReportIsSortedAndReadsTheSettingsInEffect)
{
    AppDelegate &app = launch("1");
    fake.automation.deliver(QStringLiteral("VarnelReportState"));
    const QStringList lines = report().split(QLatin1Char('\n'));
    QStringList sorted = lines;
    sorted.sort();
    EXPECT_EQ(lines, sorted);
    // A line break at the end would add an empty entry to the split list, and that would sort to
    // the front.
    EXPECT_FALSE(report().endsWith(QLatin1Char('\n')));
    // These are the values of a program on its default settings, with no problem and the panel
    // hidden.
    for (const char *line : {"problems=", "pinned=false", "hotKey=ctrl+opt+e", "fontSize=13", "panelSize=400",
                             "opacity=1.00", "defaultNoteRows=10", "edge=right", "hotEdgeEnabled=true",
                             "hotEdgeSpan=full", "panelShown=false", "launchAtLogin=false"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;

    fake.loginItem.failure = Error{QStringLiteral("No")};
    // The failing toggle is there to create a problem, which has to survive the reload below and
    // be the one named in the report.
    app.toggleLaunchAtLogin();
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(R"({"hotKey" : "ctrl+opt+e", "edge" : "left", "opacity" : 0.5, "fontSize" : 14.5})");
    config.close();
    fake.automation.deliver(QStringLiteral("VarnelReloadConfig"));
    fake.automation.deliver(QStringLiteral("VarnelReportState"));
    const QStringList after = report().split(QLatin1Char('\n'));
    EXPECT_TRUE(after.contains(QStringLiteral("problems=launchAtLogin"))) << report().toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("edge=left")));
    // Opacity is printed with two decimals, so 0.5 shows as 0.50.
    EXPECT_TRUE(after.contains(QStringLiteral("opacity=0.50")));
    EXPECT_TRUE(after.contains(QStringLiteral("fontSize=14"))) << report().toStdString();
}

TEST_F(AutomationTest, NoteCommandsDriveTheSheetAndTheReportShowsIt)
{
    AppDelegate &app = launch("1");
    PanelController &controller = *app.controller();
    const QString first = QStringLiteral("note-20240101-090000");
    fake.automation.deliver(QStringLiteral("VarnelNewNote"));
    ASSERT_EQ(controller.sheet().cards().size(), 2);
    // Note IDs are made at run time, so the new one is read from the sheet. A new note goes in
    // front of the existing one.
    const QString created = controller.sheet().visibleNoteIDs().first();
    EXPECT_EQ(controller.sheet().visibleNoteIDs(), (QStringList{created, first}));
    EXPECT_EQ(controller.sheet().visibleTab(), 0);

    struct Step {
        const char *name;
        std::optional<QString> argument;
        // The tab and the notes expected after the step. Each step starts from the state the one
        // before has left, so their order can't be changed freely.
        qsizetype tab;
        QStringList visible;
    };
    // With two notes the tabs wrap: next goes from 0 to 1 and then back to 0, and previous goes
    // from 0 to 1. Hiding without an ID, or with an unknown one, changes nothing. Restoring puts
    // the note back in its old place and selects it, and deleting the created note moves the other
    // to tab 0.
    const Step steps[] = {
        {"VarnelNextTab", std::nullopt, 1, {created, first}},
        {"VarnelNextTab", std::nullopt, 0, {created, first}},
        {"VarnelPreviousTab", std::nullopt, 1, {created, first}},
        {"VarnelHideNote", std::nullopt, 1, {created, first}},
        {"VarnelHideNote", QStringLiteral("no-such-note"), 1, {created, first}},
        {"VarnelHideNote", first, 0, {created}},
        {"VarnelRestoreNote", first, 1, {created, first}},
        {"VarnelDeleteNote", created, 0, {first}},
    };
    for (const Step &step : steps) {
        fake.automation.deliver(QString::fromLatin1(step.name), step.argument);
        EXPECT_EQ(controller.sheet().visibleTab(), step.tab) << step.name;
        EXPECT_EQ(controller.sheet().visibleNoteIDs(), step.visible) << step.name;
    }

    // Hides the last visible note, so the new one ends up alone on the sheet with one note hidden.
    fake.automation.deliver(QStringLiteral("VarnelHideNote"), first);
    fake.automation.deliver(QStringLiteral("VarnelNewNote"));
    fake.automation.deliver(QStringLiteral("VarnelReportState"));
    const QStringList lines = report().split(QLatin1Char('\n'));
    const QString again = controller.sheet().visibleNoteIDs().first();
    // Keys without a value still get their line, such as confirming=, so an empty list can be told
    // from a key that is not reported.
    for (const QString &line :
         {QStringLiteral("noteCount=1"), QStringLiteral("hiddenCount=1"), QStringLiteral("noteIDs=") + again,
          QStringLiteral("hiddenIDs=") + first, QStringLiteral("noteTitles=New note"),
          QStringLiteral("currentTab=0"), QStringLiteral("currentText="), QStringLiteral("confirming="),
          QStringLiteral("collapsedNoteIDs="), QStringLiteral("clippedNoteIDs=")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << report().toStdString();
}

TEST_F(AutomationTest, NewNoteWithTextHoldsItAndShowsThePanel)
{
    // Launched without automation: adding a note with text belongs to the basic set.
    AppDelegate &app = launch(nullptr);
    PanelController &controller = *app.controller();
    fake.automation.deliver(QStringLiteral("VarnelNewNoteWithText"), QStringLiteral("milk"));
    EXPECT_TRUE(controller.isShown());
    ASSERT_EQ(controller.sheet().cards().size(), 2);
    EXPECT_EQ(controller.sheet().visibleTab(), 0);
    EXPECT_EQ(controller.sheet().currentText(), QStringLiteral("milk"));
    QFile file(QDir(Settings::defaultNotesDirectory())
                   .filePath(controller.sheet().visibleNoteIDs().first() + ".md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The note is on disk when the command returns, and holds the bare text with no heading or
    // line break added.
    EXPECT_EQ(file.readAll(), "milk");

    // Without an argument it is an empty note, as VarnelNewNote makes.
    fake.automation.deliver(QStringLiteral("VarnelNewNoteWithText"));
    ASSERT_EQ(controller.sheet().cards().size(), 3);
    EXPECT_EQ(controller.sheet().currentText(), QString());
}

// `varnel post` refuses names it does not know: every command the program observes
// must be among them.
TEST_F(AutomationTest, EveryObservedCommandCanBePosted)
{
    // The extended set is switched on so that its names are checked too, not just the basic ones.
    AppDelegate &app = launch("1");
    for (const QString &name : app.automation()->observedNames())
        EXPECT_TRUE(CommandLine::automationNames().contains(name)) << name.toStdString();
}

TEST_F(AutomationTest, DeletingCollapsingAndClickingNeedAutomation)
{
    for (const char *value : {static_cast<const char *>(nullptr), "1"}) {
        TearDown();
        AppDelegate &app = launch(value);
        // The only values here are null and "1", so a null check is enough.
        const bool enabled = value != nullptr;
        for (const char *name :
             {"VarnelDeleteNote", "VarnelToggleCollapsed", "VarnelClickNoteText", "VarnelPaste"})
            EXPECT_EQ(app.automation()->observedNames().contains(QString::fromLatin1(name)), enabled) << name;
        for (const char *name :
             {"VarnelHideNote", "VarnelRestoreNote", "VarnelConfirmDelete", "VarnelCancelConfirm",
              "VarnelNewNote", "VarnelNextTab", "VarnelPreviousTab"})
            EXPECT_TRUE(app.automation()->observedNames().contains(QString::fromLatin1(name))) << name;
        fake.automation.deliver(QStringLiteral("VarnelDeleteNote"), QStringLiteral("note-20240101-090000"));
        // Deletion by command asks for no confirmation: the single note is gone at once when the
        // command is enabled, and still there when it is not.
        EXPECT_EQ(app.controller()->sheet().cards().size(), enabled ? 0 : 1);
    }
}

TEST(AutomationResize, OnlyAWholeNumberIsAWidth)
{
    struct Case {
        const char *argument;
        std::optional<double> width;
    };
    // The whole text has to be one finite number. Fractions and negative numbers pass through
    // unchanged, as no range is applied at this point, while spaces, units, thousands separators,
    // nan and inf give no width.
    const Case cases[] = {
        {"500", 500},           {"400.6", 400.6},        {"-3", -3},
        {" 500", std::nullopt}, {"500 ", std::nullopt},  {"500px", std::nullopt},
        {"", std::nullopt},     {"abc", std::nullopt},   {"nan", std::nullopt},
        {"inf", std::nullopt},  {"1,000", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelCommands::panelWidth(QString::fromUtf8(c.argument)), c.width) << c.argument;
}

TEST_F(AutomationTest, ResizeToResizesAndStoresTheWidthAndTheReportShowsTheChrome)
{
    AppDelegate &app = launch("1");
    fake.automation.deliver(QStringLiteral("VarnelShow"));
    fake.automation.deliver(QStringLiteral("VarnelResizeTo"), QStringLiteral("500 "));
    EXPECT_EQ(settings().panelSize, 400);
    fake.automation.deliver(QStringLiteral("VarnelResizeTo"), QStringLiteral("500"));
    EXPECT_EQ(app.controller()->panel()->width(), 500);
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(Settings::load().settings.panelSize, 500);

    fake.automation.deliver(QStringLiteral("VarnelReportState"));
    const QStringList lines = report().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("panelSize=500")));
    EXPECT_TRUE(lines.contains(QStringLiteral("gripFrame=16x56@0"))) << report().toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("footerText=%1").arg(app.controller()->chrome().statusText())));
    const QString layout = lines.filter(QStringLiteral("layoutDebug=")).value(0);
    EXPECT_TRUE(layout.startsWith(QStringLiteral("layoutDebug=bar[")) &&
                layout.contains(QStringLiteral("x28] scroll[")))
        << layout.toStdString();
}

TEST_F(AutomationTest, WithoutAutomationResizeToDoesNothing)
{
    launch(nullptr);
    // The argument is one that works in the test above, so it is the missing switch that stops it.
    fake.automation.deliver(QStringLiteral("VarnelResizeTo"), QStringLiteral("500"));
    EXPECT_EQ(settings().panelSize, 400);
}

TEST_F(AutomationTest, ConfirmAndCancelDeletionNeedTheirArgument)
{
    AppDelegate &app = launch(nullptr);
    PanelController &controller = *app.controller();
    const QString id = QStringLiteral("note-20240101-090000");
    fake.automation.deliver(QStringLiteral("VarnelConfirmDelete"));
    // Without an ID the command does not fall back to the current note.
    EXPECT_TRUE(controller.sheet().confirmingNoteIDs().isEmpty());
    fake.automation.deliver(QStringLiteral("VarnelConfirmDelete"), id);
    EXPECT_EQ(controller.sheet().confirmingNoteIDs(), QStringList{id});
    // Nothing else has shown the panel: asking for the confirmation does it, so that the question
    // can be seen.
    EXPECT_TRUE(controller.isShown());
    fake.automation.deliver(QStringLiteral("VarnelCancelConfirm"));
    EXPECT_EQ(controller.sheet().confirmingNoteIDs(), QStringList{id});
    // Any text will do as the argument here; it need not name the note being confirmed.
    fake.automation.deliver(QStringLiteral("VarnelCancelConfirm"), QStringLiteral("anything"));
    EXPECT_TRUE(controller.sheet().confirmingNoteIDs().isEmpty());
    // Cancelling takes back the question and keeps the note.
    EXPECT_EQ(controller.sheet().visibleNoteIDs(), QStringList{id});
}

TEST_F(AutomationTest, SetupOpensAndDrivesTheWizardAndTheReportNamesItsPage)
{
    // Asks for a new report on each call. An empty result means that no wizard is open, while
    // "missing" means that the report has no such line.
    const auto setupStep = [this] {
        fake.automation.deliver(QStringLiteral("VarnelReportState"));
        for (const QString &line : report().split(QLatin1Char('\n'))) {
            // The prefix is 10 characters long, which is what mid(10) cuts off.
            if (line.startsWith(QStringLiteral("setupStep=")))
                return line.mid(10);
        }
        return QStringLiteral("missing");
    };
    AppDelegate &app = launch("1");
    EXPECT_EQ(setupStep(), QString());
    // Only open creates the wizard; next without one does nothing.
    fake.automation.deliver(QStringLiteral("VarnelSetup"), QStringLiteral("next"));
    EXPECT_EQ(app.setupWizard(), nullptr);

    fake.automation.deliver(QStringLiteral("VarnelSetup"), QStringLiteral("open"));
    ASSERT_NE(app.setupWizard(), nullptr);
    const SetupWizard *opened = app.setupWizard();
    fake.automation.deliver(QStringLiteral("VarnelSetup"), QStringLiteral("open"));
    // A second open keeps the running wizard, and with it the page and the answers so far.
    EXPECT_EQ(app.setupWizard(), opened);
    EXPECT_EQ(setupStep(), QStringLiteral("side"));
    fake.automation.deliver(QStringLiteral("VarnelSetup"), QStringLiteral("choose:0"));
    fake.automation.deliver(QStringLiteral("VarnelSetup"), QStringLiteral("next"));
    // Without an argument the command is ignored, so the wizard stays on the page that next has
    // just reached.
    fake.automation.deliver(QStringLiteral("VarnelSetup"));
    EXPECT_EQ(setupStep(), QStringLiteral("hover"));
    EXPECT_EQ(app.setupWizard()->choices().edge, Edge::left);
    fake.automation.deliver(QStringLiteral("VarnelSetup"), QStringLiteral("skip"));
    EXPECT_EQ(setupStep(), QString());
    // Left was chosen in the wizard, but skipping drops the answers before they reach the
    // settings.
    EXPECT_EQ(settings().edge, Edge::right);

    // Part of the extended set.
    TearDown();
    // A second program, as TearDown has ended the one that app refers to; app must not be used
    // from here on.
    AppDelegate &plain = launch(nullptr);
    fake.automation.deliver(QStringLiteral("VarnelSetup"), QStringLiteral("open"));
    EXPECT_EQ(plain.setupWizard(), nullptr);
}
