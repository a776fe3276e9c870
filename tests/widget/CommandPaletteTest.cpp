#include "views/CommandPalette.h"

#include "LaunchedProgram.h"
#include "fakes/FakeDesktopSettings.h"
#include "panel/PanelCommands.h"
#include "panel/PanelController.h"
#include "views/Access.h"
#include "views/PaletteFilter.h"
#include "views/PaletteRow.h"
#include "views/PaletteWindow.h"
#include "views/SpokenShortcut.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// "note:Title", or "command:Title [key]" for a command with a key.
QStringList describe(const std::vector<PaletteItem> &items)
{
    // Kind, title, key and order end up in plain strings, so one comparison of lists checks them
    // all and a failure prints readably. Ids are not part of it; the tests of the open palette
    // check those through the signals.
    QStringList out;
    for (const PaletteItem &item : items) {
        const bool note = item.kind == PaletteItem::Kind::note;
        QString text = (note ? QStringLiteral("note:") : QStringLiteral("command:")) + item.title;
        if (!item.shortcut.isEmpty())
            text += QStringLiteral(" [") + item.shortcut + QLatin1Char(']');
        out << text;
    }
    return out;
}

// Ids follow the position in the list, from note-0 on, so the third title is always note-2 however
// far a query later moves its row up.
QList<NoteEntry> notesTitled(const QStringList &titles)
{
    QList<NoteEntry> notes;
    for (qsizetype i = 0; i < titles.size(); ++i)
        notes.append({QStringLiteral("note-%1").arg(i), titles[i]});
    return notes;
}

// The program's own commands: the palette lists what the panel and the shell registered.
class PaletteOrderTest : public LaunchedProgram {};

} // namespace

TEST(SpokenShortcut, SaysEachKeyAsAWord)
{
    // Qt's text separates keys by plus signs, yet the key may be a plus itself: "Ctrl++" has to
    // keep its second one and become "Control +". The Mac glyphs stand side by side without
    // separators, so they are read one by one, and three of them before a slash give four words.
    // Keys without a word of their own, such as F5, pass unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"Ctrl+N", "Control N"},
        {"Ctrl+,", "Control Comma"},
        {"Ctrl+Shift+G", "Control Shift G"},
        {"Ctrl++", "Control +"},
        {"Alt+Super+.", "Alt Super Period"},
        {"Esc", "Escape"},
        {"F5", "F5"},
        {"\u2318N", "Command N"},
        {"\u2318,", "Command Comma"},
        {"\u2303\u2325\u21E7/", "Control Option Shift Slash"},
        {"\u2318\u21A9", "Command Return"},
    };
    for (const auto &[shortcut, spoken] : cases)
        EXPECT_EQ(SpokenShortcut::describe(QString::fromUtf8(shortcut)), QString::fromUtf8(spoken))
            << shortcut;
    // The label joins title, kind and spoken key by commas. Without a key the last part goes
    // together with its comma.
    EXPECT_EQ(SpokenShortcut::label(QStringLiteral("New note"), QStringLiteral("command"),
                                    QStringLiteral("Ctrl+N")),
              QStringLiteral("New note, command, Control N"));
    EXPECT_EQ(SpokenShortcut::label(QStringLiteral("Groceries"), QStringLiteral("note"), {}),
              QStringLiteral("Groceries, note"));
}

TEST_F(PaletteOrderTest, NotesThenTheCommandsOfferedThenTheTypedText)
{
    AppDelegate &app = launch(nullptr);
    const std::vector<PaletteCommand> commands = PanelCommands::paletteCommands(app.controller()->commands());
    const QList<NoteEntry> tenNotes =
        notesTitled({"Note one", "Note two", "Shopping", "Note three", "Note four", "Note five", "Note six",
                     "Note seven", "Note eight", "Note nine", "Note ten"});
    const QList<NoteEntry> fewNotes = notesTitled({"Groceries", "Pancakes", "Call Anna"});
    const PaletteContext none;
    const PaletteContext bookmarkedMovesDown{
        .hasNote = true, .focusedNoteIsPinned = true, .canMoveDown = true};
    const PaletteContext everything{.hasNote = true,
                                    .canMoveUp = true,
                                    .canMoveDown = true,
                                    .canCollapseFocused = true,
                                    .canExpandFocused = true,
                                    .canCollapseAny = true,
                                    .canExpandAny = true};
    const PaletteContext onlyAllNotes{.canCollapseAny = true, .canExpandAny = true};

    struct Case {
        const char *name;
        QString typed;
        QList<NoteEntry> notes;
        PaletteContext context;
        QStringList items;
    };
    const Case cases[] = {
        {"bookmarked focused note that can move down only",
         "",
         fewNotes,
         bookmarkedMovesDown,
         {"note:Groceries", "note:Pancakes", "note:Call Anna", "command:New note [Ctrl+N]",
          "command:Markdown preview [Ctrl+P]", "command:Insert timestamp [Ctrl+T]",
          "command:Settings\u2026 [Ctrl+,]", "command:Toggle checkbox [Ctrl+L]", "command:Remove bookmark",
          "command:Hide note from the scroll", "command:Copy note as Markdown", "command:Move note down",
          "command:Reveal note in file manager", "command:Delete note\u2026", "command:Run Setup Again\u2026",
          "command:Quit Varnel [Ctrl+Q]"}},
        {"no focused note",
         "",
         {},
         none,
         {"command:New note [Ctrl+N]", "command:Settings\u2026 [Ctrl+,]", "command:Run Setup Again\u2026",
          "command:Quit Varnel [Ctrl+Q]"}},
        {"no focused note, notes to collapse and expand",
         "",
         {},
         onlyAllNotes,
         {"command:New note [Ctrl+N]", "command:Settings\u2026 [Ctrl+,]", "command:Collapse all notes",
          "command:Expand all notes", "command:Run Setup Again\u2026", "command:Quit Varnel [Ctrl+Q]"}},
        {"four notes at most, in the order given, without a query",
         "",
         tenNotes,
         none,
         {"note:Note one", "note:Note two", "note:Shopping", "note:Note three", "command:New note [Ctrl+N]",
          "command:Settings\u2026 [Ctrl+,]", "command:Run Setup Again\u2026",
          "command:Quit Varnel [Ctrl+Q]"}},
        {"the word note matching ten notes",
         "note",
         tenNotes,
         everything,
         {"note:Note one", "note:Note two", "note:Note three", "note:Note four", "command:Bookmark note",
          "command:Hide note from the scroll", "command:Copy note as Markdown", "command:Move note up",
          "command:Move note down", "command:Reveal note in file manager", "command:Delete note\u2026",
          "command:Collapse note", "command:Expand note", "command:Collapse all notes",
          "command:Expand all notes", "command:New note \u201Cnote\u2026\u201D [Ctrl+N]"}},
        {"matching ignores case and the blanks around the query",
         " \tSHOP ",
         tenNotes,
         everything,
         {"note:Shopping", "command:New note \u201CSHOP\u2026\u201D [Ctrl+N]"}},
        {"a query longer than 14 characters is quoted by its first 14",
         "groceries for the weekend",
         fewNotes,
         everything,
         {"command:New note \u201Cgroceries for \u2026\u201D [Ctrl+N]"}},
        {"a command's title matches, not its key",
         "ctrl",
         fewNotes,
         everything,
         {"command:New note \u201C"
          "ctrl\u2026\u201D [Ctrl+N]"}},
        {"a line feed stays part of the query and shows as a space",
         "Pancakes\n",
         fewNotes,
         none,
         {"command:New note \u201CPancakes \u2026\u201D [Ctrl+N]"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(describe(PaletteFilter::items(c.typed, c.notes, commands, c.context)), c.items) << c.name;
    }
}

TEST(PaletteFilter, TheTypedTextIsQuotedByCharactersAsTheUserSeesThemOnOneLine)
{
    // Each flag is two code units; fourteen of them fit, the fifteenth does not.
    QString flags;
    for (int i = 0; i < 15; ++i)
        flags += QStringLiteral("\U0001F1EB\U0001F1F7");
    const std::pair<QString, QString> cases[] = {
        {flags, flags.first(56)},
        {QStringLiteral("e\u0301t\u00E9"), QStringLiteral("e\u0301t\u00E9")},
        // A pasted paragraph: every line break is one space, CR LF included.
        {QStringLiteral("Buy\nmilk\r\nand eggs\u2028today"), QStringLiteral("Buy milk and e")},
        {QStringLiteral("a\rb\u2029c\n\nd"), QStringLiteral("a b c  d")},
    };
    for (const auto &[query, quoted] : cases)
        EXPECT_EQ(PaletteFilter::typedTitle(QStringLiteral("New note"), query),
                  QStringLiteral("New note \u201C") + quoted + QStringLiteral("\u2026\u201D"))
            << query.toStdString();
}

namespace {

// The palette alone over a plain window: three notes and three commands.
class CommandPaletteTest : public ::testing::Test {
protected:
    // Installs the fake settings before anything is opened and turns each signal into a string or
    // a count.
    void SetUp() override
    {
        Access::setDesktopSettings(&desktop);
        host.setGeometry(1000, 40, 400, 600);
        host.show();
        QObject::connect(&palette, &CommandPalette::jumpToNoteRequested, [this](const QString &id) {
            // The mark " (open)" is added if the palette is still open when the signal arrives.
            // Expected strings leave it out, so each comparison also proves that the palette had
            // closed first.
            ran << QStringLiteral("jump:") + id + (palette.isOpen() ? QStringLiteral(" (open)") : QString());
        });
        QObject::connect(&palette, &CommandPalette::commandRequested,
                         [this](const QString &id, const QString &typed) {
                             ran << QStringLiteral("run:") + id + QLatin1Char(':') + typed +
                                        (palette.isOpen() ? QStringLiteral(" (open)") : QString());
                         });
        QObject::connect(&palette, &CommandPalette::closed, [this](bool) { ++closings; });
        QObject::connect(&palette, &CommandPalette::announcementRequested,
                         [this](const QString &text) { spoken << text; });
    }
    void TearDown() override
    {
        // The lists and the counter that the signal handlers write to are declared after the
        // palette and so destroyed before it. Closing it here lets a last signal arrive while they
        // still exist. The settings pointer is reset because the fake dies with the fixture.
        palette.close();
        Access::setDesktopSettings(nullptr);
    }

    // Opens the palette with one command of each sort: one shown only while nothing is typed, one
    // that needs a focused note and one for the typed text. With an empty query that makes five
    // rows, three notes at 0 to 2, New note at 3 and Copy note at 4; the typed-text row joins only
    // with a query.
    void open()
    {
        const std::vector<PaletteCommand> commands{
            {QStringLiteral("newNote"),
             {.order = 0, .title = QStringLiteral("New note"), .role = PaletteOffer::Role::whileNotTyping},
             QStringLiteral("Ctrl+N")},
            {QStringLiteral("copyNote"),
             {.order = 7,
              .title = QStringLiteral("Copy note as Markdown"),
              .when = PaletteOffer::When::hasNote},
             {}},
            {QStringLiteral("newNoteWithText"),
             {.order = 99, .title = QStringLiteral("New note"), .role = PaletteOffer::Role::typedText},
             {}},
        };
        palette.open(&host, notesTitled({"Groceries", "Pancakes with milk and more milk", "Call Anna"}),
                     commands, {.hasNote = true});
        ASSERT_TRUE(palette.isOpen());
    }
    // Arrow keys, Return and Escape go to the text field as well, the same target as the typing,
    // so the palette has to act on them from there.
    void press(Qt::Key key) { QTest::keyClick(palette.field(), key); }
    void type(const QString &text)
    {
        // The events are processed so that rows and window size have followed the new query before
        // a test looks at them.
        QTest::keyClicks(palette.field(), text);
        QApplication::processEvents();
    }
    // value gives a null pointer for an index outside the list, so this may be called only while a
    // row is selected.
    QString selectedTitle() const { return palette.rows().value(palette.selection())->displayedTitle(); }

    FakeDesktopSettings desktop;
    QWidget host;
    CommandPalette palette;
    QStringList ran;
    QStringList spoken;
    int closings = 0;
};

} // namespace

TEST_F(CommandPaletteTest, OpensCentredBelowTheTopOfItsHost)
{
    open();
    PaletteWindow *window = palette.window();
    EXPECT_EQ(window->parentWidget(), &host);
    // 320 wide, or wider where the system font needs it for the placeholder.
    EXPECT_GE(window->width(), 320);
    EXPECT_LE(window->width(), 360);
    EXPECT_EQ(window->x(), int(std::round(1000 + 200 - window->width() / 2.0)));
    EXPECT_EQ(window->y(), 40 + 64);
    EXPECT_EQ(palette.field()->text(), QString());
    EXPECT_EQ(palette.selection(), 0);
    // The window takes the height of its rows, as they change with the typing.
    const int full = window->height();
    type(QStringLiteral("gro"));
    ASSERT_EQ(palette.rows().size(), 2);
    EXPECT_LT(window->height(), full);
    EXPECT_GE(window->height(), 2 * palette.rows()[0]->sizeHint().height() + 40);
    // Opening again while open changes nothing.
    palette.open(&host, {}, {}, {});
    EXPECT_EQ(palette.window(), window);
    EXPECT_EQ(palette.field()->text(), QStringLiteral("gro"));
}

TEST_F(CommandPaletteTest, SelectionWrapsRoundAndIsAnnouncedAndTypingResetsIt)
{
    open();
    ASSERT_EQ(palette.items().size(), 5u);
    // Up from row 0 wraps to row 4, the last of five, and Down from there returns to 0.
    press(Qt::Key_Up);
    EXPECT_EQ(palette.selection(), 4);
    // One entry in the list means that opening and the first selection announce nothing; only
    // moving the selection does.
    EXPECT_EQ(spoken, QStringList({"Copy note as Markdown, command"}));
    press(Qt::Key_Down);
    EXPECT_EQ(palette.selection(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(palette.selection(), 3);
    EXPECT_EQ(spoken.last(), QStringLiteral("New note, command, Control N"));
    // Counting over all rows catches an old row left marked when the selection moves on.
    int selected = 0;
    for (const PaletteRow *row : palette.rows())
        selected += row->isSelected();
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(palette.rows()[3]->isSelected());

    type(QStringLiteral("a"));
    EXPECT_EQ(palette.selection(), 0);
    EXPECT_TRUE(palette.rows()[0]->isSelected());
}

// Covers the order of events on Return: the palette closes once, then exactly one signal tells
// what was chosen.
TEST_F(CommandPaletteTest, ReturnClosesThePaletteBeforeTheChoiceIsReported)
{
    struct Case {
        const char *name;
        QString typed;
        int downs;
        QString ran;
    };
    // The downs are counted from row 0 after the typing. "  milk " leaves the Pancakes note and
    // the typed-text row, so one step down reaches the latter, which reports the text trimmed.
    // "anna" brings the third note to row 0, yet its own id is reported, not one made from the
    // row.
    const Case cases[] = {
        {"the first note", "", 0, "jump:note-0"},
        {"a command", "", 4, "run:copyNote:"},
        {"the typed text, trimmed, with the last row", "  milk ", 1, "run:newNoteWithText:milk"},
        {"a note found by part of its title", "anna", 0, "jump:note-2"},
    };
    for (const Case &c : cases) {
        // One palette serves all cases, so the records are cleared before each, and reopening it
        // also shows that a closed palette starts afresh with an empty query.
        ran.clear();
        closings = 0;
        open();
        type(c.typed);
        for (int i = 0; i < c.downs; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_FALSE(palette.isOpen()) << c.name;
        EXPECT_EQ(closings, 1) << c.name;
        EXPECT_EQ(ran, QStringList{c.ran}) << c.name;
    }
}

TEST_F(CommandPaletteTest, EscapeAndAClickOnARow)
{
    open();
    press(Qt::Key_Escape);
    EXPECT_FALSE(palette.isOpen());
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(ran.isEmpty());
    // Closing a closed palette sends no second signal, so the count stays at 1.
    palette.close();
    EXPECT_EQ(closings, 1);

    open();
    QTest::mouseClick(palette.rows()[1], Qt::LeftButton);
    EXPECT_FALSE(palette.isOpen());
    EXPECT_EQ(ran, QStringList{"jump:note-1"});
}

TEST_F(CommandPaletteTest, RowsShowTheQueryInBoldAndTheMarkerWithoutColour)
{
    open();
    type(QStringLiteral("milk"));
    ASSERT_EQ(palette.items().size(), 2u);
    // Query "milk" gives the note in row 0 and the typed-text row below it. In the title "milk"
    // starts at 14, after "Pancakes with ", and again near the end.
    PaletteRow *note = palette.rows()[0];
    EXPECT_EQ(note->displayedTitle(), QStringLiteral("Pancakes with milk and more milk"));
    // Only the first of two occurrences.
    EXPECT_EQ(note->boldRange(), (std::pair<qsizetype, qsizetype>{14, 4}));
    // The words "jump to" belong to the selected note row: the typed-text row has none, and the
    // note loses them once the selection moves down.
    EXPECT_EQ(note->displayedAccessory(), QStringLiteral("jump to"));
    EXPECT_EQ(palette.rows()[1]->displayedAccessory(), QString());
    press(Qt::Key_Down);
    EXPECT_EQ(note->displayedAccessory(), QString());

    // The setting changes while the palette is open; the key press after it moves the selection,
    // and the rows must show the marker from then on.
    desktop.differentiate = true;
    press(Qt::Key_Up);
    EXPECT_EQ(selectedTitle(), QStringLiteral("\u25B8 Pancakes with milk and more milk"));
    // The marker and its space put two characters before the title, so the bold range has to move
    // along from 14 to 16. The length stays 4.
    EXPECT_EQ(note->boldRange(), (std::pair<qsizetype, qsizetype>{16, 4}));
    EXPECT_EQ(palette.rows()[1]->displayedTitle(), QStringLiteral("New note \u201Cmilk\u2026\u201D"));
}

TEST_F(CommandPaletteTest, RowsAreButtonsNamedByTheirSpokenLabels)
{
    open();
    // Row 3 is New note, the first after three notes. Two steps up from row 0 pass row 4 and
    // select it.
    PaletteRow *row = palette.rows()[3];
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(row);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->role(), QAccessible::Button);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("New note, command, Control N"));
    EXPECT_FALSE(access->state().selected);
    EXPECT_EQ(access->text(QAccessible::Value), QString());
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_TRUE(access->state().selected);
    // The state flag and the value text both tell of the selection; an unselected row has no
    // value, so nothing extra is read out for it.
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("selected"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(palette.rows()[0])->text(QAccessible::Name),
              QStringLiteral("Groceries, note"));
    // A reader's press runs the row.
    ASSERT_TRUE(access->actionInterface());
    // The press goes the way of a click: the palette closes before the command is reported, with
    // no typed text behind the last colon. The row's interface is not used after this, as the row
    // belongs to a palette now closed.
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ran, QStringList{"run:newNote:"});
}

TEST_F(CommandPaletteTest, APastedParagraphIsQuotedOnOneLineAndBecomesTheNoteWhole)
{
    open();
    QApplication::clipboard()->setText(QStringLiteral("Milk\nEggs\nFlour and sugar"));
    palette.field()->paste();
    QApplication::processEvents();
    PaletteRow *typed = palette.rows().constLast();
    EXPECT_EQ(typed->displayedTitle(), QStringLiteral("New note \u201CMilk Eggs Flou\u2026\u201D"));
    // The row has room for all of it: nothing is cut before the closing quote.
    EXPECT_LE(typed->sizeHint().width(), typed->width());
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    EXPECT_EQ(ran, QStringList{"run:newNoteWithText:Milk\nEggs\nFlour and sugar"});
}

TEST_F(CommandPaletteTest, ALetterWithAltOrSuperTypesNothingIntoTheQuery)
{
    open();
    QTest::keyClick(palette.field(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(palette.field(), Qt::Key_A, Qt::MetaModifier);
    EXPECT_EQ(palette.field()->text(), QString());
    type(QStringLiteral("a"));
    EXPECT_EQ(palette.field()->text(), QStringLiteral("a"));
}
