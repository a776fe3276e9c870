#include "AppDelegateTest.h"
#include "app/SetupWizard.h"
#include "app/settings/HotKeyRecorder.h"
#include "panel/PanelController.h"

#include <QLabel>

using namespace varnel;

// The first run: what makes one, the setup wizard and what its answers (or none) bring.

TEST_F(AppDelegateTest, FirstRunIsAnEmptyFolderWithoutIndex)
{
    struct Case {
        const char *name;
        bool noteFile;
        bool index;
        bool firstRun;
    };
    const Case cases[] = {
        {"empty", false, false, true},
        {"notes without notes.json", true, false, false},
        {"notes.json without notes", false, true, false},
    };
    for (const Case &c : cases) {
        SetUp();
        if (c.noteFile)
            notFirstRun();
        if (c.index)
            writeFile(supportPath(QStringLiteral("notes.json")), "{}");
        EXPECT_EQ(AppDelegate::isFirstRun(Settings::defaultNotesDirectory()), c.firstRun) << c.name;
    }
}

TEST_F(AppDelegateTest, FirstRunSkippedWritesTheWelcomeNoteOnceTurnsOnAutostartAndShowsThePanel)
{
    AppDelegate &app = launch();
    // Nothing happens before the wizard ends.
    ASSERT_NE(app.setupWizard(), nullptr);
    EXPECT_TRUE(app.setupWizard()->isVisible());
    EXPECT_EQ(app.setupWizard()->choices(), SetupChoices{});
    EXPECT_FALSE(app.controller()->isShown());
    EXPECT_TRUE(noteFiles().isEmpty());
    EXPECT_EQ(fake.loginItem.registerCalls, 0);

    app.setupWizard()->skip();
    EXPECT_EQ(app.setupWizard(), nullptr);
    EXPECT_EQ(fake.loginItem.registerCalls, 1);
    EXPECT_TRUE(fake.loginItem.isEnabled());
    ASSERT_EQ(noteFiles().size(), 1);
    const QString text = QString::fromUtf8(readFile(supportPath(noteFiles().first())));
    EXPECT_TRUE(text.startsWith(QStringLiteral("# Welcome to Varnel\n\nControl + Alt + E \u2014")));
    EXPECT_TRUE(text.contains(QDir::cleanPath(Settings::defaultNotesDirectory())));
    EXPECT_TRUE(QFile::exists(supportPath(QStringLiteral("config.json"))));
    EXPECT_TRUE(app.controller()->isShown());
    EXPECT_FALSE(app.welcomePending());

    app.applicationWillTerminate();
    EXPECT_EQ(noteFiles().size(), 1);
}

TEST_F(AppDelegateTest, TheWelcomeNoteSaysHowToBindAShortcutOnlyWhereTheHotKeyIsRefused)
{
    for (const bool taken : {false, true}) {
        SetUp();
        fake.hotKeys.taken.clear();
        if (taken)
            fake.hotKeys.taken.push_back({14, HotKeyChord::controlMask | HotKeyChord::optionMask});
        AppDelegate &app = launch();
        ASSERT_NE(app.setupWizard(), nullptr);
        app.setupWizard()->skip();
        ASSERT_EQ(noteFiles().size(), 1);
        const QString text = QString::fromUtf8(readFile(supportPath(noteFiles().first())));
        EXPECT_EQ(text.contains(QStringLiteral("varnel toggle")), taken) << text.toStdString();
        delegate.reset();
    }
}

TEST_F(AppDelegateTest, LaterRunLeavesAutostartAndThePanelAlone)
{
    notFirstRun();
    AppDelegate &app = launch();
    EXPECT_EQ(fake.loginItem.registerCalls, 0);
    EXPECT_FALSE(app.controller()->isShown());
    EXPECT_EQ(noteFiles().size(), 1);
    EXPECT_TRUE(app.problems().empty());
    EXPECT_EQ(app.statusItem()->toolTip(), QStringLiteral("Varnel"));
}

// Drives the open wizard through its pages with the answers given, by index, and
// finishes it.
static void answer(SetupWizard &wizard, std::initializer_list<int> answers)
{
    for (const int index : answers) {
        wizard.choose(index);
        wizard.next();
    }
    ASSERT_EQ(wizard.step(), SetupStep::done);
    wizard.next();
}

TEST_F(AppDelegateTest, FirstRunFinishedAppliesTheAnswersAndWritesTheWelcomeNoteForThem)
{
    AppDelegate &app = launch();
    ASSERT_NE(app.setupWizard(), nullptr);
    // Left, no hover (so no zone page), not at login, and a new hot key.
    app.setupWizard()->choose(0);
    app.setupWizard()->next();
    emit app.setupWizard()->recorder()->recorded(QStringLiteral("ctrl+opt+k"));
    answer(*app.setupWizard(), {1, 1});

    EXPECT_EQ(app.setupWizard(), nullptr);
    EXPECT_EQ(settings().edge, Edge::left);
    EXPECT_FALSE(settings().hotEdgeEnabled);
    EXPECT_EQ(settings().hotKey, QStringLiteral("ctrl+opt+k"));
    const QByteArray config = readFile(supportPath(QStringLiteral("config.json")));
    EXPECT_TRUE(config.contains("\"edge\" : \"left\"")) << config.toStdString();
    EXPECT_TRUE(config.contains("\"hotEdgeEnabled\" : false")) << config.toStdString();
    // The new key is the one held now.
    EXPECT_TRUE(fake.hotKeys.grabbed.values().contains(FakeGlobalHotKeys::Combo{40, 0x1800}));
    EXPECT_EQ(fake.loginItem.registerCalls, 0);
    EXPECT_FALSE(fake.loginItem.isEnabled());

    ASSERT_EQ(noteFiles().size(), 1);
    const QString text = QString::fromUtf8(readFile(supportPath(noteFiles().first())));
    EXPECT_TRUE(text.startsWith(QStringLiteral("# Welcome to Varnel\n\nControl + Alt + K \u2014")));
    EXPECT_FALSE(text.contains(QStringLiteral("push the cursor")));
    EXPECT_TRUE(app.controller()->isShown());
}

TEST_F(AppDelegateTest, LoginItemFollowsTheAnswerOnlyWhereItDiffers)
{
    struct Case {
        const char *name;
        bool firstRun;
        bool enabledBefore;
        int loginAnswer; // 0 yes, 1 no
        int registerCalls;
        int unregisterCalls;
    };
    const Case cases[] = {
        {"first run, yes, off", true, false, 0, 1, 0},
        {"first run, yes, already on", true, true, 0, 0, 0},
        {"first run, no, already on", true, true, 1, 0, 1},
        {"first run, no, off", true, false, 1, 0, 0},
        {"again, yes, off", false, false, 0, 1, 0},
        {"again, no, on", false, true, 1, 0, 1},
        {"again, yes, on", false, true, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        if (!c.firstRun)
            notFirstRun();
        fake.loginItem = {};
        fake.loginItem.current =
            c.enabledBefore ? LoginItem::Status::Enabled : LoginItem::Status::NotRegistered;
        AppDelegate &app = launch();
        if (!c.firstRun)
            app.showSetupWizard(false);
        ASSERT_NE(app.setupWizard(), nullptr) << c.name;
        // A first run proposes autostart; a later one shows how it is.
        EXPECT_EQ(app.setupWizard()->choices().launchAtLogin, c.firstRun || c.enabledBefore) << c.name;
        answer(*app.setupWizard(), {1, 0, 0, c.loginAnswer});
        EXPECT_EQ(fake.loginItem.registerCalls, c.registerCalls) << c.name;
        EXPECT_EQ(fake.loginItem.unregisterCalls, c.unregisterCalls) << c.name;
        delegate.reset();
    }
}

TEST_F(AppDelegateTest, SetupRunAgainChangesTheSettingsButWritesNoNoteAndShowsNoPanel)
{
    notFirstRun();
    writeFile(supportPath(QStringLiteral("config.json")), R"({"edge" : "left", "hotEdgeSpan" : "top"})");
    AppDelegate &app = launch();
    EXPECT_EQ(app.setupWizard(), nullptr);
    const Command *runSetup = app.controller()->commands().find(QStringLiteral("runSetup"));
    ASSERT_NE(runSetup, nullptr);
    EXPECT_EQ(runSetup->title, QStringLiteral("Run Setup Again\u2026"));
    runSetup->perform();
    ASSERT_NE(app.setupWizard(), nullptr);
    // The wizard starts from the settings in effect.
    EXPECT_EQ(app.setupWizard()->choices().edge, Edge::left);
    EXPECT_EQ(app.setupWizard()->choices().span, QStringLiteral("top"));

    // Asked again while open: the same window comes forward.
    QPointer<SetupWizard> first = app.setupWizard();
    runSetup->perform();
    EXPECT_EQ(app.setupWizard(), first.data());

    answer(*app.setupWizard(), {1, 0, 3, 1});
    EXPECT_EQ(settings().edge, Edge::right);
    EXPECT_EQ(settings().hotEdgeSpan, QStringLiteral("ends"));
    EXPECT_EQ(noteFiles().size(), 1);
    EXPECT_FALSE(app.controller()->isShown());
    EXPECT_EQ(fake.loginItem.registerCalls + fake.loginItem.unregisterCalls, 0);

    // Closed early, a later run changes nothing.
    runSetup->perform();
    app.setupWizard()->choose(0);
    app.setupWizard()->close();
    EXPECT_EQ(app.setupWizard(), nullptr);
    EXPECT_EQ(settings().edge, Edge::right);
    EXPECT_FALSE(app.controller()->isShown());
}

TEST_F(AppDelegateTest, QuittingWithTheFirstRunWizardOpenWritesTheWelcomeNoteOnce)
{
    AppDelegate &app = launch();
    ASSERT_NE(app.setupWizard(), nullptr);
    app.applicationWillTerminate();
    EXPECT_EQ(noteFiles().size(), 1);
    // The wizard closed after that finds the note written.
    app.setupWizard()->skip();
    EXPECT_EQ(noteFiles().size(), 1);
}

// A logout or SIGTERM quits the application, which closes every window, the wizard's
// too: that is no answer, so nothing that needs the user's consent follows from it.
TEST_F(AppDelegateTest, QuittingClosesTheFirstRunWizardWithoutTurningOnAutostart)
{
    // The quit goes no further than the delegate: quitting for real would end every event
    // loop of the tests that follow. What it then does is closing every window.
    struct Swallow : QObject {
        bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Quit; }
    } swallow;
    qApp->installEventFilter(&swallow);
    AppDelegate &app = launch();
    ASSERT_NE(app.setupWizard(), nullptr);
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    qApp->removeEventFilter(&swallow);
    app.setupWizard()->close();
    EXPECT_EQ(app.setupWizard(), nullptr);
    EXPECT_EQ(fake.loginItem.registerCalls, 0);
    EXPECT_FALSE(fake.loginItem.isEnabled());
    EXPECT_FALSE(app.controller()->isShown());
    // What needs no consent still comes: the welcome note, once.
    app.applicationWillTerminate();
    EXPECT_EQ(noteFiles().size(), 1);
}

// Killed while the wizard is open (a crash, the power, a logout that does not wait), the
// program leaves the folder as a first run found it.
TEST_F(AppDelegateTest, AFirstRunThatDidNotFinishIsAFirstRunAgain)
{
    AppDelegate &app = launch();
    ASSERT_NE(app.setupWizard(), nullptr);
    app.setupWizard()->next();
    app.controller()->show(false);
    app.controller()->hide();
    EXPECT_FALSE(QFile::exists(supportPath(QStringLiteral("notes.json"))));
    EXPECT_TRUE(AppDelegate::isFirstRun(Settings::defaultNotesDirectory()));
}

TEST_F(AppDelegateTest, MalformedConfigTakesNoAnswersButTheLoginItemAndTheNoteStillCome)
{
    writeFile(supportPath(QStringLiteral("config.json")), "{ not json");
    AppDelegate &app = launch();
    ASSERT_NE(app.setupWizard(), nullptr);
    // The last page says, before the user finishes, that the answers will not be kept.
    auto *problem = app.setupWizard()->findChild<QLabel *>(QStringLiteral("setupStoreProblem"));
    ASSERT_NE(problem, nullptr);
    for (int page = 0; page < 4; ++page) {
        EXPECT_TRUE(problem->isHidden()) << page;
        app.setupWizard()->next();
    }
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains(QStringLiteral("cannot be saved"))) << problem->text().toStdString();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("line 1, column "))) << problem->text().toStdString();
    while (app.setupWizard()->step() != SetupStep::side)
        app.setupWizard()->back();
    answer(*app.setupWizard(), {0, 0, 0, 0});
    EXPECT_EQ(settings().edge, Edge::right);
    EXPECT_EQ(readFile(supportPath(QStringLiteral("config.json"))), QByteArray("{ not json"));
    EXPECT_TRUE(fake.loginItem.isEnabled());
    EXPECT_EQ(noteFiles().size(), 1);
}

TEST_F(AppDelegateTest, TheRecorderOfTheWizardPausesTheHotKeysUntilTheWizardEnds)
{
    notFirstRun();
    AppDelegate &app = launch();
    app.showSetupWizard(false);
    app.setupWizard()->next();
    app.setupWizard()->recorder()->start();
    EXPECT_EQ(center.pauseCount(), 1);
    app.setupWizard()->skip();
    EXPECT_EQ(center.pauseCount(), 0);
}
