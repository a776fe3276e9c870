#include "model/WriteQueue.h"

#include "FolderContents.h"
#include "model/AtomicWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

using varnel::AtomicWriter;
using varnel::WriteQueue;
using Coalescing = WriteQueue::Coalescing;

namespace {

// What the jobs did, in the order they did it, from whichever thread ran them.
class Journal {
public:
    // A job that, given a gate, says it has started and then waits for the gate to open.
    WriteQueue::Job job(const QString &entry, QSemaphore *gate = nullptr)
    {
        return [this, entry, gate]() -> WriteQueue::Answer {
            if (gate) {
                m_started.release();
                gate->acquire();
            }
            const std::lock_guard lock(m_mutex);
            m_entries << entry;
            m_threads.insert(QThread::currentThread());
            return std::optional<QDateTime>();
        };
    }
    QStringList entries() const
    {
        const std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void waitUntilStarted() { m_started.acquire(); }
    bool ranOnlyOffTheMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return !m_threads.contains(QCoreApplication::instance()->thread());
    }

private:
    mutable std::mutex m_mutex;
    QSemaphore m_started;
    QStringList m_entries;
    QSet<QThread *> m_threads;
};

} // namespace

// While one save of a note is on its way to the disk, the requests that come meanwhile
// wait in order; a newer save of a file that still waits folds into it: a note's keeps
// the first one's place, the index's goes behind everything asked for before it.
TEST(WriteQueue, RunsInOrderAndFoldsWaitingSavesOfAFile)
{
    Journal journal;
    QSemaphore gate;
    QStringList answered;
    {
        WriteQueue queue;
        const auto answer = [&answered](const QString &name) {
            return [&answered, name](const WriteQueue::Answer &) {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                answered << name;
            };
        };
        queue.enqueue("a.md", journal.job("a.md 0", &gate), answer("a0"));
        journal.waitUntilStarted();
        // a.md 0 is now running and held at the gate: nothing below waits for it.
        queue.enqueue("a.md", journal.job("a.md 1"), answer("a1"));
        queue.enqueue("notes.json", journal.job("notes.json 1"), answer("i1"), Coalescing::moveToEnd);
        queue.enqueue("b.md", journal.job("b.md 1"), answer("b1"));
        queue.enqueue("a.md", journal.job("a.md 2"), answer("a2"));
        queue.enqueue("notes.json", journal.job("notes.json 2"), answer("i2"), Coalescing::moveToEnd);
        queue.enqueue("c.md", journal.job("c.md 1"));
        EXPECT_EQ(queue.pendingPaths(), (QStringList{"a.md", "a.md", "b.md", "notes.json", "c.md"}));

        gate.release();
        EXPECT_TRUE(queue.flush());
        EXPECT_TRUE(queue.pendingPaths().isEmpty());
        EXPECT_EQ(journal.entries(), (QStringList{"a.md 0", "a.md 2", "b.md 1", "notes.json 2", "c.md 1"}));
        EXPECT_TRUE(journal.ranOnlyOffTheMainThread());
        // The answers come through the event loop, each folded request with the answer
        // of the save that stood for it.
        EXPECT_TRUE(answered.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == 6; }));
        EXPECT_EQ(answered, (QStringList{"a0", "a1", "a2", "b1", "i1", "i2"}));
    }
}

TEST(WriteQueue, FlushWaitsNoLongerThanItsBound)
{
    Journal journal;
    QSemaphore gate;
    WriteQueue queue;
    queue.enqueue("a.md", journal.job("a.md", &gate));
    queue.enqueue("b.md", journal.job("b.md"));
    EXPECT_FALSE(queue.flush(QDeadlineTimer(20)));
    EXPECT_FALSE(queue.flush(QDeadlineTimer(0)));
    EXPECT_EQ(queue.pendingPaths(), (QStringList{"a.md", "b.md"}));
    gate.release();
    EXPECT_TRUE(queue.flush(QDeadlineTimer(std::chrono::minutes(1))));
    EXPECT_EQ(journal.entries(), (QStringList{"a.md", "b.md"}));
}

// On a slow disk the saves typed meanwhile fold into one, and the file ends with the
// last of them; going away still writes what was asked for.
TEST(WriteQueue, OnASlowDiskTheLastSaveArrivesAndQuittingLosesNothing)
{
    QTemporaryDir temp;
    const QString note = temp.filePath("note.md");
    const QString other = temp.filePath("other.md");
    std::atomic<int> writes = 0;
    const auto save = [&writes](const QString &path, const QByteArray &text) {
        return [&writes, path, text] {
            ++writes;
            return AtomicWriter::write(path, text);
        };
    };
    std::optional<WriteQueue::Answer> last;
    {
        WriteQueue queue;
        queue.setDelay(std::chrono::milliseconds(300));
        for (int i = 1; i <= 20; ++i) {
            queue.enqueue(note, save(note, "typed " + QByteArray::number(i)),
                          [&last](const WriteQueue::Answer &answer) { last = answer; });
        }
        EXPECT_FALSE(queue.flush(QDeadlineTimer(0)));
        EXPECT_TRUE(queue.flush());
        EXPECT_EQ(fileContents(note), "typed 20");
        EXPECT_LE(writes, 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return last.has_value(); }));
        ASSERT_TRUE(last->ok());
        EXPECT_EQ(last->value(), QFileInfo(note).lastModified().toUTC());

        queue.enqueue(other, save(other, "asked for before quitting"));
    }
    EXPECT_EQ(fileContents(other), "asked for before quitting");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"note.md", "other.md"}));
}
