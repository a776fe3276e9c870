#include "SheetOnFolder.h"
#include "panel/FolderWatch.h"

#include <QPointer>
#include <QSignalSpy>
#include <functional>

// The notes folder changing while the panel is open, as when another machine shares it
// through a sync tool: notes, the index and conflicts come in without reopening the panel.
namespace {

class FolderSyncTest : public SheetTest {
protected:
    // What another machine's program does: writes the file and gives it its own date.
    void writeElsewhere(const QString &id, const QByteArray &text, int age = 5) { writeNote(id, text, age); }

    // Waits for the watch to pass on the folder's changes.
    void waitForSync()
    {
        QSignalSpy synced(&controller->folderWatch(), &FolderWatch::changed);
        ASSERT_TRUE(synced.wait(3000));
    }

    static void placeCaret(NoteCard *card, int at)
    {
        QTextCursor caret = card->textView()->textCursor();
        caret.setPosition(at);
        card->textView()->setTextCursor(caret);
    }
};

TEST_F(FolderSyncTest, ACleanNoteChangedElsewhereShowsTheNewTextKeepingTheCaret)
{
    writeNote(QStringLiteral("a"), "first line\nsecond", 900);
    writeNote(QStringLiteral("b"), "b", 800);
    writeIndex({NoteRef("a"), NoteRef("b")});
    start();
    controller->show();
    placeCaret(card("a"), 5);

    writeElsewhere(QStringLiteral("a"), "first line\nsecond\nthird from the other machine");
    waitForSync();
    EXPECT_EQ(card("a")->text(), QStringLiteral("first line\nsecond\nthird from the other machine"));
    EXPECT_EQ(card("a")->textView()->textCursor().position(), 5);
    EXPECT_FALSE(controller->saver().isDirty(QStringLiteral("a")));

    // New files come in, removed ones go.
    writeElsewhere(QStringLiteral("c"), "c");
    QFile::remove(path(QStringLiteral("b")));
    waitForSync();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"c", "a"}));
}

TEST_F(FolderSyncTest, NothingComesInWhileHiddenUntilThePanelOpens)
{
    writeNote(QStringLiteral("a"), "old", 900);
    start();
    controller->show();
    controller->hide();
    writeElsewhere(QStringLiteral("a"), "new");
    QTest::qWait(int(FolderWatch::settle.count()) + 200);
    EXPECT_EQ(card("a")->text(), QStringLiteral("old"));
    controller->show();
    EXPECT_EQ(card("a")->text(), QStringLiteral("new"));
}

TEST_F(FolderSyncTest, TheIndexChangedElsewhereIsMergedWithOurChanges)
{
    for (const char *id : {"a", "b", "c"})
        writeNote(QString::fromLatin1(id), id, 900);
    const QDateTime made = now.addDays(-3);
    writeIndex({NoteRef("a", false, made), NoteRef("b", false, made), NoteRef("c", false, made)});
    start();
    controller->show();

    // The other machine hid b and bookmarked c; here a is bookmarked after that, before the
    // change was seen.
    writeIndex({NoteRef("a", false, made), NoteRef("b", true, made), NoteRef("c", false, made, true)});
    controller->sheet().toggleBookmark(QStringLiteral("a"));
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"a", "c"}));
    const NoteIndex stored = *NoteStore(folder.path()).readIndexFile();
    ASSERT_EQ(stored.notes.size(), 3);
    EXPECT_TRUE(stored.notes[0].pinned);
    EXPECT_TRUE(stored.notes[1].hidden);
    EXPECT_TRUE(stored.notes[2].pinned);

    // A change elsewhere alone comes in through the watch; a copy a sync tool kept aside
    // is merged too, then goes.
    writeIndex({NoteRef("a", false, made, true), NoteRef("b", false, made), NoteRef("c", false, made, true)});
    QFile copy(folder.filePath("notes.sync-conflict-20250314-092653-ABCDEFG.json"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(*NoteIndex{
        {NoteRef("a", false, made, true), NoteRef("b", false, made), NoteRef("c", false, made, true, true)}}
                    .encoded());
    copy.close();
    waitForSync();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"a", "c", "b"}));
    EXPECT_TRUE(controller->sheet().noteIndex().notes[2].collapsed);
    EXPECT_TRUE(card("c")->isCollapsed()) << "the card shows the other machine's collapse";
    EXPECT_FALSE(copy.exists());
}

// A note first seen here from the folder is dated by its file; the machine that made it
// wrote the true date into the shared index, and that date stays.
TEST_F(FolderSyncTest, ANoteFromTheFolderKeepsTheDateItsMachineWrote)
{
    writeNote(QStringLiteral("a"), "a", 900);
    start();
    controller->show();
    writeElsewhere(QStringLiteral("n"), "made elsewhere", 60);
    waitForSync();
    ASSERT_EQ(controller->sheet().visibleNoteIDs().first(), "n");
    const QDateTime made = NoteRef::floorToSecond(now.addSecs(-3600));
    NoteIndex theirs = controller->sheet().noteIndex();
    theirs.notes[0].created = made;
    ASSERT_TRUE(NoteStore(folder.path()).saveIndex(theirs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return controller->sheet().noteIndex().notes[0].created == made; }, 3000));
    EXPECT_EQ(NoteStore(folder.path()).readIndexFile()->notes[0].created, made);
}

TEST_F(FolderSyncTest, TypingIntoANoteChangedElsewhereKeepsBothAndSaysSo)
{
    struct Case {
        const char *name;
        QByteArray elsewhere;
        bool copy;
    };
    const Case cases[] = {
        {"another text", "changed elsewhere", true},
        {"a new date on the same text", "same", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeNote(QStringLiteral("a"), "same", 900);
        start();
        controller->show();
        type(card("a"), QStringLiteral(" typed"));
        writeElsewhere(QStringLiteral("a"), c.elsewhere);
        ASSERT_TRUE(saveNow(QStringLiteral("a")));
        EXPECT_EQ(read(QStringLiteral("a")), "same typed");
        const QStringList copies = QDir(folder.path()).entryList({QStringLiteral("a.conflict-*.md")});
        EXPECT_EQ(copies.size(), c.copy ? 1 : 0);
        EXPECT_EQ(card("a")->notice().text, c.copy ? QStringLiteral("Changed on another device") : QString());
        EXPECT_EQ(controller->sheet().visibleNoteIDs(), QStringList{"a"}) << "the copy is no note";
    }
}

TEST_F(FolderSyncTest, ANoteDeletedElsewhereWhileTypingIsKeptAndSaysSo)
{
    writeNote(QStringLiteral("a"), "text", 900);
    start();
    controller->show();
    type(card("a"), QStringLiteral(" more"));
    QFile::remove(path(QStringLiteral("a")));
    waitForSync();
    ASSERT_EQ(controller->sheet().visibleNoteIDs(), QStringList{"a"}) << "the typing holds it";
    ASSERT_TRUE(saveNow(QStringLiteral("a")));
    EXPECT_EQ(read(QStringLiteral("a")), "text more");
    EXPECT_EQ(card("a")->notice().text,
              QStringLiteral("Deleted on another device. Your typing is kept as a note."));
    card("a")->materialize();
    for (QPushButton *button : card("a")->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("OK"))
            button->click();
    }
    EXPECT_TRUE(card("a")->notice().isNone());

    // A clean note deleted elsewhere goes from the sheet.
    writeNote(QStringLiteral("b"), "b", 10);
    waitForSync();
    QFile::remove(path(QStringLiteral("b")));
    waitForSync();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), QStringList{"a"});
}

// Typing goes on while the same note changes elsewhere, one way after another; the keyboard
// stays in the note's editor and every word typed ends in the note's file or in a copy its
// card announces.
TEST_F(FolderSyncTest, TypingGoesOnIntoTheNoteThroughEveryChangeElsewhere)
{
    struct Change {
        const char *name;
        std::function<void()> make;
    };
    // The other machine's versions build on what it last had from here, as a sync tool
    // delivers it; its copies kept aside are named as Syncthing names them.
    int copies = 0;
    auto syncCopy = [&copies] {
        return QStringLiteral("a.sync-conflict-20270101-00000%1-AAAAAAA").arg(++copies);
    };
    const Change changes[] = {
        {"another version of the file",
         [this] { writeElsewhere(QStringLiteral("a"), read(QStringLiteral("a")) + " there"); }},
        {"a copy kept aside by the sync tool",
         [this, &syncCopy] { writeElsewhere(syncCopy(), read(QStringLiteral("a")) + " kept aside there"); }},
        {"the file moved aside as the sync tool's copy, then another version in its place",
         [this, &syncCopy] {
             const QByteArray before = read(QStringLiteral("a"));
             ASSERT_TRUE(QFile::rename(path(QStringLiteral("a")), path(syncCopy())));
             waitForSync();
             writeElsewhere(QStringLiteral("a"), before + " there instead");
         }},
        {"the index reordered",
         [this] {
             writeIndex({NoteRef("b"), NoteRef("a")});
             writeElsewhere(QStringLiteral("b"), "b changed too");
         }},
    };
    writeNote(QStringLiteral("a"), "a", 900);
    writeNote(QStringLiteral("b"), "b", 800);
    writeIndex({NoteRef("a"), NoteRef("b")});
    start();
    controller->show();
    controller->sheet().clickNoteText(QStringLiteral("a"));
    const QPointer<NoteTextView> editor = card("a")->textView();
    ASSERT_EQ(controller->panel()->focusWidget(), editor.data());

    QStringList words;
    int round = 0;
    auto typeWord = [&] {
        const QString word = QStringLiteral(" word%1").arg(++round);
        QWidget *focused = controller->panel()->focusWidget();
        ASSERT_TRUE(focused) << "no control has the keyboard";
        QTest::keyClicks(focused, word);
        words << word.trimmed();
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // Once with the typing still to be saved, once with it in the file.
        for (const bool saved : {false, true}) {
            typeWord();
            if (saved) {
                ASSERT_TRUE(saveNow(QStringLiteral("a")));
            }
            change.make();
            waitForSync();
            QCoreApplication::processEvents();
            ASSERT_TRUE(editor) << "the card being typed into was made again";
            EXPECT_EQ(controller->panel()->focusWidget(), editor.data());
            typeWord();
            EXPECT_EQ(controller->panel()->focusWidget(), editor.data());
        }
    }
    ASSERT_TRUE(saveNow(QStringLiteral("a")));
    QByteArray everywhere = read(QStringLiteral("a"));
    for (const QString &copy : QDir(folder.path()).entryList({QStringLiteral("a.conflict-*.md")}))
        everywhere += read(QFileInfo(copy).completeBaseName());
    for (const QString &word : std::as_const(words)) {
        EXPECT_TRUE(everywhere.contains(word.toUtf8())) << word.toStdString() << " reached no file";
    }
    EXPECT_FALSE(card("a")->notice().isNone()) << "the copies are announced";
}

} // namespace
