/*
 * Checks what StatusMenu::fill puts into a QMenu for a given state and command table, and what
 * choosing an item does. The fixture launches the program, copies its registered commands and
 * swaps each action for one that appends to a list. A test then adjusts a plain base state, fills
 * a menu, and inspects it through titles or by looking items up by object name. Triggering items
 * and reading the list shows which commands ran, in what order and with which argument.
 */
#include "app/StatusMenu.h"

#include "LaunchedProgram.h"
#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "panel/CommandTable.h"
#include "panel/PanelController.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// The menu over the commands the program registers at launch, their actions replaced by
// a record of what ran ("id" or "id:argument"), so that no item really quits or opens a
// window here.
class StatusMenuTest : public LaunchedProgram {
protected:
    void SetUp() override
    {
        LaunchedProgram::SetUp();
        // commands() reads the table through the delegate's controller, so the launch has to
        // precede any test body.
        launch(nullptr);
    }

    // The program's commands; those named in `disabled` cannot be chosen.
    CommandTable commands(const QStringList &disabled = {})
    {
        CommandTable table;
        for (Command command : delegate->controller()->commands().commands()) {
            // The id is copied into the lambda because the command itself is moved into the table
            // below. An argument "hotKey" given to "explainProblem" is recorded as
            // "explainProblem:hotKey", an empty one leaves just the id.
            command.run = [this, id = command.id](const QString &argument) {
                ran << (argument.isEmpty() ? id : id + QLatin1Char(':') + argument);
            };
            if (disabled.contains(command.id))
                command.enabled = [] { return false; };
            EXPECT_TRUE(table.add(std::move(command)));
        }
        return table;
    }

    QStringList ran;
};

StatusMenu::State baseState()
{
    StatusMenu::State state;
    state.hotKeyDisplay = QStringLiteral("Ctrl+Alt+E");
    state.versionDisplay = QStringLiteral("1.4 (37)");
    return state;
}

// Separators become "-", so one list comparison covers the texts, the order and the grouping.
QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (QAction *action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// Finds an item by its object name, which stays the same when the visible text changes. Gives null
// when no item carries the name.
QAction *item(const QMenu &menu, const char *command)
{
    for (QAction *action : menu.actions()) {
        if (action->objectName() == StatusMenu::itemName(QString::fromLatin1(command)))
            return action;
    }
    return nullptr;
}

} // namespace

TEST_F(StatusMenuTest, WithoutProblemsStartsWithShowNotesAndListsEveryCommand)
{
    QMenu menu;
    StatusMenu::fill(menu, baseState(), commands());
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

TEST_F(StatusMenuTest, ProblemsHeadTheMenuWithASeparator)
{
    StatusMenu::State state = baseState();
    // The expected texts below show what fill adds to each description: a warning sign with two
    // spaces in front and an ellipsis behind.
    state.problems = {{Problem::config, QStringLiteral("config.json could not be read")},
                      {Problem::hotKey, QStringLiteral("The Control + Alt + E hotkey is unavailable")}};
    QMenu menu;
    StatusMenu::fill(menu, state, commands());
    const QStringList all = titles(menu);
    // Two problems, a separator and the first ordinary item make four entries; stopping here keeps
    // the indexing below in range.
    ASSERT_GE(all.size(), 4);
    EXPECT_EQ(all[0], QStringLiteral("\u26A0\uFE0E  config.json could not be read\u2026"));
    EXPECT_EQ(all[1], QStringLiteral("\u26A0\uFE0E  The Control + Alt + E hotkey is unavailable\u2026"));
    EXPECT_EQ(all[2], QStringLiteral("-"));
    EXPECT_EQ(all[3], QStringLiteral("Show Notes    Ctrl+Alt+E"));

    // Triggered bottom first, so the record shows that each item carries its own problem. The
    // table passed to fill was a temporary and is gone by now, so the items must not depend on it.
    menu.actions()[1]->trigger();
    menu.actions()[0]->trigger();
    EXPECT_EQ(
        ran, (QStringList{QStringLiteral("explainProblem:hotKey"), QStringLiteral("explainProblem:config")}));
}

TEST_F(StatusMenuTest, CheckMarksFollowTheState)
{
    for (const bool on : {false, true}) {
        StatusMenu::State state = baseState();
        state.pinned = on;
        // The two flags are always opposite, so an item that followed the wrong one would fail in
        // both rounds.
        state.launchAtLogin = !on;
        QMenu menu;
        StatusMenu::fill(menu, state, commands());
        EXPECT_EQ(item(menu, "togglePin")->isChecked(), on);
        EXPECT_EQ(item(menu, "toggleLaunchAtLogin")->isChecked(), !on);
        EXPECT_EQ(item(menu, "togglePin")->toolTip(),
                  QStringLiteral("Stops the panel hiding when you click another app"));
    }
}

TEST_F(StatusMenuTest, CommandsWithoutTheirWindowAreShownDisabled)
{
    QMenu menu;
    StatusMenu::fill(menu, baseState(), commands({QStringLiteral("newNote")}));
    EXPECT_FALSE(item(menu, "newNote")->isEnabled());
    EXPECT_TRUE(item(menu, "runSetup")->isEnabled());
    EXPECT_EQ(item(menu, "runSetup")->text(), QStringLiteral("Run Setup Again\u2026"));
    EXPECT_TRUE(item(menu, "showPreferences")->isEnabled());
    EXPECT_TRUE(item(menu, "openConfig")->isEnabled());

    // Separators count as actions: with no problems listed, the version line is the thirteenth
    // entry, index 12. Adding an item above it shifts this index.
    QAction *version = menu.actions()[12];
    EXPECT_EQ(version->text(), QStringLiteral("Varnel 1.4 (37)"));
    EXPECT_FALSE(version->isEnabled());
}

TEST_F(StatusMenuTest, EachItemRunsItsCommandAndRefillingReplacesTheItems)
{
    QMenu menu;
    const CommandTable table = commands();
    StatusMenu::fill(menu, baseState(), table);
    const qsizetype count = menu.actions().size();
    // Filling the same menu again must clear it first; appending would double the count.
    StatusMenu::fill(menu, baseState(), table);
    EXPECT_EQ(menu.actions().size(), count);

    for (const char *command : {"toggle", "reloadConfiguration", "quit", "checkForUpdates", "runSetup"})
        item(menu, command)->trigger();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("toggle"), QStringLiteral("reloadConfiguration"),
                                QStringLiteral("quit"), QStringLiteral("checkForUpdates"),
                                QStringLiteral("runSetup")}));
    EXPECT_EQ(item(menu, "quit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(item(menu, "newNote")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

TEST_F(StatusMenuTest, ADisabledCommandDoesNotRunFromTheMenu)
{
    // Disabled when the menu opens, and disabled while it is open.
    bool enabled = true;
    const CommandTable program = commands({QStringLiteral("newNote"), QStringLiteral("runSetup")});
    CommandTable table;
    for (Command command : program.commands()) {
        // The predicate reads the local flag by reference, so flipping the flag later changes the
        // answer without filling the menu again.
        if (command.id == QStringLiteral("openFolder"))
            command.enabled = [&enabled] { return enabled; };
        table.add(std::move(command));
    }
    QMenu menu;
    StatusMenu::fill(menu, baseState(), table);
    ASSERT_TRUE(item(menu, "openFolder")->isEnabled());
    // The item was enabled when filled, so only asking the predicate again can stop it now. The
    // other two were already disabled at fill time, and Qt ignores trigger() on a disabled action.
    enabled = false;
    for (const char *command : {"newNote", "openFolder", "runSetup"})
        item(menu, command)->trigger();
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char(' ')).toStdString();
}
