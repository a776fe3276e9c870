#include "model/SerialWorker.h"

#include <QObject>
#include <pthread.h>

namespace varnel {

SerialWorker::SerialWorker(const QString &name, AtEnd atEnd) : m_atEnd(atEnd), m_thread([this] { run(); })
{
    // Linux keeps 15 bytes of a thread's name.
    (void)pthread_setname_np(m_thread.native_handle(), name.left(15).toUtf8().constData());
}

SerialWorker::~SerialWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_atEnd == AtEnd::dropQueued)
            m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialWorker::waitForIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void SerialWorker::answer(QObject *owner, std::function<void()> answer)
{
    {
        const std::lock_guard lock(m_mutex);
        m_answers.push_back(std::move(answer));
    }
    QMetaObject::invokeMethod(
        owner, [this] { deliverAnswers(); }, Qt::QueuedConnection);
}

void SerialWorker::deliverAnswers()
{
    std::deque<std::function<void()>> ready;
    {
        const std::lock_guard lock(m_mutex);
        ready.swap(m_answers);
    }
    for (const std::function<void()> &each : ready)
        each();
}

void SerialWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        m_running = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

} // namespace varnel
