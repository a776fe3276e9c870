#include "panel/NoteTextLoader.h"

#include "model/Attachments.h"
#include "model/NoteStore.h"
#include "model/OutsideEdit.h"
#include "views/CardMetrics.h"

#include <QPointer>
#include <QThread>
#include <algorithm>

namespace varnel {

namespace {

LoadedNote read(const NoteStore &store, const QString &id)
{
    LoadedNote note;
    note.id = id;
    const Load load = store.load(id);
    if (load.isLoaded()) {
        note.modified = load.modified();
        const QString text = *load.text();
        // Only a text that names an attachment is worth the pattern.
        if (text.contains(QLatin1String("attachments/")))
            note.images = Attachments::referenced(text);
        note.digest = OutsideEdit::digest(text);
        note.utf8 = text.toUtf8();
        note.utf8.squeeze();
    } else if (const std::optional<Error> error = load.error()) {
        note.error = error->description;
    }
    note.lines = CardMetrics::lineLengths(note.utf8);
    note.lines.squeeze();
    note.ascii = std::all_of(note.utf8.cbegin(), note.utf8.cend(), [](char c) { return uchar(c) < 0x80; });
    return note;
}

} // namespace

NoteTextLoader::NoteTextLoader(QObject *parent) : QObject(parent) {}

NoteTextLoader::~NoteTextLoader()
{
    // The threads deliver to this object until they end; each ends at its next note.
    cancel();
    for (QThread *thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
}

void NoteTextLoader::load(const QString &directory, const QStringList &ids)
{
    cancel();
    const quint64 generation = ++*m_generation;
    m_loading = true;
    if (ids.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, generation] { deliver(generation, {}, true); }, Qt::QueuedConnection);
        return;
    }
    const std::shared_ptr<std::atomic<quint64>> current = m_generation;
    QPointer<NoteTextLoader> self(this);
    QThread *thread = QThread::create([self, current, generation, directory, ids] {
        const NoteStore store(directory);
        QList<LoadedNote> batch;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (current->load() != generation)
                return;
            batch.append(read(store, ids[i]));
            const bool last = i + 1 == ids.size();
            if (batch.size() == batchSize || last) {
                // Delivered on the loader's thread; dropped with the loader.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, generation, notes = std::move(batch), last] {
                        if (self)
                            self->deliver(generation, notes, last);
                    },
                    Qt::QueuedConnection);
                batch = {};
            }
        }
    });
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.removeOne(thread);
        delete thread;
    });
    thread->start();
}

void NoteTextLoader::cancel()
{
    ++*m_generation;
    m_loading = false;
}

void NoteTextLoader::deliver(quint64 generation, const QList<LoadedNote> &notes, bool last)
{
    if (generation != m_generation->load())
        return;
    if (!notes.isEmpty())
        emit loaded(notes);
    if (last && generation == m_generation->load()) {
        m_loading = false;
        emit finished();
    }
}

} // namespace varnel
