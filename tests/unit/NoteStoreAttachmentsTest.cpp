#include "model/Attachments.h"
#include "model/NoteStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnel::Attachments;
using varnel::NoteStore;

namespace {

class NoteStoreAttachments : public testing::Test {
protected:
    void SetUp() override
    {
        // Removed files go to a Trash inside the test's folder.
        m_dataHome = qgetenv("XDG_DATA_HOME");
        // Comes after the old value is saved: GoogleTest calls TearDown even if SetUp stops here,
        // and TearDown puts that value back.
        ASSERT_TRUE(QDir(temp.path()).mkdir("data"));
        qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
    }

    void TearDown() override
    {
        // A null value means the variable was not set before, so it is removed again instead of
        // being left behind empty.
        if (m_dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_dataHome);
    }

    static bool write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // The marker tells a file that is missing or cannot be opened from one that is empty.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QString note(const QString &name) const { return folder + '/' + name; }
    QString attachment(const QString &name) const { return folder + "/attachments/" + name; }

    QStringList sorted(QStringList names) const
    {
        names.sort();
        return names;
    }

    QTemporaryDir temp;
    QString folder = temp.path() + "/notes";
    NoteStore store{folder};
    // A moment every file written by the test is older than.
    QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);

private:
    QByteArray m_dataHome;
};

TEST_F(NoteStoreAttachments, AttachmentPathsStayInTheirFolder)
{
    EXPECT_EQ(store.attachmentsDirectory(), folder + "/attachments");
    // The last name is put together from pieces because a literal read as a C string would end at
    // the null character.
    const QList<std::pair<QString, bool>> names{{"2025-03-14-092653-0A1B2C.png", true},
                                                {"plain name.png", true},
                                                {"", false},
                                                {".hidden.png", false},
                                                {"..", false},
                                                {"../notes.json", false},
                                                {"a/b.png", false},
                                                {"/etc/passwd", false},
                                                {"a:b.png", false},
                                                {QString("x") + QChar(u'\0') + "y", false}};
    for (const auto &[name, valid] : names) {
        const auto path = store.attachmentURL(name);
        EXPECT_EQ(path.has_value(), valid) << name.toStdString();
        if (path) {
            EXPECT_EQ(*path, attachment(name));
        }
        EXPECT_EQ(store.writeAttachment("png", name), valid) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/notes.json"));
}

TEST_F(NoteStoreAttachments, WritesAndReplacesFiles)
{
    EXPECT_FALSE(QFileInfo::exists(store.attachmentsDirectory()));
    EXPECT_TRUE(store.writeAttachment("first", "a.png"));
    EXPECT_EQ(read(attachment("a.png")), "first");
    EXPECT_TRUE(store.writeAttachment("second", "a.png"));
    EXPECT_EQ(read(attachment("a.png")), "second");
}

TEST_F(NoteStoreAttachments, WriteFailsWhenTheFolderCannotBeMade)
{
    // A plain file holds the folder's name, so the folder cannot be made; the write has to fail
    // and leave that file as it was.
    ASSERT_TRUE(write(folder + "/attachments", "a file in the way"));
    EXPECT_FALSE(store.writeAttachment("png", "a.png"));
    EXPECT_EQ(read(folder + "/attachments"), "a file in the way");
}

TEST_F(NoteStoreAttachments, WriteReplacesALinkInsteadOfFollowingIt)
{
    ASSERT_TRUE(write(temp.path() + "/outside.png", "keep"));
    ASSERT_TRUE(QDir().mkpath(store.attachmentsDirectory()));
    ASSERT_TRUE(QFile::link(temp.path() + "/outside.png", attachment("a.png")));
    EXPECT_TRUE(store.writeAttachment("replaced", "a.png"));
    EXPECT_EQ(read(temp.path() + "/outside.png"), "keep");
    EXPECT_FALSE(QFileInfo(attachment("a.png")).isSymLink());
    EXPECT_EQ(read(attachment("a.png")), "replaced");
}

TEST_F(NoteStoreAttachments, DiscoversVisibleFiles)
{
    EXPECT_TRUE(store.discoverAttachments().isEmpty());
    ASSERT_TRUE(write(attachment("a.png"), "a"));
    ASSERT_TRUE(write(attachment("b.txt"), "b"));
    ASSERT_TRUE(write(attachment(".hidden.png"), "h"));
    ASSERT_TRUE(QDir().mkpath(attachment("folder.png")));
    EXPECT_EQ(sorted(store.discoverAttachments()), QStringList({"a.png", "b.txt"}));
}

TEST_F(NoteStoreAttachments, ReferencesFromEveryNoteAndConflictCopy)
{
    ASSERT_TRUE(write(note("one.md"), "![](attachments/a.png)\n"));
    ASSERT_TRUE(write(note("two.conflict-2025-03-14T09-26-53Z.md"), "old: attachments/b.png"));
    ASSERT_TRUE(write(note("three.txt"), "attachments/c.png"));
    ASSERT_TRUE(write(note(".hidden.md"), "attachments/d.png"));
    ASSERT_TRUE(write(note("upper.MD"), "attachments/e.png"));
    // The mention in the conflict copy is plain text, without image markup, and still counts. The
    // .txt file, the hidden file and the one ending in .MD add nothing.
    EXPECT_EQ(store.referencedAttachments(), QSet<QString>({"a.png", "b.png"}));
}

TEST_F(NoteStoreAttachments, NoReferencesWhenANoteCannotBeRead)
{
    ASSERT_TRUE(write(note("one.md"), "![](attachments/a.png)\n"));
    ASSERT_TRUE(write(note("bad.md"), "\xff\xfe not UTF-8"));
    // The answer is nothing, not the set with a.png: a sweep working from a partial set would
    // remove files that the unreadable note mentions.
    EXPECT_EQ(store.referencedAttachments(), std::nullopt);
}

TEST_F(NoteStoreAttachments, SweepsOrphansToTheTrash)
{
    for (const char *name : {"kept.png", "orphan.png", "other orphan.png", ".hidden.png", "odd:name.png"})
        ASSERT_TRUE(write(attachment(name), name));
    EXPECT_EQ(store.collectOrphanedAttachments({"kept.png"}, later), 2);
    // Hidden files are never listed, and names that are not valid are never touched.
    EXPECT_EQ(sorted(QDir(store.attachmentsDirectory()).entryList(QDir::Files | QDir::Hidden)),
              QStringList({".hidden.png", "kept.png", "odd:name.png"}));
    EXPECT_EQ(read(temp.path() + "/data/Trash/files/orphan.png"), "orphan.png");
    EXPECT_EQ(store.collectOrphanedAttachments({}, later), 1);
    EXPECT_EQ(sorted(QDir(store.attachmentsDirectory()).entryList(QDir::Files | QDir::Hidden)),
              QStringList({".hidden.png", "odd:name.png"}));
}

TEST_F(NoteStoreAttachments, SweepKeepsWhatNotesReference)
{
    ASSERT_TRUE(write(note("one.md"), "# Trip\n" + Attachments::markdown("a.png").toUtf8() + "\n"));
    ASSERT_TRUE(write(note("one.conflict-2025-03-14T09-26-53Z.md"), "attachments/b.png"));
    for (const char *name : {"a.png", "b.png", "c.png", "unsaved.png"})
        ASSERT_TRUE(write(attachment(name), name));
    const auto referenced = store.referencedAttachments();
    ASSERT_TRUE(referenced);
    EXPECT_EQ(store.collectOrphanedAttachments(
                  *referenced + Attachments::referenced("attachments/unsaved.png"), later),
              1);
    EXPECT_EQ(sorted(store.discoverAttachments()), QStringList({"a.png", "b.png", "unsaved.png"}));
}

// A sync tool may deliver an image before the note naming it: only a file last modified
// before the cut-off can be taken, whatever the notes say.
TEST_F(NoteStoreAttachments, SweepTakesOnlyFilesOlderThanTheCutOff)
{
    const QDateTime cutOff = QDateTime::currentDateTimeUtc().addDays(-1);
    struct Case {
        const char *name;
        QDateTime modified;
        bool goes;
    };
    const Case cases[] = {
        {"two days old.png", cutOff.addDays(-1), true},
        {"a second older.png", cutOff.addSecs(-1), true},
        {"at the cut-off.png", cutOff, false},
        {"just arrived.png", QDateTime::currentDateTimeUtc(), false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(write(attachment(c.name), c.name));
        QFile file(attachment(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(c.modified, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(store.collectOrphanedAttachments({}, cutOff), 2);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(attachment(c.name)), !c.goes) << c.name;
}

TEST_F(NoteStoreAttachments, SweepWithoutAFolderRemovesNothing)
{
    EXPECT_EQ(store.collectOrphanedAttachments({}, later), 0);
}

} // namespace
