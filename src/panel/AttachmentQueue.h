#pragma once

#include "model/Attachments.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace varnel {

class SerialWorker;
class WriteQueue;

// One background thread on which the panel encodes pasted images and sweeps orphaned
// attachments, one job at a time in the order they were asked for; the encoded image goes
// on to the writer thread, which writes every file of the program. Results come
// back on the thread that owns the queue (the main thread) by queued calls, and are
// dropped when the queue is gone by then. Completions never leave that thread: they may
// hold objects that belong to it (text cursors of a document).
class AttachmentQueue : public QObject {
    Q_OBJECT
public:
    // The writer must outlive the queue.
    explicit AttachmentQueue(WriteQueue *writer, QObject *parent = nullptr);
    // Finishes the jobs already queued, then stops the thread.
    ~AttachmentQueue() override;

    // Encodes the image as PNG and writes it as `fileName` into the attachments folder of
    // the notes folder `directory`; `done` learns whether that worked.
    void storeImage(const Attachments::Source &source, const QString &directory, const QString &fileName,
                    std::function<void(bool stored)> done);

    // Moves to the Trash the attachments of `directory` that no note file names when the
    // job runs, that are not in `keeping` and that were last modified before `olderThan`.
    // Nothing goes when some note file cannot be read.
    void sweep(const QString &directory, const QSet<QString> &keeping, const QDateTime &olderThan);

    // Blocks until every job queued so far has run, the writes they handed on included
    // (their results are still to be delivered by the event loop).
    void waitForIdle();

private:
    void enqueue(std::function<void()> job);
    void finishImage(quint64 job, bool stored);

    WriteQueue *m_writer;
    std::unique_ptr<SerialWorker> m_worker;
    quint64 m_lastImageJob = 0;
    QHash<quint64, std::function<void(bool)>> m_imageCompletions;
};

} // namespace varnel
