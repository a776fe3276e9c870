#include "SheetOnFolder.h"

#include <QPushButton>

// Copies kept aside where two versions of a note met, this program's own and a sync tool's:
// attached to their note's card, which offers to take the other version or keep both.
namespace {

class ConflictCopiesTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // What goes to the Trash stays inside the test's folder.
        m_dataHome = qgetenv("XDG_DATA_HOME");
        ASSERT_TRUE(trash.isValid());
        qputenv("XDG_DATA_HOME", trash.path().toUtf8());
    }
    void TearDown() override
    {
        SheetTest::TearDown();
        if (m_dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_dataHome);
    }

    static void answer(NoteCard *card, const QString &label)
    {
        card->materialize();
        for (QPushButton *button : card->findChildren<QPushButton *>()) {
            if (button->text() == label && button->parent()->objectName() == QStringLiteral("noticeRow"))
                return button->click();
        }
        ADD_FAILURE() << "no button " << label.toStdString();
    }

    QStringList trashed() const { return QDir(trash.path() + "/Trash/files").entryList(QDir::Files); }

    QTemporaryDir trash;

private:
    QByteArray m_dataHome;
};

const QString syncCopy = QStringLiteral("a.sync-conflict-20250314-092653-ABCDEFG");
const QString ownCopy = QStringLiteral("a.conflict-2025-03-14T09-26-53Z");

TEST_F(ConflictCopiesTest, BothKindsOfCopyAreAttachedToTheirNoteNotShownAsNotes)
{
    writeNote(QStringLiteral("a"), "mine", 900);
    writeNote(QStringLiteral("b"), "other note", 800);
    writeNote(syncCopy, "theirs", 100);
    writeNote(ownCopy, "older theirs", 200);
    writeNote(QStringLiteral("lost.sync-conflict-20250314-092653-ABCDEFG"), "no note", 100);
    writeIndex({NoteRef("a"), NoteRef("b")});
    start();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"a", "b"}));
    // A sync tool keeps only so many copies and removes the oldest: its copy became this
    // program's own, stamped with its date.
    EXPECT_FALSE(QFileInfo::exists(path(syncCopy)));
    EXPECT_EQ(
        read(QStringLiteral("a.conflict-") + now.addSecs(-100).toUTC().toString("yyyy-MM-dd'T'HH-mm-ss'Z'")),
        "theirs");
    EXPECT_EQ(card("a")->notice().text, QStringLiteral("Changed on another device: 2 other versions kept"));
    EXPECT_EQ(card("a")->notice().choices, (QStringList{"Use theirs", "Keep both"}));
    EXPECT_TRUE(card("b")->notice().isNone());

    // Another copy arriving while the panel is open shows at the next look at the folder.
    writeNote(QStringLiteral("b.conflict-2025-03-14T09-30-00Z"), "b elsewhere", 10);
    controller->sheet().refreshConflicts();
    EXPECT_EQ(card("b")->notice().text, QStringLiteral("Changed on another device"));
}

TEST_F(ConflictCopiesTest, UseTheirsTakesTheNewestCopyAndTrashesOurText)
{
    writeNote(QStringLiteral("a"), "mine", 900);
    writeNote(syncCopy, "theirs", 100);
    writeNote(ownCopy, "older theirs", 200);
    start();
    card("a")->materialize();
    answer(card("a"), QStringLiteral("Use theirs"));
    EXPECT_EQ(card("a")->text(), QStringLiteral("theirs"));
    EXPECT_EQ(read(QStringLiteral("a")), "theirs");
    const QStringList gone = trashed();
    ASSERT_EQ(gone.size(), 1);
    EXPECT_TRUE(gone[0].startsWith("a.conflict-")) << gone[0].toStdString();
    QFile kept(trash.path() + "/Trash/files/" + gone[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
    // One copy is left, and the card still says so.
    EXPECT_EQ(card("a")->notice().text, QStringLiteral("Changed on another device"));
}

TEST_F(ConflictCopiesTest, KeepBothMakesTheCopyANoteBelowItsNote)
{
    writeNote(QStringLiteral("top"), "top", 1000);
    writeNote(QStringLiteral("a"), "mine", 900);
    writeNote(QStringLiteral("z"), "z", 800);
    writeIndex({NoteRef("top"), NoteRef("a"), NoteRef("z")});
    writeNote(syncCopy, "theirs", 100);
    start();
    card("a")->materialize();
    answer(card("a"), QStringLiteral("Keep both"));
    const QStringList ids = controller->sheet().visibleNoteIDs();
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(ids[0], "top");
    EXPECT_EQ(ids[1], "a");
    EXPECT_TRUE(ids[2].startsWith("note-")) << ids[2].toStdString();
    EXPECT_EQ(ids[3], "z");
    EXPECT_EQ(read(ids[2]), "theirs");
    EXPECT_EQ(read(QStringLiteral("a")), "mine");
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("a.*conflict*")}).isEmpty());
    EXPECT_TRUE(card("a")->notice().isNone());
    EXPECT_EQ(controller->sheet().noteIndex().notes.size(), 4) << "written to the index";
}

} // namespace
