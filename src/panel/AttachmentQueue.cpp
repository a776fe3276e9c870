#include "panel/AttachmentQueue.h"

#include "model/NoteStore.h"

#include <QPointer>
#include <QSemaphore>

namespace varnel {

AttachmentQueue::AttachmentQueue(QObject *parent) : QObject(parent), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("app.varnel.attachments"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

AttachmentQueue::~AttachmentQueue()
{
    // Queued behind the jobs already asked for, so an image being pasted at quit is written.
    QThread *thread = &m_thread;
    enqueue([thread] { thread->quit(); });
    m_thread.wait();
    // The thread has stopped, so nothing else touches the worker any more.
    delete m_worker;
}

void AttachmentQueue::enqueue(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

void AttachmentQueue::storeImage(const Attachments::Source &source, const QString &directory,
                                 const QString &fileName, std::function<void(bool)> done)
{
    const quint64 job = ++m_lastImageJob;
    m_imageCompletions.insert(job, std::move(done));
    QPointer<AttachmentQueue> self(this);
    enqueue([self, source, directory, fileName, job] {
        const std::optional<QByteArray> png = Attachments::png(source);
        const bool stored = png && NoteStore(directory).writeAttachment(*png, fileName);
        // The queue can only be destroyed on its own thread after this job has run (its
        // destructor waits for the thread), so a live pointer here stays valid as context.
        if (AttachmentQueue *queue = self.data())
            QMetaObject::invokeMethod(
                queue, [queue, job, stored] { queue->finishImage(job, stored); }, Qt::QueuedConnection);
    });
}

void AttachmentQueue::finishImage(quint64 job, bool stored)
{
    if (std::function<void(bool)> done = m_imageCompletions.take(job))
        done(stored);
}

void AttachmentQueue::sweep(const QString &directory, const QSet<QString> &keeping,
                            const QDateTime &olderThan)
{
    enqueue([directory, keeping, olderThan] {
        const NoteStore store(directory);
        const std::optional<QSet<QString>> referenced = store.referencedAttachments();
        if (!referenced)
            return;
        store.collectOrphanedAttachments(*referenced | keeping, olderThan);
    });
}

void AttachmentQueue::waitForIdle()
{
    QSemaphore finished;
    enqueue([&finished] { finished.release(); });
    finished.acquire();
}

} // namespace varnel
