#include "app/AppDelegate.h"

#include "TextsRead.h"
#include "app/HotKeyCenter.h"
#include "app/SetupWizard.h"
#include "app/settings/HotKeyRecorder.h"
#include "app/settings/SettingsWindow.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/CommandTable.h"
#include "panel/PanelController.h"
#include "views/CommandPalette.h"
#include "views/PaletteWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// The widget tests share one support folder per process (see main.cpp); each test
// starts from an empty one and the default settings.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What an earlier case handed to the writer lands before the folder starts over.
        WriteQueue::shared().settle();
        QDir support(Settings::defaultNotesDirectory());
        support.removeRecursively();
        QDir().mkpath(support.path());
        setSettings(Settings::defaults());
        qunsetenv("VARNEL_AUTOMATION");
    }

    void TearDown() override
    {
        delegate.reset();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget))
                delete widget;
        }
    }

    static QString supportPath(const QString &name)
    {
        return QDir(Settings::defaultNotesDirectory()).filePath(name);
    }

    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A folder that already holds a note is not a first run.
    static void notFirstRun()
    {
        writeFile(supportPath(QStringLiteral("note-20240101-090000.md")), "# Old\n");
    }

    AppDelegate &launch()
    {
        delegate = std::make_unique<AppDelegate>(fake.platform(), center);
        delegate->applicationDidFinishLaunching();
        EXPECT_TRUE(textsRead(delegate->controller()));
        return *delegate;
    }

    static QStringList noteFiles()
    {
        return QDir(Settings::defaultNotesDirectory()).entryList({QStringLiteral("*.md")}, QDir::Files);
    }

    FakePlatform fake;
    HotKeyCenter center{fake.hotKeys};
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace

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

// Ctrl+, reaches Settings from every window that has no use for the key.
TEST_F(AppDelegateTest, CtrlCommaOpensSettingsFromThePaletteAndTheWizard)
{
    AppDelegate &app = launch();
    ASSERT_NE(app.setupWizard(), nullptr);
    auto pressCtrlComma = [](QWidget *target) {
        ASSERT_TRUE(target);
        QTest::keyClick(target, Qt::Key_Comma, Qt::ControlModifier);
        QApplication::processEvents();
    };
    auto closeSettings = [&app] {
        if (app.preferences())
            app.preferences()->close();
    };

    // The wizard's first page, then the recorder's page while it does not listen.
    pressCtrlComma(app.setupWizard()->focusWidget() ? app.setupWizard()->focusWidget() : app.setupWizard());
    EXPECT_TRUE(app.preferencesOpen());
    closeSettings();
    app.setupWizard()->next();
    pressCtrlComma(app.setupWizard()->recorder());
    EXPECT_TRUE(app.preferencesOpen());
    closeSettings();
    // A listening recorder takes the key as a hot key.
    app.setupWizard()->recorder()->start();
    pressCtrlComma(app.setupWizard()->recorder());
    EXPECT_FALSE(app.preferencesOpen());
    app.setupWizard()->recorder()->stop();
    app.setupWizard()->skip();
    ASSERT_TRUE(app.controller()->isShown());

    app.controller()->togglePalette();
    ASSERT_TRUE(app.controller()->isPaletteOpen());
    pressCtrlComma(app.controller()->palette().field());
    EXPECT_TRUE(app.preferencesOpen());
}

TEST_F(AppDelegateTest, RefusedHotKeyIsAProblemFromTheStart)
{
    notFirstRun();
    fake.hotKeys.taken = {{14, 0x1800}};
    AppDelegate &app = launch();
    ASSERT_EQ(app.problems().count(Problem::hotKey), 1u);
    const QString title = QStringLiteral("The Control + Alt + E hotkey is unavailable");
    EXPECT_EQ(app.problems().at(Problem::hotKey).title, title);
    EXPECT_EQ(app.statusItem()->toolTip(), title);

    app.rebuildStatusMenu();
    ASSERT_GE(app.statusMenu()->actions().size(), 3);
    EXPECT_EQ(app.statusMenu()->actions()[0]->text(),
              QStringLiteral("\u26A0\uFE0E  ") + title + QChar(0x2026));
    EXPECT_TRUE(app.statusMenu()->actions()[1]->isSeparator());

    // A key that works clears the problem and the attention state.
    writeFile(Settings::configPath(), R"({"hotKey" : "ctrl+opt+f"})");
    app.reloadConfiguration();
    EXPECT_TRUE(app.problems().empty());
    EXPECT_EQ(app.statusItem()->toolTip(), QString());
}

TEST_F(AppDelegateTest, RefusedShiftVariantIsNotReported)
{
    notFirstRun();
    fake.hotKeys.taken = {{14, 0x1A00}};
    EXPECT_TRUE(launch().problems().empty());
}

// Where the desktop decides after registration (the portal), its word is what counts:
// a key left unbound, also only the Shift variant, is the hot-key problem with the
// advice to assign it there; a key the desktop changed is the one the menu shows.
TEST_F(AppDelegateTest, TheDesktopsWordOnTheHotKeysMakesTheProblemAndTheKeyInUse)
{
    using Binding = GlobalHotKeys::Binding;
    notFirstRun();
    AppDelegate &app = launch();
    const auto toggleItemText = [&app] {
        app.rebuildStatusMenu();
        for (QAction *action : app.statusMenu()->actions())
            if (action->text().startsWith(QStringLiteral("Show")))
                return action->text();
        return QString();
    };
    EXPECT_TRUE(toggleItemText().contains(QStringLiteral("Ctrl+Alt+E")));

    ASSERT_TRUE(fake.hotKeys.desktopBinds(14, 0x1800, {Binding::Kind::missing, {}}));
    ASSERT_TRUE(fake.hotKeys.desktopBinds(14, 0x1A00, {Binding::Kind::missing, {}}));
    ASSERT_EQ(app.problems().count(Problem::hotKey), 1u);
    EXPECT_EQ(app.problems().at(Problem::hotKey).title,
              QStringLiteral("The Control + Alt + E hotkey is unavailable"));
    EXPECT_TRUE(
        app.problems().at(Problem::hotKey).detail.contains(QStringLiteral("desktop's shortcut settings")));
    EXPECT_EQ(app.statusItem()->toolTip(), QStringLiteral("The Control + Alt + E hotkey is unavailable"));

    // The user gives the toggle a key of their own in the desktop's settings.
    ASSERT_TRUE(fake.hotKeys.desktopBinds(14, 0x1800, {Binding::Kind::changed, QStringLiteral("Meta+N")}));
    ASSERT_EQ(app.problems().count(Problem::hotKey), 1u);
    EXPECT_EQ(app.problems().at(Problem::hotKey).title,
              QStringLiteral("The Control + Alt + Shift + E hotkey is unavailable"));
    EXPECT_EQ(app.hotKeyInUse(), QStringLiteral("Meta+N"));
    EXPECT_TRUE(toggleItemText().contains(QStringLiteral("Meta+N")));
    ASSERT_TRUE(fake.hotKeys.desktopBinds(14, 0x1A00, {}));
    EXPECT_TRUE(app.problems().empty());
    EXPECT_EQ(app.statusItem()->toolTip(), QString());
    EXPECT_TRUE(fake.hotKeys.press(14, 0x1800));
    EXPECT_TRUE(app.controller()->isShown());

    // Another hot key starts afresh.
    writeFile(Settings::configPath(), R"({"hotKey" : "ctrl+opt+k"})");
    app.reloadConfiguration();
    EXPECT_EQ(app.hotKeyInUse(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_FALSE(fake.hotKeys.desktopBinds(14, 0x1800, {Binding::Kind::missing, {}}));
    EXPECT_TRUE(app.problems().empty());
}

TEST_F(AppDelegateTest, HotKeysToggleAndPinThePanel)
{
    notFirstRun();
    AppDelegate &app = launch();
    ASSERT_TRUE(fake.hotKeys.press(14, 0x1800));
    EXPECT_TRUE(app.controller()->isShown());
    ASSERT_TRUE(fake.hotKeys.press(14, 0x1A00));
    EXPECT_TRUE(settings().pinned);
    EXPECT_TRUE(app.controller()->isShown());
    ASSERT_TRUE(fake.hotKeys.press(14, 0x1A00));
    EXPECT_FALSE(settings().pinned);
    EXPECT_TRUE(app.controller()->isShown());
}

TEST_F(AppDelegateTest, MalformedConfigIsReportedLeftUntouchedAndClearedByAFixedReload)
{
    notFirstRun();
    const QByteArray broken = "{ \"edge\" : \"left\", ";
    writeFile(Settings::configPath(), broken);
    AppDelegate &app = launch();

    ASSERT_EQ(app.problems().count(Problem::config), 1u);
    const ProblemReport &report = app.problems().at(Problem::config);
    EXPECT_EQ(report.title, QStringLiteral("config.json could not be read"));
    EXPECT_TRUE(
        report.detail.endsWith(QStringLiteral("\n\nDefault settings are in use. Your file has not been "
                                              "changed, so you can fix the syntax and choose Reload "
                                              "Configuration.")));
    EXPECT_FALSE(report.detail.startsWith(QStringLiteral("\n")));
    EXPECT_EQ(settings(), Settings::defaults());

    // Pinning while the file is broken holds in memory only.
    app.controller()->togglePin();
    EXPECT_TRUE(settings().pinned);
    app.reloadConfiguration();
    EXPECT_EQ(readFile(Settings::configPath()), broken);
    EXPECT_EQ(app.problems().count(Problem::config), 1u);
    EXPECT_FALSE(settings().pinned);

    writeFile(Settings::configPath(), R"({"edge" : "left"})");
    app.reloadConfiguration();
    EXPECT_TRUE(app.problems().empty());
    EXPECT_EQ(settings().edge, Edge::left);
}

TEST_F(AppDelegateTest, UnreadableConfigIsReportedAndNeverReplaced)
{
    notFirstRun();
    QDir().mkpath(Settings::configPath()); // a folder where the file should be
    AppDelegate &app = launch();
    ASSERT_EQ(app.problems().count(Problem::config), 1u);
    EXPECT_TRUE(
        app.problems().at(Problem::config).detail.contains(QStringLiteral("Once it can be read again")));
    app.openConfig();
    EXPECT_TRUE(QFileInfo(Settings::configPath()).isDir());
}

TEST_F(AppDelegateTest, ReloadRegistersTheHotKeyAgainOnlyWhenTheKeyChanged)
{
    notFirstRun();
    AppDelegate &app = launch();
    const int calls = fake.hotKeys.registerCalls;

    app.reloadConfiguration(); // the file written at launch: nothing changed
    EXPECT_EQ(fake.hotKeys.registerCalls, calls);

    writeFile(Settings::configPath(), R"({"hotKey" : "ALT-CTRL-E"})");
    app.reloadConfiguration();
    EXPECT_EQ(settings().hotKey, QStringLiteral("ALT-CTRL-E"));
    EXPECT_EQ(fake.hotKeys.registerCalls, calls);

    writeFile(Settings::configPath(), R"({"hotKey" : "ctrl+opt+k"})");
    app.reloadConfiguration();
    EXPECT_EQ(fake.hotKeys.registerCalls, calls + 2);
    EXPECT_TRUE(fake.hotKeys.press(40, 0x1800));
    EXPECT_FALSE(fake.hotKeys.press(14, 0x1800));
}

TEST_F(AppDelegateTest, LoginItemFailureIsAProblemUntilAToggleSucceeds)
{
    notFirstRun();
    AppDelegate &app = launch();
    fake.loginItem.failure = Error{QStringLiteral("Read-only file system")};
    app.toggleLaunchAtLogin();
    ASSERT_EQ(app.problems().count(Problem::launchAtLogin), 1u);
    EXPECT_EQ(app.problems().at(Problem::launchAtLogin).title,
              QStringLiteral("Could not change the login item"));
    EXPECT_EQ(app.statusItem()->toolTip(), QStringLiteral("Could not change the login item"));
    EXPECT_FALSE(app.launchAtLoginEnabled());

    fake.loginItem.failure.reset();
    app.toggleLaunchAtLogin();
    EXPECT_TRUE(app.problems().empty());
    EXPECT_TRUE(app.launchAtLoginEnabled());
    app.toggleLaunchAtLogin();
    EXPECT_FALSE(app.launchAtLoginEnabled());
}

TEST_F(AppDelegateTest, OpenConfigWritesAMissingFileFirst)
{
    notFirstRun();
    AppDelegate &app = launch();
    QFile::remove(Settings::configPath());
    app.openConfig();
    EXPECT_TRUE(QFile::exists(Settings::configPath()));
    EXPECT_EQ(fake.workspace.opened, QStringList{Settings::configPath()});
    app.openFolder();
    EXPECT_EQ(fake.workspace.opened.last(), settings().resolvedNotesDirectory());
}

// With no application for the file or the folder, the menu item must not do nothing.
TEST_F(AppDelegateTest, AnAlertSaysSoWhenNothingCouldOpenTheFileOrFolder)
{
    notFirstRun();
    AppDelegate &app = launch();
    const auto alerts = [] {
        QList<QMessageBox *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("openFailedAlert") && widget->isVisible())
                found << qobject_cast<QMessageBox *>(widget);
        }
        return found;
    };
    app.openConfig();
    EXPECT_TRUE(alerts().isEmpty());

    fake.workspace.opens = false;
    struct Case {
        std::function<void()> open;
        QString name;
        QString path;
    };
    const Case cases[] = {
        {[&app] { app.openConfig(); }, QStringLiteral("config.json"), Settings::configPath()},
        {[&app] { app.openFolder(); }, QFileInfo(settings().resolvedNotesDirectory()).fileName(),
         settings().resolvedNotesDirectory()},
    };
    for (const Case &c : cases) {
        c.open();
        // The desktop answers later; the menu never waits for it.
        EXPECT_TRUE(alerts().isEmpty()) << c.name.toStdString();
        QApplication::processEvents();
        const QList<QMessageBox *> shown = alerts();
        ASSERT_EQ(shown.size(), 1) << c.name.toStdString();
        EXPECT_EQ(shown[0]->text(), QStringLiteral("Nothing could open \u201C%1\u201D").arg(c.name));
        EXPECT_TRUE(shown[0]->informativeText().contains(QDir::toNativeSeparators(c.path)))
            << shown[0]->informativeText().toStdString();
        delete shown[0];
    }
}

TEST_F(AppDelegateTest, ExplainingAProblemThatIsGoneDoesNothing)
{
    notFirstRun();
    AppDelegate &app = launch();
    app.explainProblem(QStringLiteral("hotKey"));
    app.explainProblem(QStringLiteral("nonsense"));
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox *>(widget), nullptr);

    fake.loginItem.failure = Error{QStringLiteral("No")};
    app.toggleLaunchAtLogin();
    app.explainProblem(QStringLiteral("launchAtLogin"));
    QMessageBox *alert = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            alert = box;
    }
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Could not change the login item"));
    QStringList buttonTitles;
    QAbstractButton *openButton = nullptr;
    for (QAbstractButton *button : alert->buttons()) {
        buttonTitles << button->text();
        if (button->text() == QStringLiteral("Open config.json"))
            openButton = button;
    }
    buttonTitles.sort();
    EXPECT_EQ(buttonTitles, (QStringList{QStringLiteral("OK"), QStringLiteral("Open config.json")}));
    ASSERT_NE(openButton, nullptr);
    openButton->click();
    EXPECT_EQ(fake.workspace.opened, QStringList{Settings::configPath()});
}

// Qt's embedded tray icon takes a press soon after the last one for a double click.
TEST_F(AppDelegateTest, AQuickSecondClickOnTheTrayIconStillActs)
{
    notFirstRun();
    AppDelegate &app = launch();
    ASSERT_FALSE(app.controller()->isShown());
    emit app.statusItem()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(app.controller()->isShown());

    // A right one opens the menu; a widget of another name keeps its double clicks.
    QWidget icon;
    icon.setObjectName(QStringLiteral("QSystemTrayIconSys"));
    QWidget other;
    for (QWidget *widget : {&other, &icon}) {
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(40, 30), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &twice);
        QApplication::processEvents();
        EXPECT_EQ(app.statusMenu()->isVisible(), widget == &icon) << widget->objectName().toStdString();
    }
    app.statusMenu()->hide();
}
