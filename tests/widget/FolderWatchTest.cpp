#include "panel/FolderWatch.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using varnel::FolderWatch;

// One signal per burst of changes to the notes, none for other files, none while inactive.
namespace {

class FolderWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        watch.setDirectory(folder.path());
        ASSERT_TRUE(watch.isWatching());
    }

    void write(const QString &name, const QByteArray &bytes = "x")
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Long enough for a burst to have settled.
    void settle() { QTest::qWait(int(FolderWatch::settle.count()) + 150); }

    QTemporaryDir folder;
    FolderWatch watch;
};

TEST_F(FolderWatchTest, ABurstOfAThousandChangedFilesIsOneSignal)
{
    watch.setActive(true);
    QSignalSpy changed(&watch, &FolderWatch::changed);
    for (int i = 0; i < 1000; ++i)
        write(QStringLiteral("n%1.md").arg(i));
    ASSERT_TRUE(changed.wait(3000));
    settle();
    EXPECT_EQ(changed.count(), 1);

    // Renamed into place, removed, the index rewritten: each burst is one more.
    write(QStringLiteral(".syncthing.n1.md.tmp"));
    // As a sync tool puts a file in place: renamed over the old one.
    ASSERT_EQ(std::rename(QFile::encodeName(folder.filePath(".syncthing.n1.md.tmp")).constData(),
                          QFile::encodeName(folder.filePath("n1.md")).constData()),
              0);
    ASSERT_TRUE(changed.wait(2000));
    ASSERT_TRUE(QFile::remove(folder.filePath("n2.md")));
    ASSERT_TRUE(changed.wait(2000));
    write(QStringLiteral("notes.json"), "{}");
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(FolderWatchTest, FilesThatAreNoNotesAndChangesWhileInactiveSayNothing)
{
    QSignalSpy changed(&watch, &FolderWatch::changed);
    watch.setActive(true);
    write(QStringLiteral("test-state.txt"));
    write(QStringLiteral("config.json"));
    write(QStringLiteral(".varnel-save-123"));
    settle();
    EXPECT_EQ(changed.count(), 0);

    watch.setActive(false);
    write(QStringLiteral("a.md"));
    settle();
    // Opening the panel looks at the folder anyway: the queue is emptied, not signalled.
    watch.setActive(true);
    settle();
    EXPECT_EQ(changed.count(), 0);
    write(QStringLiteral("a.md"), "again");
    EXPECT_TRUE(changed.wait(2000));
}

// A storm that never pauses still shows, at the latest a while after it began.
TEST_F(FolderWatchTest, AStormWithoutPauseStillSignals)
{
    watch.setActive(true);
    QSignalSpy changed(&watch, &FolderWatch::changed);
    QElapsedTimer storm;
    storm.start();
    while (changed.isEmpty() && storm.elapsed() < 4000) {
        write(QStringLiteral("a.md"), QByteArray::number(storm.elapsed()));
        QTest::qWait(50);
    }
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
