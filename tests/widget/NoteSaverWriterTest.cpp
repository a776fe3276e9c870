// The saver against a slow writer thread: what it knows of a note while the write is on
// its way, and what it makes of the answer when it comes.
#include "model/NoteStore.h"
#include "model/WriteQueue.h"
#include "panel/NoteSaver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

class NoteSaverWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        writeFile("a", "x");
        writer.setDelay(std::chrono::milliseconds(150));
        saver.noteLoaded(QStringLiteral("a"),
                         NoteState{store.modificationDate(QStringLiteral("a")), true, false});
    }

    QString path(const char *id) const
    {
        return folder.filePath(QString::fromLatin1(id) + QStringLiteral(".md"));
    }
    void writeFile(const char *id, const QByteArray &text)
    {
        QFile file(path(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // A date of its own, so a later write of the file is told apart from this one.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600 + ++m_files),
                                     QFileDevice::FileModificationTime));
    }
    QByteArray read(const char *id) const
    {
        QFile file(path(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList conflictCopies() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("*.conflict-*")}, QDir::Files);
    }
    void edit(const QString &text) { saver.noteEdited(QStringLiteral("a"), text); }

    QTemporaryDir folder;
    NoteStore store{folder.path()};
    WriteQueue writer;
    NoteSaver saver{&store, {}, nullptr, &writer};
    int m_files = 0;
};

// While the disk is slow the note stays dirty with its typing; the answer makes it clean,
// unless newer typing came after the text that was written.
TEST_F(NoteSaverWriterTest, ANoteStaysDirtyUntilTheWriterAnswers)
{
    const QString id = QStringLiteral("a");
    edit(QStringLiteral("x1"));
    saver.flush(id);
    EXPECT_TRUE(saver.isWriting(id));
    EXPECT_TRUE(saver.isDirty(id));
    EXPECT_EQ(saver.unsavedText(id), QStringLiteral("x1"));
    EXPECT_EQ(writer.pendingPaths(), QStringList{path("a")});

    // Typed while the write is on its way: the answer for "x1" leaves it dirty.
    edit(QStringLiteral("x12"));
    writer.settle();
    EXPECT_EQ(read("a"), "x1");
    EXPECT_TRUE(saver.isDirty(id));
    EXPECT_EQ(saver.unsavedText(id), QStringLiteral("x12"));

    saver.flush(id);
    writer.settle();
    EXPECT_EQ(read("a"), "x12");
    EXPECT_FALSE(saver.isDirty(id));
    EXPECT_FALSE(saver.isWriting(id));
    EXPECT_EQ(saver.state(id)->lastModified, store.modificationDate(id));
}

// Two saves of a note in a row, the second asked for before the first is on the disk, each
// expecting what the one before it wrote: no conflict copy of the program's own text. A
// file another program changes meanwhile still gets one.
TEST_F(NoteSaverWriterTest, SavesInARowExpectEachOthersDates)
{
    const QString id = QStringLiteral("a");
    struct Case {
        const char *name;
        bool outsideEdit;
        int copies;
    };
    const Case cases[] = {{"only this program writes", false, 0},
                          {"another program writes between", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &copy : conflictCopies())
            QFile::remove(folder.filePath(copy));
        edit(QStringLiteral("first"));
        saver.flush(id);
        // The first save is running (the writer's delay), and the second waits behind it.
        QTest::qWait(20);
        edit(QStringLiteral("second"));
        saver.flush(id);
        if (c.outsideEdit) {
            // Between the two: the second waits out the writer's delay before it runs.
            ASSERT_TRUE(QTest::qWaitFor([&] { return read("a") == "first"; }, 2000));
            writeFile("a", "outside");
        }
        writer.settle();
        EXPECT_EQ(read("a"), "second");
        EXPECT_EQ(conflictCopies().size(), c.copies);
        EXPECT_FALSE(saver.isDirty(id));
    }
}

TEST_F(NoteSaverWriterTest, AFailureIsReportedOnceWhenTheAnswersCome)
{
    const QString id = QStringLiteral("a");
    QSignalSpy failures(&saver, &NoteSaver::saveFailed);
    QFile::remove(path("a"));
    ASSERT_TRUE(QDir().mkpath(path("a")));
    for (const char *text : {"x1", "x12"}) {
        edit(QString::fromLatin1(text));
        saver.flush(id);
    }
    writer.settle();
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(saver.isDirty(id));
    EXPECT_EQ(saver.unsavedText(id), QStringLiteral("x12"));

    QDir(path("a")).removeRecursively();
    EXPECT_TRUE(saver.flushAndWait());
    EXPECT_EQ(read("a"), "x12");
}

// The end of a session waits for the disk, but not for ever.
TEST_F(NoteSaverWriterTest, FlushingBeforeQuittingWaitsWithABound)
{
    writer.setDelay(std::chrono::milliseconds(400));
    edit(QStringLiteral("x1"));
    EXPECT_FALSE(saver.flushBeforeQuitting(std::chrono::milliseconds(50)));
    EXPECT_TRUE(saver.isDirty(QStringLiteral("a")));
    EXPECT_TRUE(saver.flushBeforeQuitting(std::chrono::milliseconds(5000)));
    EXPECT_EQ(read("a"), "x1");
}

// A change that rebuilds the sheet waits until every save has answered.
TEST_F(NoteSaverWriterTest, WhenWrittenWaitsForEveryAnswer)
{
    bool called = false;
    saver.whenWritten([&called] { called = true; });
    EXPECT_TRUE(called) << "nothing on its way: at once";

    called = false;
    edit(QStringLiteral("x1"));
    saver.flush(QStringLiteral("a"));
    saver.whenWritten([&] {
        called = true;
        EXPECT_FALSE(saver.isDirty(QStringLiteral("a")));
    });
    EXPECT_FALSE(called);
    writer.settle();
    EXPECT_TRUE(called);
}

} // namespace
