#include "AppDelegateTest.h"

#include "app/SetupWizard.h"
#include "app/settings/HotKeyRecorder.h"
#include "app/settings/SettingsWindow.h"
#include "panel/CommandTable.h"
#include "panel/PanelController.h"
#include "views/CommandPalette.h"
#include "views/PaletteWindow.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTest>
#include <functional>

using namespace varnel;

// The running shell: Settings, the hot keys, config.json, the login item, the tray item.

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
    // This is the pair that the default hot key, ctrl+opt+e, registers. It must be marked as taken
    // before launch(), since registration happens there.
    fake.hotKeys.taken = {{14, 0x1800}};
    AppDelegate &app = launch();
    ASSERT_EQ(app.problems().count(Problem::hotKey), 1u);
    const QString title = QStringLiteral("The Control + Alt + E hotkey is unavailable");
    EXPECT_EQ(app.problems().at(Problem::hotKey).title, title);
    EXPECT_EQ(app.statusItem()->toolTip(), title);

    app.rebuildStatusMenu();
    // Guards the indexed reads below. A problem comes first in the menu and a separator sets it
    // apart from the rest.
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
    // The same key with 0x1A00 is the combination that toggles the pin. Here it is taken while the
    // main one is free, and losing it alone does not count as a problem.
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
    // Each press of this second combination flips the pinned setting, and the panel stays shown
    // both times.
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
    // The reason for the failure stands before the blank line, so a detail starting with a line
    // break would mean that the reason is empty.
    EXPECT_FALSE(report.detail.startsWith(QStringLiteral("\n")));
    EXPECT_EQ(settings(), Settings::defaults());

    // Pinning while the file is broken holds in memory only.
    app.controller()->togglePin();
    EXPECT_TRUE(settings().pinned);
    // The file is still broken, so reloading falls back to the defaults. That loses the pin held
    // in memory and keeps the problem, and the file must come out byte for byte the same.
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
    // Opening a folder as a file fails for every user, while taking away permissions would not
    // stop a test run as root.
    QDir().mkpath(Settings::configPath()); // a folder where the file should be
    AppDelegate &app = launch();
    ASSERT_EQ(app.problems().count(Problem::config), 1u);
    EXPECT_TRUE(
        app.problems().at(Problem::config).detail.contains(QStringLiteral("Once it can be read again")));
    // openConfig writes a file when none exists. Here something is in its place that can't be
    // read, which must not be taken for a missing file.
    app.openConfig();
    EXPECT_TRUE(QFileInfo(Settings::configPath()).isDir());
}

TEST_F(AppDelegateTest, ReloadRegistersTheHotKeyAgainOnlyWhenTheKeyChanged)
{
    notFirstRun();
    AppDelegate &app = launch();
    // Counting starts after launch, so the registrations made there are left out.
    const int calls = fake.hotKeys.registerCalls;

    app.reloadConfiguration(); // the file written at launch: nothing changed
    EXPECT_EQ(fake.hotKeys.registerCalls, calls);

    // Another spelling of the combination already held. The setting takes over the new text, but
    // the registration is compared by key and left alone.
    writeFile(Settings::configPath(), R"({"hotKey" : "ALT-CTRL-E"})");
    app.reloadConfiguration();
    EXPECT_EQ(settings().hotKey, QStringLiteral("ALT-CTRL-E"));
    EXPECT_EQ(fake.hotKeys.registerCalls, calls);

    writeFile(Settings::configPath(), R"({"hotKey" : "ctrl+opt+k"})");
    app.reloadConfiguration();
    // Two registrations, one for the combination that toggles the panel and one for its pin
    // variant.
    EXPECT_EQ(fake.hotKeys.registerCalls, calls + 2);
    EXPECT_TRUE(fake.hotKeys.press(40, 0x1800));
    // The old key must have been released, or both would now work.
    EXPECT_FALSE(fake.hotKeys.press(14, 0x1800));
}

TEST_F(AppDelegateTest, LoginItemFailureIsAProblemUntilAToggleSucceeds)
{
    notFirstRun();
    AppDelegate &app = launch();
    // The fake keeps failing until this is reset.
    fake.loginItem.failure = Error{QStringLiteral("Read-only file system")};
    app.toggleLaunchAtLogin();
    ASSERT_EQ(app.problems().count(Problem::launchAtLogin), 1u);
    EXPECT_EQ(app.problems().at(Problem::launchAtLogin).title,
              QStringLiteral("Could not change the login item"));
    EXPECT_EQ(app.statusItem()->toolTip(), QStringLiteral("Could not change the login item"));
    EXPECT_FALSE(app.launchAtLoginEnabled());

    fake.loginItem.failure.reset();
    // The failed attempt left the item off, so this toggle turns it on, and its success is what
    // clears the problem.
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
    // Launching has already written the file, so it is removed to get the missing case.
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
    // The first name is that of a real problem which is not present now, the second is no problem
    // at all; neither may open a box.
    app.explainProblem(QStringLiteral("hotKey"));
    app.explainProblem(QStringLiteral("nonsense"));
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox *>(widget), nullptr);

    fake.loginItem.failure = Error{QStringLiteral("No")};
    app.toggleLaunchAtLogin();
    app.explainProblem(QStringLiteral("launchAtLogin"));
    QMessageBox *alert = nullptr;
    // explainProblem returns while its box is still open and does not hand it back, so the box is
    // looked up among the top-level widgets.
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
    // Sorted so that the check does not depend on the order in which the box lists its buttons.
    buttonTitles.sort();
    EXPECT_EQ(buttonTitles, (QStringList{QStringLiteral("OK"), QStringLiteral("Open config.json")}));
    ASSERT_NE(openButton, nullptr);
    openButton->click();
    // Comparing the whole list shows that the click opened the config once and nothing else.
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
