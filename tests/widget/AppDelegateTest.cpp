#include "app/AppDelegate.h"

#include "app/HotKeyCenter.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "panel/PanelController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// The widget tests share one support folder per process (see main.cpp); each test
// starts from an empty one and the default settings.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

TEST_F(AppDelegateTest, FirstRunWritesTheWelcomeNoteOnceTurnsOnAutostartAndShowsThePanel)
{
    AppDelegate &app = launch();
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
