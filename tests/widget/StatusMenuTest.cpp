#include "app/StatusMenu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

StatusMenu::State baseState()
{
    StatusMenu::State state;
    state.hotKeyDisplay = QStringLiteral("Ctrl+Alt+E");
    state.versionDisplay = QStringLiteral("1.4 (37)");
    return state;
}

QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (QAction *action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

QAction *item(const QMenu &menu, StatusMenu::Command command)
{
    for (QAction *action : menu.actions()) {
        if (action->objectName() == StatusMenu::itemName(command))
            return action;
    }
    return nullptr;
}

} // namespace

TEST(StatusMenu, WithoutProblemsStartsWithShowNotesAndListsEveryCommand)
{
    QMenu menu;
    StatusMenu::fill(menu, baseState(), [](StatusMenu::Command, const QString &) {});
    const QStringList expected{
        QStringLiteral("Show Notes    Ctrl+Alt+E"),
        QStringLiteral("Keep Panel Open"),
        QStringLiteral("-"),
        QStringLiteral("New Note"),
        QStringLiteral("-"),
        QStringLiteral("Open Notes Folder"),
        QStringLiteral("Settings\u2026"),
        QStringLiteral("Run Setup Again\u2026"),
        QStringLiteral("Edit config.json\u2026"),
        QStringLiteral("Reload Configuration"),
        QStringLiteral("Open at Login"),
        QStringLiteral("-"),
        QStringLiteral("Varnel 1.4 (37)"),
        QStringLiteral("Check for Updates\u2026"),
        QStringLiteral("Quit Varnel"),
    };
    EXPECT_EQ(titles(menu), expected);
}

TEST(StatusMenu, ProblemsHeadTheMenuWithASeparator)
{
    StatusMenu::State state = baseState();
    state.problems = {{Problem::config, QStringLiteral("config.json could not be read")},
                      {Problem::hotKey, QStringLiteral("The Control + Alt + E hotkey is unavailable")}};
    QMenu menu;
    QStringList chosen;
    StatusMenu::fill(menu, state, [&](StatusMenu::Command command, const QString &problem) {
        EXPECT_EQ(command, StatusMenu::Command::explainProblem);
        chosen << problem;
    });
    const QStringList all = titles(menu);
    ASSERT_GE(all.size(), 4);
    EXPECT_EQ(all[0], QStringLiteral("\u26A0\uFE0E  config.json could not be read\u2026"));
    EXPECT_EQ(all[1], QStringLiteral("\u26A0\uFE0E  The Control + Alt + E hotkey is unavailable\u2026"));
    EXPECT_EQ(all[2], QStringLiteral("-"));
    EXPECT_EQ(all[3], QStringLiteral("Show Notes    Ctrl+Alt+E"));

    menu.actions()[1]->trigger();
    menu.actions()[0]->trigger();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("hotKey"), QStringLiteral("config")}));
}

TEST(StatusMenu, CheckMarksFollowTheState)
{
    for (const bool on : {false, true}) {
        StatusMenu::State state = baseState();
        state.pinned = on;
        state.launchAtLogin = !on;
        QMenu menu;
        StatusMenu::fill(menu, state, [](StatusMenu::Command, const QString &) {});
        EXPECT_EQ(item(menu, StatusMenu::Command::togglePin)->isChecked(), on);
        EXPECT_EQ(item(menu, StatusMenu::Command::toggleLaunchAtLogin)->isChecked(), !on);
        EXPECT_EQ(item(menu, StatusMenu::Command::togglePin)->toolTip(),
                  QStringLiteral("Stops the panel hiding when you click another app"));
    }
}

TEST(StatusMenu, CommandsWithoutTheirWindowAreShownDisabled)
{
    QMenu menu;
    StatusMenu::fill(menu, baseState(), [](StatusMenu::Command, const QString &) {});
    EXPECT_FALSE(item(menu, StatusMenu::Command::newNote)->isEnabled());
    EXPECT_FALSE(item(menu, StatusMenu::Command::showPreferences)->isEnabled());
    EXPECT_FALSE(item(menu, StatusMenu::Command::runSetup)->isEnabled());
    EXPECT_TRUE(item(menu, StatusMenu::Command::openConfig)->isEnabled());

    QAction *version = menu.actions()[12];
    EXPECT_EQ(version->text(), QStringLiteral("Varnel 1.4 (37)"));
    EXPECT_FALSE(version->isEnabled());
}

TEST(StatusMenu, EachItemRunsItsCommandAndRefillingReplacesTheItems)
{
    QMenu menu;
    std::vector<StatusMenu::Command> ran;
    const auto handler = [&](StatusMenu::Command command, const QString &) { ran.push_back(command); };
    StatusMenu::fill(menu, baseState(), handler);
    const qsizetype count = menu.actions().size();
    StatusMenu::fill(menu, baseState(), handler);
    EXPECT_EQ(menu.actions().size(), count);

    for (auto command : {StatusMenu::Command::toggle, StatusMenu::Command::reloadConfiguration,
                         StatusMenu::Command::quit, StatusMenu::Command::checkForUpdates})
        item(menu, command)->trigger();
    EXPECT_EQ(ran, (std::vector{StatusMenu::Command::toggle, StatusMenu::Command::reloadConfiguration,
                                StatusMenu::Command::quit, StatusMenu::Command::checkForUpdates}));
    EXPECT_EQ(item(menu, StatusMenu::Command::quit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(item(menu, StatusMenu::Command::newNote)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}
