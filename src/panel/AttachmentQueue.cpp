#include "panel/AttachmentQueue.h"

#include "model/NoteStore.h"
#include "model/SerialWorker.h"
#include "model/WriteQueue.h"

#include <QPointer>

namespace varnel {

AttachmentQueue::AttachmentQueue(WriteQueue *writer, QObject *parent)
    : QObject(parent), m_writer(writer),
      m_worker(std::make_unique<SerialWorker>(QStringLiteral("app.varnel.attachments"),
                                              SerialWorker::AtEnd::finishQueued))
{}

// The jobs already asked for run first, so an image being pasted at quit reaches the
// writer, which writes it before the program ends.
AttachmentQueue::~AttachmentQueue() = default;

void AttachmentQueue::enqueue(std::function<void()> job)
{
    m_worker->post(std::move(job));
}

void AttachmentQueue::storeImage(const Attachments::Source &source, const QString &directory,
                                 const QString &fileName, std::function<void(bool)> done)
{
    const quint64 job = ++m_lastImageJob;
    m_imageCompletions.insert(job, std::move(done));
    QPointer<AttachmentQueue> self(this);
    WriteQueue *writer = m_writer;
    SerialWorker *worker = m_worker.get();
    enqueue([self, writer, worker, source, directory, fileName, job] {
        // The writer's answer comes back on the queue's thread, where `self` is looked at.
        const auto finish = [self, job](bool stored) {
            if (AttachmentQueue *queue = self.data())
                queue->finishImage(job, stored);
        };
        std::optional<QByteArray> png = Attachments::png(source);
        if (!png) {
            if (AttachmentQueue *queue = self.data())
                worker->answer(queue, [finish] { finish(false); });
            return;
        }
        const NoteStore store(directory);
        const QString path =
            store.attachmentURL(fileName).value_or(store.attachmentsDirectory() + u'/' + fileName);
        writer->enqueue(
            path,
            [store, png = std::move(*png), fileName]() -> WriteQueue::Answer {
                if (!store.writeAttachment(png, fileName))
                    return Error{QStringLiteral("The image could not be written.")};
                return std::optional<QDateTime>();
            },
            [finish](const WriteQueue::Answer &answer) { finish(answer.ok()); });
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
    m_worker->waitForIdle();
    m_writer->flush();
}

} // namespace varnel
