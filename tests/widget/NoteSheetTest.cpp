#include "SheetOnFolder.h"

// What is done to notes on the sheet: order, bookmarks, hiding, creating, collapsing.
namespace {

using NoteSheetTest = SheetTest;

TEST_F(NoteSheetTest, BookmarkedNotesComeFirstAndHiddenNotesStayOffTheSheet)
{
    startWithExampleSheet();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(controller->sheet().hiddenNoteIDs(), QStringList{"D"});
    EXPECT_EQ(controller->sheet().tabLabels(), (QStringList{"Title B", "Title E", "Title A", "Title G"}));
    // The first card has the focus; the last has no rule below it.
    EXPECT_EQ(controller->sheet().visibleTab(), 0);
    EXPECT_EQ(controller->sheet().currentText(), QStringLiteral("# Title B\nbody"));
    EXPECT_TRUE(card("G") && !card("G")->showsRule());
    EXPECT_TRUE(card("A")->showsRule());
}

TEST_F(NoteSheetTest, KeyboardMovesStayWithinTheSectionAndAnnounce)
{
    struct Case {
        const char *name;
        qsizetype focus;
        int by;
        QStringList sheet;
        QStringList stored;
        QString announced;
    };
    const QStringList untouched{"A", "B", "G", "D", "E"};
    const Case cases[] = {
        {"last bookmark down", 1, +1, exampleSheet, untouched, QStringLiteral("none")},
        {"first note up", 2, -1, exampleSheet, untouched, QStringLiteral("none")},
        {"first bookmark down",
         0,
         +1,
         {"E", "B", "A", "G"},
         {"E", "B", "A", "D", "G"},
         QStringLiteral("Note moved down")},
        {"last note up",
         3,
         -1,
         {"B", "E", "G", "A"},
         {"B", "E", "G", "D", "A"},
         QStringLiteral("Note moved up")},
    };
    for (const Case &c : cases) {
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        startWithExampleSheet();
        Announcement::post(nullptr, QStringLiteral("none"));
        controller->sheet().focusNote(c.focus);
        const QString moved = controller->sheet().visibleNoteIDs()[c.focus];
        controller->sheet().moveFocusedNote(c.by);
        EXPECT_EQ(controller->sheet().visibleNoteIDs(), c.sheet) << c.name;
        EXPECT_EQ(storedOrder(), c.stored) << c.name;
        EXPECT_EQ(Announcement::last(), c.announced) << c.name;
        // The moved note keeps the focus.
        EXPECT_EQ(controller->sheet().focusedCard()->id(), moved) << c.name;
    }
}

TEST_F(NoteSheetTest, HidingAndRestoringKeepTheFileAndMoveTheFocus)
{
    startWithExampleSheet();
    controller->sheet().focusNote(2); // A
    controller->sheet().hideNote(QStringLiteral("A"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G"}));
    EXPECT_EQ(controller->sheet().hiddenNoteIDs(), (QStringList{"A", "D"}));
    EXPECT_EQ(controller->sheet().focusedCard()->id(), QStringLiteral("B"));
    EXPECT_EQ(read(QStringLiteral("A")), "# Title A\nbody");
    EXPECT_EQ(storedIndex().hidden().size(), 2);

    controller->sheet().restoreNote(QStringLiteral("A"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(controller->sheet().focusedCard()->id(), QStringLiteral("A"));
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));

    for (const char *id : {"B", "E", "A", "G"})
        controller->sheet().hideNote(QString::fromLatin1(id));
    EXPECT_TRUE(controller->sheet().visibleNoteIDs().isEmpty());
    EXPECT_EQ(controller->sheet().focusedCard(), nullptr);
    EXPECT_EQ(controller->sheet().currentText(), std::nullopt);
}

TEST_F(NoteSheetTest, BookmarkingMovesTheNoteToTheTopGroupAndBack)
{
    startWithExampleSheet();
    controller->sheet().toggleBookmark(QStringLiteral("G"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "G", "E", "A"}));
    EXPECT_TRUE(card("G")->isBookmarked());
    controller->sheet().toggleBookmark(QStringLiteral("B"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"G", "E", "A", "B"}));
    EXPECT_FALSE(card("B")->isBookmarked());
}

TEST_F(NoteSheetTest, ANewNoteComesFirstAmongTheUnbookmarkedWithTheCaretAtTheEnd)
{
    startWithExampleSheet();
    controller->sheet().createNote(QStringLiteral("héllo\nworld"));
    const QStringList ids = controller->sheet().visibleNoteIDs();
    ASSERT_EQ(ids.size(), 5);
    const QString id = ids[2];
    EXPECT_TRUE(id.startsWith(QStringLiteral("note-")));
    EXPECT_EQ(controller->sheet().focusedCard()->id(), id);
    EXPECT_EQ(read(id), QStringLiteral("héllo\nworld").toUtf8());
    EXPECT_EQ(controller->sheet().card(id)->textView()->textCursor().position(), 11);
    EXPECT_EQ(storedOrder().first(), id);

    controller->sheet().newNote();
    EXPECT_EQ(controller->sheet().visibleNoteIDs()[2], controller->sheet().focusedCard()->id());
    EXPECT_NE(controller->sheet().focusedCard()->id(), id);
    EXPECT_EQ(controller->sheet().tabLabels()[2], QStringLiteral("New note"));
}

TEST_F(NoteSheetTest, SeedingReplacesTheIndexByTheOneNote)
{
    start();
    controller->sheet().seedFirstNote(QStringLiteral("# Welcome\n"));
    ASSERT_EQ(controller->sheet().visibleNoteIDs().size(), 1);
    const QString id = controller->sheet().visibleNoteIDs().first();
    EXPECT_EQ(read(id), "# Welcome\n");
    EXPECT_EQ(storedOrder(), QStringList{id});
}

TEST_F(NoteSheetTest, CollapsingIsKeptInTheIndex)
{
    startWithExampleSheet();
    controller->sheet().toggleCollapsed(QStringLiteral("A"));
    varnel::WriteQueue::shared().settle();
    EXPECT_TRUE(storedIndex().notes[0].collapsed);
    controller->sheet().toggleCollapsed(QStringLiteral("A"));
    varnel::WriteQueue::shared().settle();
    EXPECT_FALSE(storedIndex().notes[0].collapsed);
    controller->sheet().toggleCollapsed(QStringLiteral("no-such-note"));
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));
}

TEST_F(NoteSheetTest, TheHiddenNotesMenuRestoresAndDeletes)
{
    startWithExampleSheet();
    PointerPopUpButton *button = nullptr;
    for (PointerPopUpButton *candidate : controller->panel()->findChildren<PointerPopUpButton *>()) {
        if (candidate->text().endsWith(QStringLiteral(" hidden \u25BE")))
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("1 hidden \u25BE"));
    EXPECT_FALSE(button->isHidden());
    QStringList items;
    for (QAction *action : button->itemMenu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Restore \"Title D\""),
                                  QStringLiteral("    Delete \"Title D\"\u2026")}));

    controller->sheet().hideNote(QStringLiteral("A"));
    EXPECT_EQ(button->text(), QStringLiteral("2 hidden \u25BE"));
    button->itemMenu()->actions()[0]->trigger(); // Restore "Title A"
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(controller->sheet().focusedCard()->id(), QStringLiteral("A"));

    button->itemMenu()->actions()[1]->trigger(); // Delete "Title D"…
    EXPECT_EQ(controller->sheet().confirmingNoteIDs(), QStringList{"D"});
    controller->sheet().deleteNote(QStringLiteral("D"));
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(button->itemMenu()->actions().isEmpty());
}

TEST_F(NoteSheetTest, ANoteThatCannotBeCreatedLeavesTheSheetAsItWas)
{
    writeNote(QStringLiteral("a"), "text");
    start();
    controller->show();
    // A plain file where the folder was: nothing can be written into it.
    QDir(folder.path()).removeRecursively();
    QFile blocker(folder.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    controller->sheet().createNote(QStringLiteral("new"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), QStringList{"a"});
    EXPECT_EQ(controller->sheet().noteIndex().notes.size(), 1);
    const QList<QMessageBox *> shown = alerts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0]->text().startsWith(QStringLiteral("Could not save note-")));
    EXPECT_TRUE(shown[0]->informativeText().startsWith(
        QStringLiteral("The note file could not be created.\n\nYour typing is still in the panel")));
    QFile::remove(folder.path());
}

// Ctrl+1...9 count the notes on the sheet, not the cards that happen to exist: with long
// notes only the first few have cards when the panel opens.
TEST_F(NoteSheetTest, ControlDigitReachesNotesThatHaveNoCardYet)
{
    const QByteArray text = "# Long\n" + QByteArray("a line of words in the note\n").repeated(300);
    for (int i = 0; i < 9; ++i)
        writeNote(QStringLiteral("long%1").arg(i), text, 1000 + i);
    start();
    controller->show();
    QCoreApplication::processEvents();
    NoteSheet &sheet = controller->sheet();
    ASSERT_LT(sheet.cards().size(), 9) << "every note has a card: the case is not shown";
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == controller->panel() ? target : controller->panel(),
                    Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(sheet.visibleTab(), 8);
}

} // namespace
