#pragma once

#include "model/Result.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace varnel {

// The one thread on which files are written, so that no caller waits for the disk. Jobs
// run one at a time in the order they were asked for, so a later save of a file is
// never overtaken by an earlier one, and a file written before another (a note before
// the index that names it) reaches the disk first. Answers come back on the thread that
// owns the queue by queued calls, and are dropped when the queue is gone by then.
class WriteQueue : public QObject {
    Q_OBJECT
public:
    using Answer = Result<std::optional<QDateTime>>;
    using Job = std::function<Answer()>;
    using Done = std::function<void(const Answer &)>;

    // What becomes of a job that still waits when a newer one of the same file comes:
    // the newer one takes its place in the queue or goes to the end. Either way only the
    // newer one runs, and every caller waiting on the two learns its answer.
    enum class Coalescing {
        // For a file others may need on the disk before them (a note's file): the newest
        // content comes no later than the first request did.
        keepPlace,
        // For a file that names others queued before it (the index): it never comes
        // before them.
        moveToEnd,
    };

    explicit WriteQueue(QObject *parent = nullptr);
    // Runs the jobs already queued, then stops the thread.
    ~WriteQueue() override;

    // The writer the whole program shares, so that its files reach the disk in the order
    // they were asked for. Made on first use and owned by the application object, which
    // outlives every part that writes: what is still queued when the program ends is
    // written before it goes.
    static WriteQueue &shared();

    // Queues `job`, which writes the file `path`. `done` is called on this object's
    // thread with its answer.
    void enqueue(const QString &path, Job job, Done done = {}, Coalescing coalescing = Coalescing::keepPlace);

    // Blocks until every job queued so far has run, or the deadline has passed: true
    // when nothing is left. The answers are still to be delivered by the event loop.
    bool flush(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // flush, then hands out the answers that came back at once instead of on a later turn
    // of the event loop. Call on the queue's own thread.
    bool settle(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // The files with a job waiting or running, the running one first.
    QStringList pendingPaths() const;

    // A slow disk for tests: each job waits this long before it runs.
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay.count(); }

private:
    struct Entry {
        QString path;
        Job job;
        std::vector<Done> done;
    };
    struct Answered {
        std::vector<Done> done;
        Answer answer;
    };

    void run();
    // Hands out the answers that came back, in order, on this object's thread. They wait
    // under the mutex, so a thread checker sees them change hands.
    void deliverAnswers();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Entry> m_queue;
    std::deque<Answered> m_answers;
    std::optional<QString> m_running;
    bool m_stopping = false;
    std::atomic<qint64> m_delay = 0;
    // Last, so it starts once everything it uses is there. A plain thread, so that a
    // thread checker sees it joined.
    std::thread m_thread;
};

} // namespace varnel
