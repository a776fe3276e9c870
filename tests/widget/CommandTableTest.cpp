#include "panel/CommandTable.h"

#include "LaunchedProgram.h"
#include "app/AppDelegate.h"
#include "app/Automation.h"
#include "app/HotKeyCenter.h"
#include "app/StatusMenu.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

QKeyEvent press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers);
}

// Escape, Ctrl+N in the panel, Ctrl+Q only in menus, and one note command.
CommandTable smallTable(QStringList &ran)
{
    // Makes an action that appends its id, and after a colon its argument if there is one. The
    // action keeps a reference to ran, so the caller's list has to outlive the table and any copy
    // of its commands.
    auto record = [&ran](const char *id) {
        return [&ran, id](const QString &argument) {
            ran << QString::fromLatin1(id) + (argument.isEmpty() ? QString() : QLatin1Char(':') + argument);
        };
    };
    CommandTable table;
    EXPECT_TRUE(table.add(
        {.id = QStringLiteral("dismiss"), .key = QKeySequence(Qt::Key_Escape), .run = record("dismiss")}));
    EXPECT_TRUE(table.add({.id = QStringLiteral("newNote"),
                           .title = QStringLiteral("New Note"),
                           .automationName = QStringLiteral("VarnelNewNote"),
                           .key = QKeySequence(Qt::CTRL | Qt::Key_N),
                           .run = record("newNote")}));
    // This command has a key but is barred from the panel. It still takes part in the clash check,
    // while findByKey must pass over it.
    EXPECT_TRUE(table.add({.id = QStringLiteral("quit"),
                           .key = QKeySequence(Qt::CTRL | Qt::Key_Q),
                           .keyInPanel = false,
                           .run = record("quit")}));
    EXPECT_TRUE(table.add({.id = QStringLiteral("hideNote"),
                           .automationName = QStringLiteral("VarnelHideNote"),
                           .takesArgument = true,
                           .run = record("hideNote")}));
    return table;
}

// The ids in table order, which the insertion test compares as a whole.
QStringList ids(const CommandTable &table)
{
    QStringList out;
    for (const Command &command : table.commands())
        out << command.id;
    return out;
}

} // namespace

TEST(CommandTable, RefusesACommandThatClashesWithOneRegistered)
{
    struct Case {
        const char *name;
        Command command;
        bool accepted;
    };
    // Each refused row repeats a single thing, an id, a name or a key, with the rest new, so it
    // shows that this one clash is enough. A key is taken even if its owner works only in menus. A
    // command without an id is refused though nothing clashes.
    const Case cases[] = {
        {"the same id", {.id = QStringLiteral("newNote")}, false},
        {"the same automation name",
         {.id = QStringLiteral("other"), .automationName = QStringLiteral("VarnelNewNote")},
         false},
        {"the same key", {.id = QStringLiteral("other"), .key = QKeySequence(Qt::CTRL | Qt::Key_N)}, false},
        {"the key of a menu-only command",
         {.id = QStringLiteral("other"), .key = QKeySequence(Qt::CTRL | Qt::Key_Q)},
         false},
        {"no id", {.title = QStringLiteral("Nameless")}, false},
        {"a new id, name and key",
         {.id = QStringLiteral("other"),
          .automationName = QStringLiteral("VarnelOther"),
          .key = QKeySequence(Qt::CTRL | Qt::Key_O)},
         true},
    };
    for (const Case &c : cases) {
        QStringList ran;
        // A new table for each case, because the accepted row adds to it.
        CommandTable table = smallTable(ran);
        const QStringList before = ids(table);
        EXPECT_EQ(table.add(c.command), c.accepted) << c.name;
        // A refused command must leave no trace, so the size grows by one only for the accepted
        // row.
        EXPECT_EQ(ids(table).size(), before.size() + (c.accepted ? 1 : 0)) << c.name;
        // What was registered first keeps its id, name and key.
        ASSERT_NE(table.findByAutomationName(QStringLiteral("VarnelNewNote")), nullptr) << c.name;
        EXPECT_EQ(table.findByAutomationName(QStringLiteral("VarnelNewNote"))->id, QStringLiteral("newNote"));
        ASSERT_NE(table.findByKey(QKeyCombination(Qt::CTRL, Qt::Key_N)), nullptr) << c.name;
        EXPECT_EQ(table.findByKey(QKeyCombination(Qt::CTRL, Qt::Key_N))->id, QStringLiteral("newNote"));
        EXPECT_EQ(table.find(QStringLiteral("newNote"))->title, QStringLiteral("New Note")) << c.name;
    }
}

TEST(CommandTable, InsertsBeforeAnotherCommandOrLast)
{
    QStringList ran;
    CommandTable table = smallTable(ran);
    // "reload" lands directly before "quit". An unknown neighbour is no error: the command goes to
    // the end. The clash check holds here too, so a second "quit" is turned away and the order
    // does not change.
    EXPECT_TRUE(table.insertBefore(QStringLiteral("quit"), {.id = QStringLiteral("reload")}));
    EXPECT_TRUE(table.insertBefore(QStringLiteral("no-such-command"), {.id = QStringLiteral("last")}));
    EXPECT_FALSE(table.insertBefore(QStringLiteral("dismiss"), {.id = QStringLiteral("quit")}));
    EXPECT_EQ(ids(table), (QStringList{"dismiss", "newNote", "reload", "quit", "hideNote", "last"}));
}

// Lookup by a key event needs the same modifiers as the command, no more and no fewer. The keypad
// flag is the exception: it says where the key sits and is left out of the comparison.
TEST(CommandTable, AKeyFindsThePanelCommandWithExactlyItsModifiers)
{
    QStringList ran;
    const CommandTable table = smallTable(ran);
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *command; // nullptr: the key is left to the focused view
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "dismiss"},
        {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, nullptr},
        {"Ctrl+Escape", Qt::Key_Escape, Qt::ControlModifier, nullptr},
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, "newNote"},
        {"Ctrl+N on the keypad's modifier", Qt::Key_N, Qt::ControlModifier | Qt::KeypadModifier, "newNote"},
        {"Ctrl+Shift+N", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, nullptr},
        {"Alt+N", Qt::Key_N, Qt::AltModifier, nullptr},
        {"N", Qt::Key_N, Qt::NoModifier, nullptr},
        {"Ctrl+Q works only in menus", Qt::Key_Q, Qt::ControlModifier, nullptr},
    };
    for (const Case &c : cases) {
        const QKeyEvent event = press(c.key, c.modifiers);
        const Command *found = table.findByKey(event);
        // fromLatin1 of a null pointer is a null QString, which equals the one used when nothing
        // was found, so rows that expect no command need no branch of their own.
        EXPECT_EQ(found ? found->id : QString(), QString::fromLatin1(c.command)) << c.name;
    }
}

TEST(CommandTable, ACommandRunsOnlyWhenEnabledAndWithTheArgumentItNeeds)
{
    bool enabled = true;
    int runs = 0;
    QString received;
    // The condition is asked anew on each call and reads the local variable by reference, so the
    // loop can switch the command on and off without building another.
    const Command plain{.id = QStringLiteral("plain"),
                        .enabled = [&enabled] { return enabled; },
                        .run =
                            [&](const QString &argument) {
                                ++runs;
                                received = argument;
                            }};
    // The copy shares the captured references, so both commands count into the same runs and
    // received.
    Command withArgument = plain;
    withArgument.takesArgument = true;

    struct Case {
        const char *name;
        // A reference, not a copy, so both commands have to stay alive as long as the table of
        // cases.
        const Command &command;
        bool enabled;
        std::optional<QString> argument;
        bool runs;
    };
    // An argument is required only if takesArgument is set, and then its presence counts, not its
    // content: an empty string will do. Being disabled wins over a proper argument.
    const Case cases[] = {
        {"enabled, no argument", plain, true, std::nullopt, true},
        {"an argument it does not need is ignored", plain, true, QStringLiteral("x"), true},
        {"disabled", plain, false, std::nullopt, false},
        {"needs its argument", withArgument, true, std::nullopt, false},
        {"an empty argument is an argument", withArgument, true, QString(), true},
        {"disabled with its argument", withArgument, false, QStringLiteral("id"), false},
    };
    for (const Case &c : cases) {
        enabled = c.enabled;
        runs = 0;
        // perform returns whether the action ran. The count beside it makes sure that the answer
        // is true and that the action ran once, not twice.
        EXPECT_EQ(c.command.perform(c.argument), c.runs) << c.name;
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.name;
        EXPECT_EQ(c.command.isEnabled(), c.enabled) << c.name;
    }
    enabled = true;
    withArgument.perform(QStringLiteral("note-1"));
    EXPECT_EQ(received, QStringLiteral("note-1"));
    // A command without an action answers false and does not try to call it.
    EXPECT_FALSE(Command{.id = QStringLiteral("no action")}.perform());
}

namespace {

// The commands the program registers at launch: the panel's and the shell's.
class ProgramCommandsTest : public LaunchedProgram {};

} // namespace

// Launched with "1" so that the extended commands are checked for clashes along with the rest.
TEST_F(ProgramCommandsTest, NoTwoCommandsShareAnIdAnAutomationNameOrAKey)
{
    const CommandTable &table = launch("1").controller()->commands();
    QSet<QString> idsSeen, namesSeen, keysSeen;
    for (const Command &command : table.commands()) {
        EXPECT_FALSE(command.id.isEmpty());
        EXPECT_FALSE(idsSeen.contains(command.id)) << command.id.toStdString();
        idsSeen.insert(command.id);
        // Name and key are both optional. Commands without them are passed over, or two keyless
        // commands would seem to share the empty key.
        if (command.automationName) {
            EXPECT_FALSE(namesSeen.contains(*command.automationName)) << command.id.toStdString();
            namesSeen.insert(*command.automationName);
        }
        if (!command.key.isEmpty()) {
            // The portable text is the same on each platform, and it makes the key sequence a
            // string that the set can hold.
            const QString key = command.key.toString(QKeySequence::PortableText);
            EXPECT_FALSE(keysSeen.contains(key)) << command.id.toStdString();
            keysSeen.insert(key);
        }
        // A command registered without an action could be found but would do nothing when
        // performed.
        EXPECT_TRUE(command.run) << command.id.toStdString();
    }
    // Every name observed is a command's, so nothing is observed twice or from elsewhere.
    EXPECT_EQ(QSet<QString>(delegate->automation()->observedNames().begin(),
                            delegate->automation()->observedNames().end()),
              namesSeen);
}

TEST_F(ProgramCommandsTest, ThePanelsKeysAndTheMenuOnlyQuit)
{
    const CommandTable &table = launch(nullptr).controller()->commands();
    struct Case {
        QKeyCombination key;
        const char *command;
    };
    // Ctrl+Q finds nothing in the panel, and the lines after the loop show that this is by its
    // panel flag and not because it is missing: looked up by id, quit is there with that very key.
    for (const Case &c : {Case{QKeyCombination(Qt::Key_Escape), "dismiss"},
                          Case{QKeyCombination(Qt::CTRL, Qt::Key_N), "newNote"},
                          Case{QKeyCombination(Qt::CTRL, Qt::Key_Q), nullptr}}) {
        const Command *found = table.findByKey(c.key);
        EXPECT_EQ(found ? found->id : QString(), QString::fromLatin1(c.command))
            << QKeySequence(c.key).toString().toStdString();
    }
    ASSERT_NE(table.find(QStringLiteral("quit")), nullptr);
    EXPECT_EQ(table.find(QStringLiteral("quit"))->key, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(ProgramCommandsTest, TheTrayFindsACommandForEveryItem)
{
    AppDelegate &app = launch(nullptr);
    // The menu is filled here before its items are read.
    app.rebuildStatusMenu();
    int commands = 0;
    for (QAction *action : app.statusMenu()->actions()) {
        // Separators and items without an object name are not commands and stay out of the count.
        if (action->isSeparator() || action->objectName().isEmpty())
            continue; // the version line
        ++commands;
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();
    }
    // The number is fixed, so an item added to or dropped from the tray has to be entered here as
    // well.
    EXPECT_EQ(commands, 11);
}

TEST_F(ProgramCommandsTest, KeysInTheShownPanelRunTheirCommands)
{
    PanelController &controller = *launch(nullptr).controller();
    controller.show();
    ASSERT_TRUE(controller.isShown());
    struct Step {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qsizetype cards;
        bool shown;
    };
    // The steps build on each other. The first Ctrl+N brings the sheet to 2 cards, so it starts
    // with 1; Ctrl+Shift+N makes it 3, and Alt+N leaves both cards and panel as they are. Escape
    // comes last because it hides the panel that the other keys need.
    const Step steps[] = {
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, 2, true},
        {"Ctrl+Shift+N", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, 3, true},
        {"Alt+N", Qt::Key_N, Qt::AltModifier, 3, true},
        // Escape hides whatever modifiers are held.
        {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, 3, false},
    };
    for (const Step &step : steps) {
        // The key goes to the panel itself and not to the table, so this covers the whole way from
        // a key press to the changed cards. Shift+Escape shows the difference: an exact lookup in
        // the small table finds nothing for it, yet the panel hides.
        QTest::keyClick(controller.panel(), step.key, step.modifiers);
        EXPECT_EQ(controller.sheet().cards().size(), step.cards) << step.name;
        EXPECT_EQ(controller.isShown(), step.shown) << step.name;
    }
}
