#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QObject;

namespace varnel {

// One thread that runs jobs one at a time in the order they were asked for. Jobs are handed
// over under a mutex rather than through Qt's event queue, so that a thread checker sees
// every hand-over. A job that wants to answer posts its answer to an object of the asking
// thread itself.
class SerialWorker {
public:
    enum class AtEnd { finishQueued, dropQueued };

    SerialWorker(const QString &name, AtEnd atEnd);
    // Stops after the running job, and after the queued ones when so made.
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    void post(std::function<void()> job);
    // Blocks until every job posted so far has run.
    void waitForIdle();

    // From a job: runs `answer` on the thread of `owner`, the object that owns this worker,
    // by a queued call. Answers wait under the mutex, so a thread checker sees them change
    // hands; one still waiting when the owner goes is dropped.
    void answer(QObject *owner, std::function<void()> answer);
    // Runs the answers that came back, in order; on the owner's thread.
    void deliverAnswers();

private:
    void run();

    AtEnd m_atEnd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    std::deque<std::function<void()>> m_answers;
    bool m_running = false;
    bool m_stopping = false;
    // Last, so it starts once everything it uses is there. A plain thread, so that a
    // thread checker sees it joined.
    std::thread m_thread;
};

} // namespace varnel
