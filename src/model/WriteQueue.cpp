#include "model/WriteQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <pthread.h>
#include <thread>

namespace varnel {

WriteQueue::WriteQueue(QObject *parent) : QObject(parent), m_thread([this] { run(); })
{
    (void)pthread_setname_np(m_thread.native_handle(), "app.varnel.writ");
}

WriteQueue::~WriteQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

WriteQueue &WriteQueue::shared()
{
    static QPointer<WriteQueue> queue;
    if (!queue)
        queue = new WriteQueue(QCoreApplication::instance());
    return *queue;
}

void WriteQueue::enqueue(const QString &path, Job job, Done done, Coalescing coalescing)
{
    {
        const std::lock_guard lock(m_mutex);
        // At most one job of a file waits: any earlier one was folded into it.
        const auto waiting = std::find_if(m_queue.begin(), m_queue.end(),
                                          [&path](const Entry &entry) { return entry.path == path; });
        if (waiting == m_queue.end()) {
            m_queue.push_back({path, std::move(job), {}});
            if (done)
                m_queue.back().done.push_back(std::move(done));
        } else if (coalescing == Coalescing::keepPlace) {
            waiting->job = std::move(job);
            if (done)
                waiting->done.push_back(std::move(done));
        } else {
            Entry moved{path, std::move(job), std::move(waiting->done)};
            if (done)
                moved.done.push_back(std::move(done));
            m_queue.erase(waiting);
            m_queue.push_back(std::move(moved));
        }
    }
    m_wake.notify_one();
}

bool WriteQueue::flush(QDeadlineTimer deadline)
{
    std::unique_lock lock(m_mutex);
    const auto isIdle = [this] { return m_queue.empty() && !m_running; };
    if (deadline.isForever()) {
        m_idle.wait(lock, isIdle);
        return true;
    }
    return m_idle.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(), isIdle);
}

bool WriteQueue::settle(QDeadlineTimer deadline)
{
    const bool idle = flush(deadline);
    deliverAnswers();
    return idle;
}

void WriteQueue::deliverAnswers()
{
    std::deque<Answered> ready;
    {
        const std::lock_guard lock(m_mutex);
        ready.swap(m_answers);
    }
    for (const Answered &answered : ready) {
        for (const Done &each : answered.done)
            each(answered.answer);
    }
}

QStringList WriteQueue::pendingPaths() const
{
    const std::lock_guard lock(m_mutex);
    QStringList paths;
    if (m_running)
        paths << *m_running;
    for (const Entry &entry : m_queue)
        paths << entry.path;
    return paths;
}

void WriteQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = entry.path;
        // Once the queue is going, nobody is left to hear the answers.
        const bool answering = !m_stopping;
        lock.unlock();

        if (const qint64 delay = m_delay; delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const Answer answer = entry.job();
        if (answering && !entry.done.empty()) {
            {
                const std::lock_guard answers(m_mutex);
                m_answers.push_back({std::move(entry.done), answer});
            }
            // The queue outlives this call (its destructor waits for the thread), and a
            // call still queued when it goes is dropped with it.
            QMetaObject::invokeMethod(this, &WriteQueue::deliverAnswers, Qt::QueuedConnection);
        }

        lock.lock();
        m_running.reset();
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace varnel
