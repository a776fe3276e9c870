/*
 * Runs a real panel controller on a temporary notes folder and a fake platform, and checks the
 * sheet of note cards together with the files behind it. A test writes its notes and perhaps an
 * index first, then calls `start()`, because the controller loads them when it is built. From
 * there it drives the sheet directly, through the cards' signals or with real Qt events, and
 * compares three views of the result: the order on the sheet, the index on disk and the note
 * files. Saves, image jobs and alerts finish later, so tests flush, wait for the queue or turn the
 * event loop before they look. The later fixtures build on the first one with scrolling, dragging,
 * hundreds of notes, and a sheet taller than a Qt widget can be.
 */
#include "fakes/FakePlatform.h"
#include "model/AgeBucket.h"
#include "model/Attachments.h"
#include "model/NoteStore.h"
#include "model/Search.h"
#include "model/Settings.h"
#include "panel/Announcement.h"
#include "panel/AttachmentQueue.h"
#include "panel/NotePanel.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "views/FadingClipView.h"
#include "views/FlippedView.h"
#include "views/NoteCard.h"
#include "views/NoteLayoutManager.h"
#include "views/NoteTextView.h"
#include "views/PanelChrome.h"
#include "views/PointerPopUpButton.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// A controller on a notes folder of its own, with notes written by the test.
class SheetTest : public ::testing::Test {
protected:
    // Leaves the controller unbuilt, so each test can fill the folder before it calls `start()`.
    // The hot edge is off, so pointer positions used by a test do not open the panel, and a
    // duration of 0 takes the animations out of the timing.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Settings s = Settings::defaults();
        s.animationDuration = 0;
        s.hotEdgeEnabled = false;
        s.notesDirectory = folder.path();
        setSettings(s);
    }

    // The controller goes first: it still works on the temporary folder and would otherwise see
    // the settings switch back to the default one. The folder itself is removed later, when the
    // fixture's members are destroyed.
    void TearDown() override
    {
        controller.reset();
        setSettings(Settings::defaults());
        QFile::remove(Settings::configPath());
    }

    // The clock handed over reads `now` at each call instead of copying it, so a test can move the
    // controller's time forward by changing the member.
    void start()
    {
        controller = std::make_unique<PanelController>(fake.platform(), [this] { return now; });
    }

    QString path(const QString &id) const { return folder.filePath(id + QStringLiteral(".md")); }

    // Writes the note's file with a modification time `age` seconds before `now`.
    void writeNote(const QString &id, const QByteArray &text, int age = 600)
    {
        QFile file(path(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // Dated last, because writing to the file would set its modification time to the present
        // again.
        setAge(id, age);
    }
    void setAge(const QString &id, int age)
    {
        QFile file(path(id));
        // Setting the time needs an open file. Opening it with `WriteOnly` alone would truncate
        // the note, so it is opened for reading as well.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }
    // A file that cannot be opened gives a marker text instead of an empty array, so that a lost
    // note is not mistaken for an empty one.
    QByteArray read(const QString &id) const
    {
        QFile file(path(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The sheet of the examples: index A, B (bookmarked), G, D (hidden), E (bookmarked).
    void startWithExampleSheet()
    {
        // The five files get the same age, so their dates give no order and the index below
        // decides it.
        for (const char *id : {"A", "B", "G", "D", "E"})
            writeNote(QString::fromLatin1(id), QByteArray("# Title ") + id + "\nbody");
        // The second argument of a NoteRef marks the note as hidden and the fourth as bookmarked.
        // The bookmarked notes are deliberately not at the front of the index, so the tests can
        // tell the order in the index from the order on the sheet.
        NoteIndex index;
        index.notes = {NoteRef(QStringLiteral("A")),
                       NoteRef(QStringLiteral("B"), false, NoteRef::epoch(), true),
                       NoteRef(QStringLiteral("G")), NoteRef(QStringLiteral("D"), true),
                       NoteRef(QStringLiteral("E"), false, NoteRef::epoch(), true)};
        ASSERT_TRUE(NoteStore(folder.path()).saveIndex(index));
        start();
    }

    // Reads the index through a new NoteStore, so the answer is what has reached the disk and not
    // what the sheet holds in memory. Hidden notes are part of it.
    QStringList storedOrder() const
    {
        QStringList ids;
        for (const NoteRef &ref : NoteStore(folder.path()).loadIndex().notes)
            ids << ref.id;
        return ids;
    }

    // Asks the sheet for the note's card and may cause it to be made; tests that must not cause
    // that use `existingCard()`. A hidden note gives null.
    NoteCard *card(const char *id) const { return controller->sheet().card(QString::fromLatin1(id)); }

    // What a keystroke does to the card: an edit of its editor.
    static void type(NoteCard *card, const QString &text)
    {
        // The text goes in at the end through the editor's own cursor, so the edit takes the same
        // way to the saver as typing does, but the view needs neither the keyboard focus nor an
        // active window. The card must have an editor.
        NoteTextView *view = card->textView();
        QTextCursor caret = view->textCursor();
        caret.movePosition(QTextCursor::End);
        view->setTextCursor(caret);
        view->insertPlainText(text);
    }

    // The alert comes up on the next turn of the event loop.
    QList<QMessageBox *> alerts() const
    {
        // The result counts the alerts that still exist as children of the panel, earlier ones
        // included. A test that expects a second alert therefore expects a size of 2 unless it
        // deleted the first.
        QCoreApplication::processEvents();
        return controller->panel()->findChildren<QMessageBox *>();
    }

    QTemporaryDir folder;
    FakePlatform fake;
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Declared last and so destroyed first: the controller uses the fake platform, and its clock
    // reads `now`, so both have to outlive it.
    std::unique_ptr<PanelController> controller;
};

// Bookmarked notes first and the others after them, each group in the order of the index: A, B, G,
// D, E splits into B, E and A, G, with the hidden D left out.
const QStringList exampleSheet{"B", "E", "A", "G"};

TEST_F(SheetTest, BookmarkedNotesComeFirstAndHiddenNotesStayOffTheSheet)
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

TEST_F(SheetTest, DraggingACardBelowItsNeighbourWritesTheOrderWithHiddenNotesInTheirPlace)
{
    startWithExampleSheet();
    NoteCard *a = card("A");
    emit a->dragBegan(a);
    // The distance is measured from where the drag began. With cards of equal height, the middle
    // of A passes the middle of G after one height, so one and a half heights move it by exactly
    // one place.
    emit a->dragMoved(a, a->height() * 1.5);
    emit a->dragEnded(a);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G", "A"}));
    // The hidden D keeps its slot in the index, the fourth, and the visible notes fill the other
    // slots in sheet order: B, E, G, then D, then A.
    EXPECT_EQ(storedOrder(), (QStringList{"B", "E", "G", "D", "A"}));
}

TEST_F(SheetTest, DraggingFarNeverLeavesTheSection)
{
    startWithExampleSheet();
    NoteCard *b = card("B");
    emit b->dragBegan(b);
    // Ten heights would carry B past every card of the sheet, but it stops behind E, the last
    // bookmarked note.
    emit b->dragMoved(b, b->height() * 10);
    emit b->dragEnded(b);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"E", "B", "A", "G"}));
    NoteCard *g = card("G");
    emit g->dragBegan(g);
    // Starts from the order the first drag left. G has A above it and then the bookmarked notes,
    // so ten heights up move it by one place.
    emit g->dragMoved(g, -g->height() * 10);
    emit g->dragEnded(g);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"E", "B", "G", "A"}));
    EXPECT_EQ(storedOrder(), (QStringList{"E", "B", "G", "D", "A"}));
}

TEST_F(SheetTest, KeyboardMovesStayWithinTheSectionAndAnnounce)
{
    // `focus` is a position on the sheet and `by` the direction, +1 for down. `sheet` and `stored`
    // are the orders wanted on the sheet and in the index.
    struct Case {
        const char *name;
        qsizetype focus;
        int by;
        QStringList sheet;
        QStringList stored;
        QString announced;
    };
    // The index as it was first written. It shows that a refused move saves nothing: writing the
    // unchanged sheet would already have turned the file into B, E, A, D, G.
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
        // The previous case's controller goes before its folder is emptied, so that nothing it
        // still has to do lands among the next case's files.
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        startWithExampleSheet();
        // The last announcement outlives the controller. Posting a marker makes a move that says
        // nothing distinguishable from one that repeats the text of the case before.
        Announcement::post(nullptr, QStringLiteral("none"));
        controller->sheet().focusNote(c.focus);
        // Read before the move, since afterwards another note stands at this position.
        const QString moved = controller->sheet().visibleNoteIDs()[c.focus];
        controller->sheet().moveFocusedNote(c.by);
        EXPECT_EQ(controller->sheet().visibleNoteIDs(), c.sheet) << c.name;
        EXPECT_EQ(storedOrder(), c.stored) << c.name;
        EXPECT_EQ(Announcement::last(), c.announced) << c.name;
        // The moved note keeps the focus.
        EXPECT_EQ(controller->sheet().focusedCard()->id(), moved) << c.name;
    }
}

TEST_F(SheetTest, HidingAndRestoringKeepTheFileAndMoveTheFocus)
{
    startWithExampleSheet();
    controller->sheet().focusNote(2); // A
    controller->sheet().hideNote(QStringLiteral("A"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G"}));
    EXPECT_EQ(controller->sheet().hiddenNoteIDs(), (QStringList{"A", "D"}));
    // The focus goes to the first card of the sheet, not to the neighbour G that took A's
    // position.
    EXPECT_EQ(controller->sheet().focusedCard()->id(), QStringLiteral("B"));
    EXPECT_EQ(read(QStringLiteral("A")), "# Title A\nbody");
    EXPECT_EQ(NoteStore(folder.path()).loadIndex().hidden().size(), 2);

    controller->sheet().restoreNote(QStringLiteral("A"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(controller->sheet().focusedCard()->id(), QStringLiteral("A"));
    // Hiding only marks the note and leaves its slot in the index alone. That is why A returns to
    // third place on the sheet, ahead of G, and the order on disk is the original one.
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));

    for (const char *id : {"B", "E", "A", "G"})
        controller->sheet().hideNote(QString::fromLatin1(id));
    EXPECT_TRUE(controller->sheet().visibleNoteIDs().isEmpty());
    // With no visible note left there is no focused card and no current text. Both are reported as
    // absent, null and `nullopt`, so callers have to test for them.
    EXPECT_EQ(controller->sheet().focusedCard(), nullptr);
    EXPECT_EQ(controller->sheet().currentText(), std::nullopt);
}

TEST_F(SheetTest, BookmarkingMovesTheNoteToTheTopGroupAndBack)
{
    startWithExampleSheet();
    controller->sheet().togglePinNote(QStringLiteral("G"));
    // A bookmark changes the group, not the slot in the index. With B, G and E marked, the index
    // A, B, G, D, E gives B, G, E and then A.
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "G", "E", "A"}));
    EXPECT_TRUE(card("G")->isPinnedNote());
    controller->sheet().togglePinNote(QStringLiteral("B"));
    // B has lost its mark and joins A in the lower group, behind it, because A comes first in the
    // index.
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"G", "E", "A", "B"}));
    EXPECT_FALSE(card("B")->isPinnedNote());
}

TEST_F(SheetTest, CancellingTheDeletionOfAHiddenNoteHidesItAgainAndDeletingRemovesIt)
{
    startWithExampleSheet();
    // A confirmation is shown on the note's card, so a hidden note is first brought onto the
    // sheet, and the panel is opened to show it.
    controller->sheet().confirmDelete(QStringLiteral("D"));
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(controller->sheet().visibleNoteIDs().contains(QStringLiteral("D")));
    NoteCard *d = card("D");
    ASSERT_NE(d, nullptr);
    emit d->deleteCancelled(d);
    EXPECT_EQ(controller->sheet().hiddenNoteIDs(), QStringList{"D"});
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);

    controller->sheet().confirmDelete(QStringLiteral("D"));
    // Asked for again: the cancel took D off the sheet, so the pointer from before must not be
    // used for the new confirmation.
    d = card("D");
    emit d->deleteRequested(d);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("D"))));
    EXPECT_TRUE(controller->sheet().hiddenNoteIDs().isEmpty());
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "E"}));
    // A later cancel of another note hides nothing.
    NoteCard *a = card("A");
    // A has no confirmation open. The cancel must not hide it on the strength of D's earlier one,
    // which was the note that had to go back into hiding.
    emit a->deleteCancelled(a);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
}

TEST_F(SheetTest, ANewNoteComesFirstAmongTheUnbookmarkedWithTheCaretAtTheEnd)
{
    startWithExampleSheet();
    controller->sheet().createNote(QStringLiteral("héllo\nworld"));
    const QStringList ids = controller->sheet().visibleNoteIDs();
    ASSERT_EQ(ids.size(), 5);
    // The new note is put at the front of the index. On the sheet the two bookmarked notes B and E
    // still come before it, which makes its position 2.
    const QString id = ids[2];
    EXPECT_TRUE(id.startsWith(QStringLiteral("note-")));
    EXPECT_EQ(controller->sheet().focusedCard()->id(), id);
    EXPECT_EQ(read(id), QStringLiteral("héllo\nworld").toUtf8());
    // Five characters, a line break and five more make 11. The caret counts the characters of the
    // text, so the accented letter is one, although it takes two bytes in the file.
    EXPECT_EQ(controller->sheet().card(id)->textView()->textCursor().position(), 11);
    EXPECT_EQ(storedOrder().first(), id);

    controller->sheet().newNote();
    EXPECT_EQ(controller->sheet().visibleNoteIDs()[2], controller->sheet().focusedCard()->id());
    EXPECT_NE(controller->sheet().focusedCard()->id(), id);
    // A note without text has no title to show, so its label is a fixed one.
    EXPECT_EQ(controller->sheet().tabLabels()[2], QStringLiteral("New note"));
}

TEST_F(SheetTest, SeedingReplacesTheIndexByTheOneNote)
{
    start();
    controller->sheet().seedFirstNote(QStringLiteral("# Welcome\n"));
    ASSERT_EQ(controller->sheet().visibleNoteIDs().size(), 1);
    const QString id = controller->sheet().visibleNoteIDs().first();
    EXPECT_EQ(read(id), "# Welcome\n");
    EXPECT_EQ(storedOrder(), QStringList{id});
}

TEST_F(SheetTest, TypingIsWrittenOnceAfterThePause)
{
    writeNote(QStringLiteral("a"), "x");
    start();
    NoteCard *a = card("a");
    for (const char *key : {"1", "2", "3"}) {
        type(a, QString::fromLatin1(key));
        QTest::qWait(100);
    }
    // The check falls about 380 ms after the first key and 180 ms after the last. Had the first
    // key's delay kept running, the file would already have changed.
    QTest::qWait(80);
    // Past the first key's delay but not the last's: each key restarted the delay.
    EXPECT_EQ(read(QStringLiteral("a")), "x");
    EXPECT_TRUE(controller->saver().isSavePending(QStringLiteral("a")));
    EXPECT_TRUE(controller->saver().state(QStringLiteral("a"))->isDirty);
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(QStringLiteral("a")) == "x123"; }, 1000));
    EXPECT_FALSE(controller->saver().isSavePending(QStringLiteral("a")));
    EXPECT_FALSE(controller->saver().state(QStringLiteral("a"))->isDirty);
    // The saver remembers the date its own write gave the file. Without that, the next opening of
    // the panel would take the save for a change by another program.
    EXPECT_EQ(controller->saver().state(QStringLiteral("a"))->lastModified,
              NoteStore(folder.path()).modificationDate(QStringLiteral("a")));
}

TEST_F(SheetTest, HidingThePanelWritesAPendingSaveAtOnce)
{
    writeNote(QStringLiteral("a"), "x");
    start();
    controller->show();
    type(card("a"), QStringLiteral("y"));
    // No waiting here: the pending save is written inside the call, and the delay it was waiting
    // for is called off.
    controller->hide();
    EXPECT_EQ(read(QStringLiteral("a")), "xy");
    EXPECT_FALSE(controller->saver().isSavePending(QStringLiteral("a")));
}

TEST_F(SheetTest, AFailedSaveAlertsOncePerRunOfFailures)
{
    writeNote(QStringLiteral("a"), "x");
    start();
    // Shown first: opening the panel would drop the card of a note whose file is gone.
    controller->show();
    const QString id = QStringLiteral("a");
    NoteCard *a = card("a");
    // A folder in the file's place makes every write fail.
    auto breakFile = [&] {
        // The directory takes over the note's exact path, so opening it as a file for writing
        // fails.
        QFile::remove(path(id));
        QDir().mkpath(path(id));
    };
    // Gives the file back the text and the date it had when the note was loaded, so the retry
    // finds what it left and not a change from outside.
    auto mendFile = [&] {
        QDir(path(id)).removeRecursively();
        writeNote(id, "x");
    };

    breakFile();
    type(a, QStringLiteral("1"));
    EXPECT_FALSE(controller->saver().flush(id));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0]->text(), QStringLiteral("Could not save a.md"));
    EXPECT_TRUE(alerts()[0]->informativeText().endsWith(
        QStringLiteral("\n\nYour typing is still in the panel and will be retried on the next save. Copy it "
                       "elsewhere if this keeps happening.")));
    EXPECT_TRUE(controller->saver().state(id)->isDirty);

    type(a, QStringLiteral("2"));
    EXPECT_FALSE(controller->saver().flush(id));
    // Still the first alert: the second failure in a row adds none.
    EXPECT_EQ(alerts().size(), 1);

    mendFile();
    // The successful save writes the whole text, including what was typed during the failures, and
    // it ends the run, so the next failure alerts again.
    EXPECT_TRUE(controller->saver().flush(id));
    EXPECT_EQ(read(id), "x12");

    breakFile();
    type(a, QStringLiteral("3"));
    EXPECT_FALSE(controller->saver().flush(id));
    // The first alert was not closed, so the new one makes two.
    EXPECT_EQ(alerts().size(), 2);
}

TEST_F(SheetTest, TypingThatCannotBeSavedSurvivesReloadsRebuildsAndHiding)
{
    struct Case {
        const char *name;
        bool anotherNote; // another program adds a note and the panel opens again
        bool hideNote;    // the note is hidden, and restored at the end
    };
    const Case cases[] = {
        {"another program adds a note and the panel opens again", true, false},
        {"the note is hidden and restored", false, true},
        {"the note is hidden, the panel opens again, and the note is restored", true, true},
    };
    const QString id = QStringLiteral("a");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeNote(id, "x");
        start();
        controller->show();
        // A folder in the file's place makes every write fail, and the folder's listing no
        // longer shows the note.
        QFile::remove(path(id));
        QDir().mkpath(path(id));
        type(card("a"), QStringLiteral(" typed"));
        // The failed save leaves the typing in memory alone: neither the file nor the folder's
        // listing can bring it back from here on.
        ASSERT_FALSE(controller->saver().flush(id));

        if (c.hideNote) {
            controller->sheet().hideNote(id);
            EXPECT_EQ(card("a"), nullptr);
        }
        if (c.anotherNote) {
            writeNote(QStringLiteral("b"), "other");
            // Opening the panel compares the sheet with the folder. The new file b makes that
            // comparison find a change, while a looks like a removed note and yet must be kept for
            // its unsaved text.
            controller->hide();
            controller->show();
        }
        if (c.hideNote)
            controller->sheet().restoreNote(id);
        ASSERT_TRUE(card("a"));
        EXPECT_EQ(card("a")->text(), QStringLiteral("x typed"));
        EXPECT_TRUE(controller->saver().state(id)->isDirty);

        // With the directory out of the way the same text can be written. The flush has no new
        // typing to go on, so it succeeds only if the unsaved state survived the steps above.
        QDir(path(id)).removeRecursively();
        EXPECT_TRUE(controller->saver().flush(id));
        EXPECT_EQ(read(id), "x typed");
        // The list was taken before the loop, so deleting the alerts does not disturb it. They go
        // so that no dialog is left standing from this case.
        for (QMessageBox *alert : alerts())
            delete alert;
    }
}

TEST_F(SheetTest, AnUnreadableNoteIsReadOnlyAndNeverWrittenUntilItReadsAgain)
{
    // Not valid UTF-8: the byte 0xC3 has to be followed by a continuation byte, which "(" is not,
    // and 0xFF does not occur in UTF-8 at all.
    const QByteArray broken("caf\xC3(\xFF");
    writeNote(QStringLiteral("a"), broken, 900);
    start();
    NoteCard *a = card("a");
    EXPECT_FALSE(a->isEditable());
    EXPECT_TRUE(a->text().startsWith(QStringLiteral("\u26A0\uFE0F Could not read a.md\n\n")));
    EXPECT_TRUE(a->text().endsWith(QStringLiteral(
        "\n\nThis note is read-only so the file is not overwritten. It will reload once the file is readable "
        "again.")));
    EXPECT_FALSE(controller->saver().state(QStringLiteral("a"))->canWrite);

    // Sent by hand, as a read-only card cannot be typed into. The saver has to turn the edit down
    // by itself, or the warning text in the card would be written over the note.
    emit a->edited(a);
    EXPECT_FALSE(controller->saver().isSavePending(QStringLiteral("a")));
    // Having nothing that may be written counts as success, so hiding the panel over such a note
    // raises no alert.
    EXPECT_TRUE(controller->saver().flush(QStringLiteral("a")));
    controller->show();
    controller->hide();
    EXPECT_EQ(read(QStringLiteral("a")), broken);

    // The age of 60 instead of 900 seconds is what makes the opening read the file again.
    writeNote(QStringLiteral("a"), "fixed", 60);
    controller->show();
    EXPECT_TRUE(card("a")->isEditable());
    EXPECT_EQ(card("a")->text(), QStringLiteral("fixed"));
    EXPECT_TRUE(controller->saver().state(QStringLiteral("a"))->canWrite);
}

TEST_F(SheetTest, OpeningThePanelRereadsOnlyFilesWhoseDateChanged)
{
    // `typing` puts unsaved text into the card before the file changes, `newDate` gives the
    // changed file another date, and `text` is what the card must show after the panel opens.
    struct Case {
        const char *name;
        bool typing;
        bool newDate;
        QString text;
    };
    const Case cases[] = {
        {"same date", false, false, QStringLiteral("old")},
        {"new date", false, true, QStringLiteral("outside")},
        {"new date under unsaved typing", true, true, QStringLiteral("old!")},
    };
    for (const Case &c : cases) {
        controller.reset();
        writeNote(QStringLiteral("a"), "old", 900);
        start();
        if (c.typing)
            type(card("a"), QStringLiteral("!"));
        // The file's text changes in each case, but its date only with `newDate`. In the first
        // case the card therefore keeps "old": the date decides, not the contents.
        writeNote(QStringLiteral("a"), "outside", c.newDate ? 300 : 900);
        controller->show();
        EXPECT_EQ(card("a")->text(), c.text) << c.name;
        controller->hide();
    }
    // The typing won; the outside text went to a conflict copy.
    EXPECT_EQ(read(QStringLiteral("a")), "old!");
    // The cases share one folder, so a single copy also shows that the first two cases, with
    // nothing typed, did not produce one.
    const QStringList copies = QDir(folder.path()).entryList({QStringLiteral("a.conflict-*.md")});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(folder.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "outside");
}

TEST_F(SheetTest, OpeningThePanelPicksUpNewAndRemovedFiles)
{
    writeNote(QStringLiteral("a"), "a", 900);
    writeNote(QStringLiteral("b"), "b", 800);
    start();
    // Without an index the newest file comes first: b is 800 seconds old, a is 900.
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"b", "a"}));
    writeNote(QStringLiteral("c"), "c", 100);
    writeNote(QStringLiteral("d"), "d", 50);
    QFile::remove(path(QStringLiteral("a")));
    controller->show();
    // The new files go in front of the known ones, the newer of the two first, and the removed a
    // is gone. The next check wants the same order on disk, so opening the panel also saves the
    // index.
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"d", "c", "b"}));
    EXPECT_EQ(storedOrder(), (QStringList{"d", "c", "b"}));
}

TEST_F(SheetTest, TheSweepKeepsImagesOfUnsavedTypingAndSweepsNothingWhenANoteIsUnreadable)
{
    struct Case {
        const char *name;
        bool unreadableNote;
        bool orphanGoes;
    };
    const Case cases[] = {
        {"all notes readable", false, true},
        {"a note unreadable", true, false},
    };
    const QString typed = QStringLiteral("2026-03-14-092653-0A1B2C.png");
    const QString orphan = QStringLiteral("2026-03-14-092653-FFFFFF.png");
    for (const Case &c : cases) {
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeNote(QStringLiteral("a"), "text");
        // The text of this note cannot be read, so nobody can tell which images it names. The
        // sweep must then delete nothing, not even the image that looks like an orphan.
        if (c.unreadableNote)
            writeNote(QStringLiteral("z"), "\xFF\xFE");
        start();
        const NoteStore store(folder.path());
        // The name is what counts here, so three bytes of text will do as the contents.
        ASSERT_TRUE(store.writeAttachment("png", typed));
        ASSERT_TRUE(store.writeAttachment("png", orphan));
        type(card("a"), QStringLiteral("\n") + Attachments::markdown(typed) + QStringLiteral("\n"));

        // The image names in the cards are collected on this side and handed over, since the typed
        // reference is not in a file yet. The sweep itself runs on the worker, hence the wait
        // before looking.
        controller->saver().sweepAttachments(controller->sheet().imagesInCards());
        controller->saver().attachmentQueue().waitForIdle();
        EXPECT_TRUE(QFileInfo::exists(*store.attachmentURL(typed))) << c.name;
        EXPECT_EQ(QFileInfo::exists(*store.attachmentURL(orphan)), !c.orphanGoes) << c.name;
        // The save is still waiting, which proves that the image was kept for the card's text and
        // not because a flush had put its name into the file.
        EXPECT_TRUE(controller->saver().isSavePending(QStringLiteral("a"))) << c.name;
    }
}

// The sweep runs on the worker behind the image jobs asked for before it, with the names
// to keep taken when it is asked for: before the image is written, or after it is written
// but before its completion has put the reference into a note.
TEST_F(SheetTest, AnImageBeingPastedIsNeverSwept)
{
    writeNote(QStringLiteral("a"), "text");
    start();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    const NoteStore store(folder.path());
    auto exists = [&](const QString &name) { return QFileInfo::exists(*store.attachmentURL(name)); };
    auto sweep = [&] {
        controller->saver().sweepAttachments(controller->sheet().imagesInCards());
        controller->saver().attachmentQueue().waitForIdle();
    };

    std::optional<QString> stored;
    bool completed = false;
    // The completion gets the stored name, or none if storing failed, and answers whether the name
    // was put to use. False gives the image up.
    controller->saver().storeImage(Attachments::Source::bytes(png), [&](std::optional<QString> name) {
        stored = name;
        completed = true;
        return false; // the note the image was pasted into is gone
    });
    sweep(); // asked for while the image was still to be written
    // Waiting for the queue waits for the worker alone. The completion comes back through the
    // event loop, which has not turned since, so this is the moment when the image is on disk and
    // nobody has heard its name.
    ASSERT_FALSE(completed);
    const QStringList written = store.discoverAttachments();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(exists(written[0]));
    sweep(); // written, and its completion not yet run
    EXPECT_TRUE(exists(written[0]));

    // Turns the event loop, which lets the completion run. Its false answer ends the protection
    // the image had until now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, 2000));
    EXPECT_EQ(stored, written[0]);
    // The paste came to nothing: the image is an orphan like any other.
    sweep();
    EXPECT_FALSE(exists(written[0]));
}

// Undo can bring back any text a card held this run, so the images those texts name stay
// until the program starts again, even when no note names them any more.
TEST_F(SheetTest, ImagesThatUndoCanBringBackAreNotSwept)
{
    const QString loaded = QStringLiteral("2026-03-14-092653-0A1B2C.png");
    const QString orphan = QStringLiteral("2026-03-14-092653-FFFFFF.png");
    struct Case {
        const char *name;
        QString note;
        bool paste;
    };
    const Case cases[] = {
        {"pasted this run", QStringLiteral("text"), true},
        {"in the note when it was loaded", QStringLiteral("text\n") + Attachments::markdown(loaded) + u'\n',
         false},
    };
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    // Both cases end up with the text "text", a line with the image, and an empty last line. They
    // differ in how the image got there: pasted through the clipboard, or present in the file when
    // the controller loaded it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeNote(QStringLiteral("a"), c.note.toUtf8());
        const NoteStore store(folder.path());
        ASSERT_TRUE(store.writeAttachment(png, loaded));
        ASSERT_TRUE(store.writeAttachment(png, orphan));
        start();
        NoteTextView *view = card("a")->textView();
        ASSERT_TRUE(view);

        QString image = loaded;
        if (c.paste) {
            QTextCursor caret = view->textCursor();
            caret.movePosition(QTextCursor::End);
            view->setTextCursor(caret);
            // The clipboard takes ownership of the object, so there is no delete for it.
            auto *mime = new QMimeData;
            mime->setData(QStringLiteral("image/png"), png);
            QGuiApplication::clipboard()->setMimeData(mime);
            view->paste();
            // The image is stored on the worker before its line is inserted. The "!" that opens a
            // Markdown image is the sign that the line has arrived, and the original text has
            // none.
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->noteText().contains(u'!'); }, 2000));
            image = *Attachments::referenced(view->noteText()).begin();
            ASSERT_TRUE(controller->saver().flush(QStringLiteral("a")));
        }
        const QString withImage = view->noteText();

        // The image's line goes, and the note reaches its file: the save starts a sweep.
        QTextCursor line(view->document()->findBlockByNumber(1));
        // Block 1 is the line with the image. Moving to the next block takes its line break into
        // the selection, so the whole line goes and "text" with its own break remains.
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        line.removeSelectedText();
        EXPECT_EQ(view->noteText(), QStringLiteral("text\n"));
        now = now.addSecs(61);
        ASSERT_TRUE(controller->saver().flush(QStringLiteral("a")));
        controller->saver().attachmentQueue().waitForIdle();
        EXPECT_EQ(read(QStringLiteral("a")), "text\n");
        EXPECT_TRUE(QFileInfo::exists(*store.attachmentURL(image)));
        // What no text of this run named is still swept.
        EXPECT_FALSE(QFileInfo::exists(*store.attachmentURL(orphan)));

        // The undo must bring back a reference that still leads somewhere, which is why the image
        // had to outlive the sweep.
        view->undo();
        EXPECT_EQ(view->noteText(), withImage);
        ASSERT_TRUE(controller->saver().flush(QStringLiteral("a")));
        EXPECT_EQ(QString::fromUtf8(read(QStringLiteral("a"))), withImage);
        EXPECT_TRUE(QFileInfo::exists(*store.attachmentURL(image)));
    }
}

// Narrower images make the note shorter. When that is just enough to drop the sheet's scroll
// bar, the note widens, its images grow and the bar comes back; the layout must settle
// instead of taking turns until the stack runs out.
TEST_F(SheetTest, ANoteWhoseImagesDecideTheScrollBarSettles)
{
    // The image is put into the folder by hand, under the relative path the note uses, so that it
    // is there when the note is first laid out.
    QDir(folder.path()).mkdir(QStringLiteral("attachments"));
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("attachments/x.png"))));
    writeNote(QStringLiteral("note"), "Line one\n![](attachments/x.png)\nLine two");
    start();
    controller->show();
    QTest::qWait(100);
    controller->sheet().clickNoteText(QStringLiteral("note"));
    NoteTextView *view = card("note")->textView();
    ASSERT_TRUE(view);
    // Ctrl+End puts the caret behind the last line, Return makes the note one line taller and
    // Backspace makes it shorter again. The steps move the height to and fro around the point
    // where the scroll bar appears, and the text ends as it began.
    for (const QString &key :
         {QStringLiteral("end"), QStringLiteral("return"), QStringLiteral("backspace")}) {
        SCOPED_TRACE(key.toStdString());
        if (key == QStringLiteral("end"))
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        else
            QTest::keyClick(view, key == QStringLiteral("return") ? Qt::Key_Return : Qt::Key_Backspace);
        QTest::qWait(50);
        (void)controller->panel()->grab();
        // The image fits the note's column.
        const NoteLayoutManager *layout = view->layoutManager();
        // Reached only if the layout has come to rest, because the grab before it forces a layout
        // and a paint.
        ASSERT_EQ(layout->images().size(), 1);
        EXPECT_LE(layout->imageRect(layout->images()[0]).right(), view->viewport()->width());
    }
    EXPECT_EQ(view->noteText(), QStringLiteral("Line one\n![](attachments/x.png)\nLine two"));
}

TEST_F(SheetTest, AStoredImageArrivesAsAnAttachmentName)
{
    start();
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    struct Case {
        const char *name;
        QByteArray data;
        bool stored;
    };
    const Case cases[] = {{"PNG bytes", png, true}, {"not an image", QByteArray("nonsense"), false}};
    for (const Case &c : cases) {
        // Two layers of absence: the outer optional is empty until the completion has run, the
        // inner one is empty when the data was not stored. A single optional could not tell a
        // refusal from an answer that never came.
        std::optional<std::optional<QString>> result;
        controller->saver().storeImage(Attachments::Source::bytes(c.data), [&](std::optional<QString> name) {
            result = name;
            return false;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000)) << c.name;
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->has_value(), c.stored) << c.name;
        // Tests the inner optional: only a stored image has a file, and that file must hold the
        // bytes unchanged.
        if (*result) {
            QFile file(*NoteStore(folder.path()).attachmentURL(**result));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), png);
        }
    }
}

} // namespace

namespace {

TEST_F(SheetTest, OneConfirmationAtATimeAndEscapeHidesAHiddenNoteAgain)
{
    startWithExampleSheet();
    controller->sheet().confirmDelete(QStringLiteral("A"));
    EXPECT_TRUE(controller->isShown());
    EXPECT_EQ(controller->sheet().confirmingNoteIDs(), QStringList{"A"});
    controller->sheet().confirmDelete(QStringLiteral("D"));
    // Asking about D withdraws the question about A, so one card at most is confirming.
    EXPECT_EQ(controller->sheet().confirmingNoteIDs(), QStringList{"D"});
    // D joins the unbookmarked notes at its slot in the index, behind A and G.
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "A", "G", "D"}));

    controller->sheet().cancelAllConfirmations();
    EXPECT_TRUE(controller->sheet().confirmingNoteIDs().isEmpty());
    // D was on the sheet for the question alone, so cancelling hides it again. A was visible
    // before its question and stays.
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(controller->sheet().hiddenNoteIDs(), QStringList{"D"});

    // A visible note stays where it is when its confirmation is cancelled.
    controller->sheet().confirmDelete(QStringLiteral("G"));
    controller->sheet().cancelAllConfirmations();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("G"))));
}

TEST_F(SheetTest, CollapsingIsKeptInTheIndex)
{
    startWithExampleSheet();
    controller->sheet().toggleCollapsed(QStringLiteral("A"));
    // Position 0 of the index is A, although A is third on the sheet.
    EXPECT_TRUE(NoteStore(folder.path()).loadIndex().notes[0].collapsed);
    controller->sheet().toggleCollapsed(QStringLiteral("A"));
    EXPECT_FALSE(NoteStore(folder.path()).loadIndex().notes[0].collapsed);
    // An id the sheet does not know is ignored, and the index keeps its order.
    controller->sheet().toggleCollapsed(QStringLiteral("no-such-note"));
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));
}

TEST_F(SheetTest, OnlyCardsNearTheVisiblePartHoldAnEditor)
{
    QByteArray text;
    for (int line = 0; line < 30; ++line)
        text += "line of a long note\n";
    // The age falls with the number, so n59 is the newest note and stands first. The zero-padded
    // number keeps the ids at equal length.
    for (int i = 0; i < 60; ++i)
        writeNote(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), text, 1000 - i);
    start();
    QCoreApplication::processEvents();
    NoteSheet &sheet = controller->sheet();
    ASSERT_EQ(sheet.noteCount(), 60);
    const QStringList ids = sheet.visibleNoteIDs();
    ASSERT_TRUE(sheet.existingCard(ids.first()));
    EXPECT_TRUE(sheet.existingCard(ids.first())->isMaterialized());
    const QList<NoteCard *> cards = sheet.cards();
    const auto materialized =
        std::count_if(cards.begin(), cards.end(), [](NoteCard *c) { return c->isMaterialized(); });
    // Counts editors, not cards: a card can exist without one, and the editor is the part that is
    // held back for notes away from the visible part.
    EXPECT_LT(materialized, 20);
    // Far down, both no card and a card without an editor are right. `existingCard()` is used
    // because the question must not create what it asks about.
    EXPECT_TRUE(!sheet.existingCard(ids.last()) || !sheet.existingCard(ids.last())->isMaterialized());

    // Focusing the last note scrolls to it and has to give it an editor before the call returns,
    // as a caret needs one.
    sheet.focusNote(59);
    ASSERT_TRUE(sheet.existingCard(ids.last()));
    EXPECT_TRUE(sheet.existingCard(ids.last())->isMaterialized());
    EXPECT_EQ(sheet.visibleTab(), 59);
}

} // namespace

namespace {

TEST_F(SheetTest, AgeLabelsFollowTheFileDatesWhenThePanelOpens)
{
    struct Case {
        const char *id;
        int age;
    };
    // Ages in seconds, spread so that the labels come from different ranges. The last two lie a
    // minute apart, 40 days back.
    const Case cases[] = {{"fresh", 30},
                          {"hours", 3 * 3600},
                          {"days", 3 * 86400},
                          {"weeks", 40 * 86400},
                          {"weeks2", 40 * 86400 + 60}};
    for (const Case &c : cases)
        writeNote(QString::fromLatin1(c.id), "text", c.age);
    start();
    // Another program touches one note while the panel is hidden.
    setAge(QStringLiteral("days"), 10 * 86400);
    controller->show();
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        // Read back from the file instead of computed from `c.age`, because "days" was given
        // another age after the start. The label is built with the controller's own clock value,
        // so no time passes between the two.
        const QDateTime date = *NoteStore(folder.path()).modificationDate(id);
        EXPECT_EQ(controller->sheet().card(id)->ageText(), AgeBucket::label(date, now)) << c.id;
    }
}

} // namespace

namespace {

TEST_F(SheetTest, TheHiddenNotesMenuRestoresAndDeletes)
{
    startWithExampleSheet();
    PointerPopUpButton *button = nullptr;
    // The button is found by the end of its text, and the search fails on a later check if the
    // wording changes. The count in front is left out because it varies.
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
    // Two entries for each hidden note, the restore first and the indented delete below it.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Restore \"Title D\""),
                                  QStringLiteral("    Delete \"Title D\"\u2026")}));

    controller->sheet().hideNote(QStringLiteral("A"));
    EXPECT_EQ(button->text(), QStringLiteral("2 hidden \u25BE"));
    // A comes before D in the index, so the menu now holds restore A, delete A, restore D, delete
    // D, and entry 0 is A's.
    button->itemMenu()->actions()[0]->trigger(); // Restore "Title A"
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(controller->sheet().focusedCard()->id(), QStringLiteral("A"));

    // The actions are fetched anew, since the menu follows the hidden notes. With A restored, D's
    // two entries are the only ones, and entry 1 deletes D.
    button->itemMenu()->actions()[1]->trigger(); // Delete "Title D"…
    EXPECT_EQ(controller->sheet().confirmingNoteIDs(), QStringList{"D"});
    controller->sheet().deleteNote(QStringLiteral("D"));
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(button->itemMenu()->actions().isEmpty());
}

TEST_F(SheetTest, ScrollingToACardLeavesItsTopEightPointsBelowTheTopAndBuildsEditorsOnTheWay)
{
    for (int i = 0; i < 40; ++i)
        writeNote(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), "short", 1000 - i);
    start();
    controller->show();
    auto *scroll = controller->panel()->findChild<FadingClipView *>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    NoteSheet &sheet = controller->sheet();
    QCoreApplication::processEvents();
    const QStringList ids = sheet.visibleNoteIDs();
    // Asked before any scrolling, to show that the editor found at the end of the test was built
    // on the way there.
    const NoteCard *last = sheet.existingCard(ids.last());
    EXPECT_TRUE(!last || !last->isMaterialized());

    sheet.focusNote(20);
    NoteCard *twentieth = sheet.existingCard(ids[20]);
    ASSERT_TRUE(twentieth);
    // Measured in the viewport, so it is the distance seen on screen. The check needs a note with
    // enough sheet below it: near the end the scroll range would run out first.
    EXPECT_EQ(twentieth->mapTo(scroll->viewport(), QPoint()).y(), 8);
    EXPECT_TRUE(twentieth->isMaterialized());
    sheet.focusNote(0);
    // The first card has nothing above it to leave free, so the value stops at the start of the
    // range instead of going to -8.
    EXPECT_EQ(bar->value(), 0);

    // Sets the bar directly, without focusing a note: scrolling alone must build the editors that
    // come into view.
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet.existingCard(ids.last()));
    EXPECT_TRUE(sheet.existingCard(ids.last())->isMaterialized());
}

} // namespace

namespace {

TEST_F(SheetTest, PastingAnImageStoresItAndPutsItsLineIntoTheFocusedNote)
{
    writeNote(QStringLiteral("a"), "first");
    writeNote(QStringLiteral("b"), "second", 900);
    start();
    // b is older than a and stands second, so it has to be given the focus. The paste must go
    // there and not into the first card.
    controller->sheet().focusNote(controller->sheet().visibleNoteIDs().indexOf(QStringLiteral("b")));
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(mime);

    controller->sheet().pasteIntoFocusedNote();
    NoteCard *b = card("b");
    // The line appears after the worker has stored the image, so the test waits for the file
    // extension to show up in the text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->text().contains(QStringLiteral(".png")); }, 3000))
        << b->text().toStdString();
    const QSet<QString> names = Attachments::referenced(b->text());
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(*NoteStore(folder.path()).attachmentURL(*names.begin())));
    EXPECT_EQ(card("a")->text(), QStringLiteral("first"));
    // The line is typing like any other: it reaches the file after the pause.
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(QStringLiteral("b")).contains(".png"); }, 2000));
}

} // namespace

namespace {

TEST_F(SheetTest, ANoteThatCannotBeCreatedLeavesTheSheetAsItWas)
{
    writeNote(QStringLiteral("a"), "text");
    start();
    controller->show();
    // A plain file where the folder was: nothing can be written into it.
    QDir(folder.path()).removeRecursively();
    // From here the notes path names a plain file, so no path below it can be created, and the
    // failure does not depend on access rights.
    QFile blocker(folder.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    controller->sheet().createNote(QStringLiteral("new"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), QStringList{"a"});
    // The new note's entry must be taken back along with its card. Left behind, it would name a
    // note that has no file.
    EXPECT_EQ(controller->sheet().noteIndex().notes.size(), 1);
    const QList<QMessageBox *> shown = alerts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0]->text().startsWith(QStringLiteral("Could not save note-")));
    EXPECT_TRUE(shown[0]->informativeText().startsWith(
        QStringLiteral("The note file could not be created.\n\nYour typing is still in the panel")));
    QFile::remove(folder.path());
}

} // namespace

// Dragging a card, and the sheet moving under a resting pointer.
namespace {

// Adds a sheet of equal cards, on which drag distances can be counted in card heights, and access
// to the scrolling. The example sheet of the base class stays available for drags across hidden
// and bookmarked notes.
class SheetDragTest : public SheetTest {
protected:
    // `count` notes of the same height.
    void startWithEqualNotes(int count)
    {
        for (int i = 0; i < count; ++i)
            writeNote(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), "short", 1000 - i);
        start();
        controller->show();
        // Lets the layout and the first cards settle, since the tests read heights and positions
        // straight afterwards.
        QCoreApplication::processEvents();
    }
    QScrollBar *bar() const
    {
        // Looked up in the panel at each call. The panel must already hold its scroll view, since
        // the result is used without a check.
        return controller->panel()->findChild<FadingClipView *>()->verticalScrollBar();
    }
    QWidget *viewport() const { return controller->panel()->findChild<FadingClipView *>()->viewport(); }
    qsizetype indexOf(const QString &id) const { return controller->sheet().visibleNoteIDs().indexOf(id); }
};

TEST_F(SheetDragTest, TheDropFollowsThePointerIntoTheDocumentWhenTheSheetScrolls)
{
    startWithEqualNotes(30);
    NoteCard *dragged = controller->sheet().cards().first();
    const QString id = dragged->id();
    const int h = dragged->height();
    emit dragged->dragBegan(dragged);
    // Begins the drag with a small offset, which the scrolling below is added to.
    emit dragged->dragMoved(dragged, 2);
    // A turn of the wheel under the resting pointer: the pointer is now three and a quarter
    // cards further down the sheet.
    QWheelEvent wheel(QPointF(50, 50), viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    ASSERT_GT(bar()->value(), 0) << "the wheel scrolls the sheet during the drag";
    // The 2 points already dragged are taken off again, so the total is 3 and a quarter heights.
    // With h = 40 the bar goes to 128, and 128 + 2 = 130 = 3.25 × 40. That passes the middles of
    // three neighbours at 40, 80 and 120, but not the fourth at 160.
    bar()->setValue(3 * h + h / 4 - 2);
    EXPECT_EQ(indexOf(id), 3) << "the card moves while the pointer rests";
    emit dragged->dragEnded(dragged);
    // The order is compared on disk, so the drop must have saved the place the card reached
    // through scrolling and not the one the pointer's own 2 points would give.
    EXPECT_EQ(storedOrder().indexOf(id), 3);
}

// The step grows with the depth into the band, up to 24 at the edge and beyond it. A depth of 24
// out of 48 gives 12. A depth of 1 would give 0.5 and becomes 1, so the scrolling moves as soon as
// the band is entered. Negative steps go up.
TEST(AutoScroll, FasterTheCloserTheDragIsToAnEdge)
{
    struct Case {
        double y;
        int step;
    };
    // A viewport 800 high: the bands are the 48 points at either edge.
    const Case cases[] = {
        {400, 0}, {48, 0},   {752, 0},              // outside the bands
        {47, -1}, {24, -12}, {0, -24},  {-30, -24}, // the top band, then above the viewport
        {753, 1}, {776, 12}, {800, 24}, {900, 24},  // the bottom band, then below
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteSheet::autoScrollStep(c.y, 800), c.step) << c.y;
    // At a height of 40, two bands of 48 would overlap. A depth that gives 12, half of the full
    // step, at y = 5 fits a band of 10 points, a quarter of the height.
    EXPECT_EQ(NoteSheet::autoScrollStep(5, 40), -12) << "a short viewport has narrower bands";
    EXPECT_EQ(NoteSheet::autoScrollStep(20, 40), 0) << "and keeps its middle free";
}

TEST_F(SheetDragTest, ADragRestingNearAnEdgeScrollsAndCarriesTheCardAlong)
{
    startWithEqualNotes(30);
    NoteCard *dragged = controller->sheet().cards().first();
    const QString id = dragged->id();
    // Without a press on the handle the pointer holds the card at its middle.
    const int grabbedAt = dragged->height() / 2;
    emit dragged->dragBegan(dragged);
    // The offset that puts the pointer 6 points above the bottom edge. In a viewport 800 high with
    // a card of 40, the pointer starts at 20 and moves by 774 to 794, well inside the band.
    emit dragged->dragMoved(dragged, viewport()->height() - 6 - grabbedAt);
    // No further move is sent. The sheet has to keep scrolling by itself and carry the card past
    // the others, which is why the test waits for a position and not for a time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return indexOf(id) >= 6; }, 10000))
        << "held at the bottom edge it passed " << indexOf(id) << " cards";
    EXPECT_GT(bar()->value(), 0);

    // Back in the middle the sheet rests; at the top edge it scrolls back up.
    emit dragged->dragMoved(dragged, viewport()->height() / 2 - grabbedAt);
    // Taken after the move to the middle and compared again after 200 ms, which would show a
    // scroll that kept running.
    const int resting = bar()->value();
    QTest::qWait(200);
    EXPECT_EQ(bar()->value(), resting);
    // Puts the pointer 4 points below the top edge. The distance is still counted from the start
    // of the drag, so it may be negative.
    emit dragged->dragMoved(dragged, 4 - grabbedAt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar()->value() == 0; }, 10000));
    EXPECT_EQ(indexOf(id), 0);
    emit dragged->dragEnded(dragged);
    QTest::qWait(100);
    // The extra wait gives a scroll that outlived the drop the time to show itself.
    EXPECT_EQ(bar()->value(), 0) << "the drop stops the scrolling";
}

TEST_F(SheetDragTest, HidingThePanelCancelsADrag)
{
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    NoteCard *a = card("A");
    emit a->dragBegan(a);
    // The lift is set on the card by its handle and not by the signal, so the test sets it to see
    // that the cancel takes it back.
    a->setLifted(true); // what the handle does
    emit a->dragMoved(a, a->height() * 1.5);
    // The card moves on the sheet during the drag, while the index on disk is written at the drop.
    // This is why cancelling can restore the old order.
    ASSERT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G", "A"}));

    controller->hide();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet) << "the card is back in its place";
    EXPECT_FALSE(a->isLifted());
    EXPECT_FALSE(controller->sheet().isDraggingNote());
    // The release that comes after the hide changes nothing.
    emit a->dragMoved(a, a->height() * 1.5);
    emit a->dragEnded(a);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));

    // A note that goes while it is dragged (automation deletes it) takes its drag along.
    NoteCard *g = card("G");
    // Begins a drag and ends it by deleting the note. The sheet must drop its hold on the card,
    // since no release for it will follow.
    emit g->dragBegan(g);
    controller->sheet().deleteNote(QStringLiteral("G"));
    EXPECT_FALSE(controller->sheet().isDraggingNote());

    // Pointer-exit hiding works again.
    Settings s = settings();
    // A drag keeps the panel open when the pointer leaves. A drag the sheet still believed in
    // would therefore show here as a panel that does not hide.
    s.hideOnPointerExit = true;
    setSettings(s);
    controller->show();
    auto *root = controller->panel()->findChild<PanelChrome *>();
    // Enter and leave are sent by hand, since no real pointer crosses the window in the test.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), root->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(root, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->isShown(); }, 2000));
}

TEST_F(SheetDragTest, AHideDuringADragByTheHandleWaitsForTheReleaseBeforeTheWindowGoes)
{
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    NoteCard *a = card("A");
    a->setHovered(true); // the handle shows on hover
    auto *handle = a->findChild<QWidget *>(QStringLiteral("dragHandle"));
    ASSERT_NE(handle, nullptr);
    const QPoint press = handle->rect().center();
    // A real press on the handle, unlike the bare signals of the other tests: Qt now holds the
    // mouse for this widget until the release, and that is the state the hide has to cope with.
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    ASSERT_TRUE(controller->sheet().isDraggingNote());
    const QPointF down(press.x(), press.y() + a->height() * 1.5);
    // Built by hand so that it carries the held left button and a position far below the handle,
    // which a drag out of a small widget produces.
    QMouseEvent move(QEvent::MouseMove, down, handle->mapToGlobal(down), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    ASSERT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G", "A"}));

    controller->hide();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_FALSE(a->isLifted());
    // The button is still down: the window waits beyond the screen's edge for its release.
    EXPECT_TRUE(controller->panel()->isVisible());
    // Visible to Qt and yet nowhere on the fake 1920x1080 screen: the user sees the panel gone
    // while the widget can still receive the release.
    EXPECT_FALSE(controller->panel()->geometry().intersects(QRect(0, 0, 1920, 1080)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, down.toPoint());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->panel()->isVisible(); }, 1000));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet) << "the release drops nothing";
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));
}

TEST_F(SheetDragTest, DraggingTheScrollBarThumbBuildsTheCardsItPassesAtOnce)
{
    QByteArray text;
    for (int line = 0; line < 12; ++line)
        text += "line of a long note\n";
    for (int i = 0; i < 120; ++i)
        writeNote(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), text, 1000 - i);
    start();
    controller->show();
    QCoreApplication::processEvents();
    QScrollBar *scroller = bar();
    // Asks the style where the thumb is, with the bar's present range and page. The press has to
    // hit the thumb itself, because a press beside it scrolls without starting a drag.
    QStyleOptionSlider option;
    option.initFrom(scroller);
    option.orientation = Qt::Vertical;
    option.minimum = scroller->minimum();
    option.maximum = scroller->maximum();
    option.sliderPosition = option.sliderValue = scroller->value();
    option.pageStep = scroller->pageStep();
    option.singleStep = scroller->singleStep();
    const QRect thumb = scroller->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                          QStyle::SC_ScrollBarSlider, scroller);
    ASSERT_TRUE(thumb.isValid());
    QTest::mousePress(scroller, Qt::LeftButton, {}, thumb.center());
    // A long, quick drag: nothing else runs between the moves.
    for (int step = 1; step <= 8; ++step) {
        // Each step goes a sixteenth of the bar's height further from the press, so eight steps
        // cover half of it. On a bar 800 high that is 50 points a step and 400 in the end.
        const QPointF at(thumb.center().x(), thumb.center().y() + step * scroller->height() / 16);
        QMouseEvent move(QEvent::MouseMove, at, scroller->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // Delivered directly, and the loop never turns the event loop. Cards and editors must
        // therefore be built while the scroll is handled; anything put off to a later turn fails
        // the checks below.
        QApplication::sendEvent(scroller, &move);
        ASSERT_GT(scroller->value(), 0);
        for (NoteCard *c : controller->sheet().cards()) {
            // The part of the card inside the viewport, in viewport coordinates. Cards kept ready
            // just outside it give an empty rectangle and need no editor.
            const QRect inView =
                viewport()->rect().intersected(QRect(c->mapTo(viewport(), QPoint(0, 0)), c->size()));
            if (!inView.isEmpty()) {
                EXPECT_TRUE(c->isMaterialized()) << c->id().toStdString() << " at step " << step;
            }
        }
    }
    QTest::mouseRelease(scroller, Qt::LeftButton, {}, thumb.center());
}

TEST_F(SheetDragTest, AfterBookmarkingTheCardThatMovedAwayIsNoLongerHighlighted)
{
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    NoteCard *a = card("A");
    // Remembered in screen coordinates, because the cards are about to move while this point stays
    // where it is.
    const QPoint pointer = a->mapToGlobal(QPoint(a->width() / 2, a->height() / 2));
    QCursor::setPos(pointer);
    QEnterEvent enter(QPointF(a->width() / 2, a->height() / 2), QPointF(a->width() / 2, a->height() / 2),
                      QPointF(pointer));
    QApplication::sendEvent(a, &enter);
    ASSERT_TRUE(a->isHovered());

    // The cards change places under a resting pointer and the test sends no leave event, so the
    // sheet has to clear the highlight on its own.
    controller->sheet().togglePinNote(QStringLiteral("A")); // A goes to the top
    QCoreApplication::processEvents();
    ASSERT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"A", "B", "E", "G"}));
    for (NoteCard *c : controller->sheet().cards()) {
        // The card that slid under the pointer may be highlighted or not; only the cards away from
        // it are checked.
        if (!c->rect().contains(c->mapFromGlobal(pointer))) {
            EXPECT_FALSE(c->isHovered()) << c->id().toStdString();
        }
    }
    EXPECT_FALSE(a->isHovered());
}

TEST_F(SheetDragTest, AConfirmationAnsweredWithThePointerOutsideLetsThePanelGo)
{
    // Starts from the current settings rather than the defaults, so the notes folder chosen in
    // SetUp stays in use.
    Settings s = settings();
    s.hideOnPointerExit = true;
    setSettings(s);
    startWithExampleSheet();
    controller->show();
    auto *root = controller->panel()->findChild<PanelChrome *>();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), root->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(root, &enter);
    controller->sheet().confirmDelete(QStringLiteral("A"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    // The event says that the pointer left, and the fake's position says where it is now. Both
    // have to agree for the later check, which finds no new event.
    fake.screens.pointer = QPoint(200, 500);
    // Gives a hide caused by the leave the time to happen, so that the panel still being shown
    // means it was held.
    QTest::qWait(700);
    ASSERT_TRUE(controller->isShown()) << "held while the confirmation shows";

    // No second leave event follows. With the confirmation gone the controller must notice by
    // itself that the pointer is outside, or the panel would stay open until the pointer came back
    // and left again.
    controller->sheet().cancelAllConfirmations();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->isShown(); }, 1500));
}

TEST_F(SheetDragTest, TheNoteMenuHoldsAPanelThatHidesOnPointerExit)
{
    Settings s = settings();
    s.hideOnPointerExit = true;
    setSettings(s);
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    auto *root = controller->panel()->findChild<PanelChrome *>();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), root->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(root, &enter);
    NoteCard *a = card("A");
    a->setHovered(true);
    auto *menuButton = a->findChild<QPushButton *>(QStringLiteral("menuButton"));
    ASSERT_NE(menuButton, nullptr);
    menuButton->click();
    QMenu *menu = nullptr;
    // The menu is made on demand and shown later, so the condition looks it up again on each try
    // and keeps the pointer for the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = a->findChild<QMenu *>()) && menu->isVisible(); }, 1000));
    // The menu's popup takes the pointer from the panel.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    QTest::qWait(700);
    EXPECT_TRUE(controller->isShown()) << "Copy as Markdown and Delete stay in reach";
    // Closed by the test, so that no popup is left holding the pointer when the controller goes.
    menu->close();
}

} // namespace

// A sheet far longer than the screen: cards exist only near the visible part, the others are
// placed by arithmetic, and whatever is done to a note far down works as on a short sheet.
namespace {

// Gives access to the arithmetic behind the sheet and to the cards that exist, so that one can be
// checked against the other. The sheet has no bookmarked and no hidden notes, so a position on it
// is also a position in the index.
class LongSheetTest : public SheetTest {
protected:
    static constexpr int count = 400;

    // Notes of different lengths, newest first on the sheet: "n000" is at the bottom.
    // `texts` replaces the texts of some positions, keeping their place on the sheet.
    void startWithLongSheet(const QHash<int, QByteArray> &texts = {})
    {
        for (int i = 0; i < count; ++i) {
            QByteArray text = "# Note " + QByteArray::number(i) + "\n";
            // From 0 to 24 lines depending on the number, so neighbouring notes differ in height
            // and a wrong sum of heights shows up as a wrong position.
            text += QByteArray("a line of words in the note\n").repeated(i % 7 * 4);
            // The text counter runs from the bottom up. With i = 0 the position is 399, the file
            // is n000 and the age is the greatest, 100000; with i = 399 it is position 0, n399 and
            // 99601, the newest.
            writeNote(idAt(count - 1 - i), texts.value(count - 1 - i, text), 100000 - i);
        }
        start();
        controller->show();
        QCoreApplication::processEvents();
    }
    // Turns a position into the id that `startWithLongSheet()` put there: 0 gives n399, 399 gives
    // n000. It holds until a test moves a note.
    static QString idAt(int position)
    {
        return QStringLiteral("n%1").arg(count - 1 - position, 3, 10, QLatin1Char('0'));
    }
    NoteSheet &sheet() const { return controller->sheet(); }
    QScrollBar *bar() const
    {
        return controller->panel()->findChild<FadingClipView *>()->verticalScrollBar();
    }
    QWidget *viewport() const { return controller->panel()->findChild<FadingClipView *>()->viewport(); }
    int viewportHeight() const { return viewport()->height(); }
    // Where a card's top is in the sheet: its place on screen and how far the sheet is scrolled.
    int sheetY(const QWidget *card) const { return card->mapTo(viewport(), QPoint()).y() + bar()->value(); }

    // Every card that exists sits where the arithmetic places its note, and reports the
    // height it paints; the cards on screen follow each other without gaps or overlaps.
    void expectCardsWhereTheSheetPlacesThem(const std::string &when)
    {
        const QList<int> heights = sheet().cardHeights();
        const QStringList ids = sheet().visibleNoteIDs();
        // Sums the heights of the notes with and without cards, so an estimate that is wrong for a
        // missing card shifts each existing card below it and is found.
        int top = 0;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (const NoteCard *c = sheet().existingCard(ids[i])) {
                EXPECT_EQ(sheetY(c), top) << ids[i].toStdString() << " " << when;
                EXPECT_EQ(c->height(), heights[i]) << ids[i].toStdString() << " " << when;
                EXPECT_EQ(c->width(), controller->chrome().sheetView()->width()) << when;
            }
            top += heights[i];
        }
        // The sum after the last note is the height of the whole sheet, which the scroll range is
        // built from.
        EXPECT_EQ(controller->chrome().sheetView()->contentHeight(), top) << when;
        // Starts at the note that covers the viewport's top line and goes on until a note begins
        // below the bottom line. Each of these must have a visible card with an editor; a gap here
        // would be an empty patch on screen.
        const qsizetype first = sheet().visibleNoteIDs().indexOf(idAtY(bar()->value()));
        for (qsizetype i = first; i < ids.size() && sheet().noteTop(i) < bar()->value() + viewportHeight();
             ++i) {
            const NoteCard *c = sheet().existingCard(ids[i]);
            ASSERT_TRUE(c && c->isMaterialized() && c->isVisible()) << ids[i].toStdString() << " " << when;
        }
    }
    // Goes from the last note up and takes the first whose top is not below `y`. With tops at 0,
    // 50 and 120, a `y` of 60 gives the second note. A `y` above the sheet falls back to the first
    // note.
    QString idAtY(int y) const
    {
        const QStringList ids = sheet().visibleNoteIDs();
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            if (sheet().noteTop(i) <= y)
                return ids[i];
        }
        return ids.value(0);
    }
};

TEST_F(LongSheetTest, OnlyCardsNearTheVisiblePartExistAndEachSitsWhereTheArithmeticPlacesIt)
{
    startWithLongSheet();
    ASSERT_EQ(sheet().noteCount(), count);
    // A loose bound: it does not fix how many cards are kept ready around the viewport, but fails
    // if cards are made for the whole sheet.
    EXPECT_LT(sheet().cards().size(), 100);
    EXPECT_EQ(sheet().existingCard(idAt(count - 1)), nullptr);
    expectCardsWhereTheSheetPlacesThem("at the top");

    // Down the sheet a screen at a time, then jumps, then back to the top.
    const int screen = viewportHeight();
    // Steps of one screen let cards be reused or added at the border, while the jumps to the
    // middle and the end leave the old cards behind altogether.
    const QList<int> stops = {screen,           2 * screen,           3 * screen, bar()->maximum() / 2,
                              bar()->maximum(), bar()->maximum() / 3, 0};
    for (const int stop : stops) {
        bar()->setValue(stop);
        QCoreApplication::processEvents();
        expectCardsWhereTheSheetPlacesThem("scrolled to " + std::to_string(stop));
        EXPECT_LT(sheet().cards().size(), 150) << "scrolled to " << stop;
    }
}

TEST_F(LongSheetTest, AHeightThatChangesAboveTheViewportMovesNothingOnScreen)
{
    startWithLongSheet();
    bar()->setValue(bar()->maximum() / 2);
    QCoreApplication::processEvents();
    const QString topID = idAtY(bar()->value());
    const qsizetype top = sheet().visibleNoteIDs().indexOf(topID);
    // The distance from the viewport's top to the note's top, zero or negative because the note
    // may begin above the line. It is what must not change.
    const int onScreen = sheet().noteTop(top) - bar()->value();
    // A card far above: made now, with a text that makes it much taller than it was.
    NoteCard *above = sheet().card(sheet().visibleNoteIDs()[top - 30]);
    above->materialize();
    above->setText(QString(QStringLiteral("more\n")).repeated(80), true);
    QCoreApplication::processEvents();
    // The change adds to the tops of the notes below, so the scroll value has to grow by the same
    // amount: if the card becomes 1000 points taller, both sides of the difference rise by 1000.
    EXPECT_EQ(sheet().noteTop(top) - bar()->value(), onScreen);
    EXPECT_EQ(sheetY(sheet().existingCard(topID)) - bar()->value(), onScreen);
    expectCardsWhereTheSheetPlacesThem("after the change above");
}

TEST_F(LongSheetTest, AFarCardCanBeFocusedCollapsedAndDragged)
{
    startWithLongSheet();
    // Position 390, which is note 9 with 9 % 7 × 4 = 8 lines of text, enough to be collapsed
    // further down.
    const int far = count - 10;
    const QString id = idAt(far);
    sheet().focusNote(far);
    NoteCard *c = sheet().existingCard(id);
    ASSERT_TRUE(c);
    // A widget gets the keyboard focus only in an active window, and the platform the test runs on
    // may not activate the panel.
    EXPECT_TRUE(c->textView()->hasFocus() || !controller->panel()->isActiveWindow());
    EXPECT_EQ(sheet().visibleTab(), far);
    EXPECT_EQ(bar()->value(), sheetY(c) - 8) << "the focused card's top is 8 points below the top";
    expectCardsWhereTheSheetPlacesThem("after focusing far down");

    // Collapsing: the index keeps it, the card and the report show it.
    ASSERT_TRUE(c->canCollapse());
    sheet().toggleCollapsed(id);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet().collapsedNoteIDs().contains(id));
    EXPECT_TRUE(NoteStore(folder.path()).loadIndex().notes[far].collapsed);
    expectCardsWhereTheSheetPlacesThem("after collapsing");

    // Dragging it up until its middle is above the middles of two neighbours, which come from
    // the arithmetic.
    const int passed = c->height() / 2 + sheet().noteHeight(far - 1) + sheet().noteHeight(far - 2) / 2 + 4;
    // Take a card 40 high below neighbours of 60 and 100, the 100 being the nearer. Its middle is
    // 20 + 100 + 30 = 150 points below the farther middle, and the 4 on top carry it past, so it
    // moves up two places. The heights are read after the collapse, which changed the card's own.
    emit c->dragBegan(c);
    emit c->dragMoved(c, -passed);
    emit c->dragEnded(c);
    EXPECT_EQ(sheet().visibleNoteIDs().indexOf(id), far - 2);
    EXPECT_EQ(storedOrder().indexOf(id), far - 2);
    QCoreApplication::processEvents();
    expectCardsWhereTheSheetPlacesThem("after the drag");
}

// Ctrl+1...9 count the notes on the sheet, not the cards that happen to exist: with long
// notes only the first few have cards when the panel opens.
TEST_F(SheetTest, ControlDigitReachesNotesThatHaveNoCardYet)
{
    const QByteArray text = "# Long\n" + QByteArray("a line of words in the note\n").repeated(300);
    // The age grows with the number, so long0 is first and long8, the target of Ctrl+9, is last.
    // Three hundred lines each keep the later ones far outside the viewport.
    for (int i = 0; i < 9; ++i)
        writeNote(QStringLiteral("long%1").arg(i), text, 1000 + i);
    start();
    controller->show();
    QCoreApplication::processEvents();
    NoteSheet &sheet = controller->sheet();
    ASSERT_LT(sheet.cards().size(), 9) << "every note has a card: the case is not shown";
    // The key goes to the widget that has the focus, as a real one would. If none has it, or it
    // belongs to another window, the panel itself gets the key.
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == controller->panel() ? target : controller->panel(),
                    Qt::Key_9, Qt::ControlModifier);
    // Digits count from 1 and positions from 0.
    EXPECT_EQ(sheet.visibleTab(), 8);
}

TEST_F(LongSheetTest, TheTextsOfAllNotesAreThereForASearchWithOrWithoutTheirCards)
{
    startWithLongSheet();
    const int far = count - 3;
    sheet().focusNote(far);
    type(sheet().existingCard(idAt(far)), QStringLiteral(" quokka"));
    // Back at the top, the far card goes, and its typing stays the note's text.
    sheet().focusNote(0);
    // Cards away from the viewport may be dropped a little later, so the loop scrolls and turns
    // the event loop up to three times. It does not insist: the text must be right whether the
    // card has gone or not.
    for (int i = 0; i < 3 && sheet().existingCard(idAt(far)); ++i) {
        bar()->setValue(0);
        QTest::qWait(10);
    }
    const QStringList texts = sheet().noteTexts();
    ASSERT_EQ(texts.size(), count);
    EXPECT_TRUE(texts[far].endsWith(QStringLiteral(" quokka")));
    // The text of a note at position 5 is compared with its file, so the list carries untouched
    // notes unchanged as well as the edited one.
    EXPECT_EQ(texts[5], QString::fromUtf8(read(idAt(5))));
    const QList<SearchHit> hits = Search::run(QStringLiteral("QUOKKA"), texts);
    // The query is in capitals and the typed word is not, so one hit also shows that the search
    // ignores case.
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].tab, far);
    // The sheet's own search, which decodes one text at a time, finds the same.
    for (const QString &query :
         {QStringLiteral("QUOKKA"), QStringLiteral("note 1"), QStringLiteral("line")}) {
        const QList<SearchHit> all = Search::run(query, texts);
        const QList<SearchHit> sheetHits = sheet().search(query);
        ASSERT_EQ(sheetHits.size(), all.size()) << query.toStdString();
        // The order of the hits is part of the comparison, along with the note, the range and the
        // line.
        for (qsizetype i = 0; i < all.size(); ++i) {
            EXPECT_EQ(sheetHits[i].tab, all[i].tab);
            EXPECT_EQ(sheetHits[i].range, all[i].range);
            EXPECT_EQ(sheetHits[i].line, all[i].line);
        }
    }
    // The report's title of a note without a card comes from its text as well.
    EXPECT_EQ(sheet().tabLabels()[count - 1], QStringLiteral("Note 0"));
}

// The sheet passes over notes of ASCII text that lack the query's letters without decoding
// them; it finds exactly what a search of every text finds, queries that fold to ASCII
// from other letters included.
TEST_F(LongSheetTest, TheSheetsSearchFindsWhatASearchOfEveryTextFinds)
{
    startWithLongSheet({{count - 2, "Stra\xc3\x9f"
                                    "e and caf\xc3\xa9, \xe6\x97\xa5\xe6\x9c\xac\n"},
                        {count - 3, "strasse and CAFE\nthe file\n"},
                        {count - 4, "ca\xcc\x81"
                                    "fe\n"}});
    ASSERT_EQ(sheet().existingCard(idAt(count - 2)), nullptr) << "the notes searched have no cards";
    const QStringList texts = sheet().noteTexts();
    // Mixes queries in plain letters, queries in other scripts or accented forms, one that hits
    // nearly everything and one that should hit nothing, so that both the short cut and the full
    // search are used.
    for (const char *query : {"STRASSE", "\xc3\x9f", "caf\xc3\xa9", "CAFE", "\xef\xac\x81",
                              "\xe6\x97\xa5\xe6\x9c\xac", "line", "note 39", " ", "zebra"}) {
        const QString q = QString::fromUtf8(query);
        const QList<SearchHit> all = Search::run(q, texts);
        // Compares the complete lists of hits, so a note passed over by mistake and a hit too many
        // both fail.
        EXPECT_EQ(sheet().search(q), all) << query;
    }
    // Fixed counts, since two searches that were wrong in the same way would still agree. The word
    // is spelled in plain letters in one note only, at count - 3, so the second hit has to come
    // from the folding of other letters. The same holds for "cafe", where all three replaced notes
    // match.
    EXPECT_EQ(sheet().search(QStringLiteral("strasse")).size(), 2);
    EXPECT_EQ(sheet().search(QStringLiteral("cafe")).size(), 3);
}

} // namespace

// Years of long notes: a sheet taller than the tallest widget Qt makes (16,777,215 pixels).
// Scrolling, focusing and dragging reach its last note as they reach the first.
namespace {

// Uses the helpers of the long sheet but its own notes, so `idAt()` and `count` do not apply here.
class TallSheetTest : public LongSheetTest {
protected:
    static constexpr int tallCount = 300;

    // Notes of thousands of short lines, tens of thousands of pixels each; their heights
    // are estimated from the lines, and only the few near the viewport get a card. The
    // oldest, at the bottom, is short.
    void startWithTallSheet()
    {
        // The 299 long notes make about 1.2 million lines together, so a little over 14 points for
        // each line takes the sheet past Qt's limit for a widget. The first test asserts that this
        // is reached.
        const QByteArray body = QByteArray("w\n").repeated(4000);
        for (int i = 0; i < tallCount; ++i) {
            const QByteArray text = "# Note " + QByteArray::number(i) + "\n" + (i == 0 ? "short" : body);
            writeNote(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')), text, 100000 - i);
        }
        start();
        controller->show();
        QCoreApplication::processEvents();
    }
    // One past the last position: the top a further note would have is the sum of the heights
    // above it, and so the height of the sheet.
    int contentHeight() { return sheet().noteTop(sheet().noteCount()); }
};

TEST_F(TallSheetTest, TheScrollRangeReachesTheLastNoteAndEachCardSitsWhereTheArithmeticPlacesIt)
{
    startWithTallSheet();
    ASSERT_GT(contentHeight(), QWIDGETSIZE_MAX) << "the notes are long enough";
    // At its greatest value the bar shows the last screenful, so the range is the content less one
    // viewport. Were the range cut off at Qt's widget limit, the last notes could not be reached.
    EXPECT_EQ(bar()->maximum(), contentHeight() - viewportHeight());
    EXPECT_LT(sheet().cards().size(), 60);
    // A scroll position that the geometry of one widget holding the whole sheet could not express.
    // The cards there must still get small coordinates in the viewport.
    const int beyond = QWIDGETSIZE_MAX + 1000;
    for (const int stop : {bar()->maximum() / 2, beyond, bar()->maximum() - 5000, bar()->maximum(), 0}) {
        bar()->setValue(stop);
        QCoreApplication::processEvents();
        // Off only by what the cards made there measure beyond their estimates: the note at
        // the top stays put on screen when heights above it change.
        EXPECT_NEAR(bar()->value(), stop, viewportHeight() / 4);
        expectCardsWhereTheSheetPlacesThem("scrolled to " + std::to_string(stop));
        // Computed anew at each stop, because cards made on the way replace estimated heights with
        // measured ones and the range has to follow.
        EXPECT_EQ(bar()->maximum(), contentHeight() - viewportHeight()) << stop;
    }
}

TEST_F(TallSheetTest, TheLastNoteCanBeFocusedIntoViewAndDragged)
{
    startWithTallSheet();
    const qsizetype last = sheet().noteCount() - 1;
    const QString id = sheet().visibleNoteIDs()[last];
    ASSERT_EQ(id, QStringLiteral("t000"));
    sheet().focusNote(last);
    QCoreApplication::processEvents();
    NoteCard *c = sheet().existingCard(id);
    ASSERT_TRUE(c);
    ASSERT_GT(sheet().noteTop(last), QWIDGETSIZE_MAX);
    // The short last note cannot rise to 8 points below the top, as nothing follows it. With a top
    // at 17,000,000, a height of 60 and a viewport of 800 the bar ends at 16,999,260, which is
    // less than 16,999,992.
    EXPECT_EQ(bar()->value(), std::min(sheet().noteTop(last) - 8, bar()->maximum()));
    EXPECT_EQ(sheetY(c), sheet().noteTop(last));
    EXPECT_TRUE(viewport()->rect().contains(QRect(c->mapTo(viewport(), QPoint()), c->size())))
        << "the short last card is wholly on screen";
    EXPECT_TRUE(c->isVisible() && c->isMaterialized());
    expectCardsWhereTheSheetPlacesThem("after focusing the last note");

    // Dragged up past the middle of its neighbour, whose height comes from the arithmetic.
    emit c->dragBegan(c);
    // Half the card's own height plus half the neighbour's is the distance between the two
    // middles, and 4 more pass it. For heights of 60 and 60,000 that is 30 + 30,000 + 4 = 30,034
    // points up, far more than a screen, given in a single move.
    emit c->dragMoved(c, -(c->height() / 2 + sheet().noteHeight(last - 1) / 2 + 4));
    emit c->dragEnded(c);
    EXPECT_EQ(sheet().visibleNoteIDs().indexOf(id), last - 1);
    EXPECT_EQ(storedOrder().indexOf(id), last - 1);
    QCoreApplication::processEvents();
    expectCardsWhereTheSheetPlacesThem("after the drag");
}

} // namespace
