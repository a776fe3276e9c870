#include "panel/NoteSaver.h"

#include "model/Config.h"
#include "model/NoteStore.h"
#include "model/OutsideEdit.h"
#include "model/WriteQueue.h"
#include "panel/AttachmentQueue.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cstdio>

namespace varnel {

NoteSaver::NoteSaver(NoteStore *store, Clock now, QObject *parent, WriteQueue *writer)
    : QObject(parent), m_store(store), m_writer(writer ? writer : &WriteQueue::shared()),
      m_now(std::move(now)), m_attachmentQueue(std::make_unique<AttachmentQueue>(m_writer))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
}

// Defined here, where AttachmentQueue is complete, because the header only forward-declares it and
// unique_ptr needs the full type to delete it.
NoteSaver::~NoteSaver() = default;

void NoteSaver::setStore(NoteStore *store)
{
    // Waiting timers and unsaved texts are left alone and would be committed to the new store, so
    // flush or forget them before switching.
    m_store = store;
    // Another folder's images; the cards and their undo history are rebuilt with it.
    m_namedThisRun.clear();
}

void NoteSaver::cancelPending(const QString &id)
{
    // This can run inside the timer's own timeout, by way of commit, so the timer is deleted later
    // rather than under its running signal.
    if (QTimer *pending = m_saveWorkItems.take(id))
        pending->deleteLater();
}

void NoteSaver::noteLoaded(const QString &id, const NoteState &state, const QString &text)
{
    noteLoaded(id, state, Attachments::referenced(text), OutsideEdit::digest(text));
}

void NoteSaver::noteLoaded(const QString &id, const NoteState &state, const QSet<QString> &images,
                           std::optional<size_t> digest)
{
    m_namedThisRun.unite(images);
    // The file's text replaces whatever was waiting to be written.
    cancelPending(id);
    m_unsaved.remove(id);
    m_noteState.insert(id, state);
    if (state.lastModified && digest)
        m_digests.insert(id, *digest);
    else
        m_digests.remove(id);
}

void NoteSaver::forget(const QString &id)
{
    cancelPending(id);
    m_unsaved.remove(id);
    m_noteState.remove(id);
    m_digests.remove(id);
    m_saveFailuresReported.remove(id);
}

void NoteSaver::forgetAll()
{
    for (QTimer *pending : std::as_const(m_saveWorkItems))
        pending->deleteLater();
    m_saveWorkItems.clear();
    m_unsaved.clear();
    m_noteState.clear();
    m_digests.clear();
}

// Typing reaches the file a moment after the last keystroke, one write per pause.
bool NoteSaver::noteEdited(const QString &id, const QString &text)
{
    const auto state = m_noteState.find(id);
    if (state == m_noteState.end() || !state->canWrite)
        return false;
    state->isDirty = true;
    m_unsaved.insert(id, text);
    ++m_revisions[id];

    cancelPending(id);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(Config::saveDebounce);
    connect(timer, &QTimer::timeout, this, [this, text, id] { commit(text, id); });
    m_saveWorkItems.insert(id, timer);
    timer->start();
    return true;
}

void NoteSaver::commit(const QString &text, const QString &id)
{
    cancelPending(id);
    const auto state = m_noteState.find(id);
    if (state == m_noteState.end() || !state->canWrite)
        return;
    emit aboutToWrite();
    Flight &flight = m_flights[id];
    if (!flight.onDisk)
        flight.onDisk =
            std::make_shared<Flight::OnDisk>(Flight::OnDisk{state->lastModified, std::nullopt, digest(id)});
    ++flight.outstanding;
    const quint64 revision = m_revisions.value(id);
    ++m_outstanding;

    // The job has its own copy of the store (a folder name), so a change of folder while it
    // waits cannot pull the ground from under it.
    const NoteStore store = *m_store;
    const QString path = store.url(id).value_or(store.directory() + u'/' + id);
    // Set by the job when the file it was to replace had gone, read by its answer.
    auto deletedElsewhere = std::make_shared<std::atomic<bool>>(false);
    QPointer<NoteSaver> self(this);
    m_writer->enqueue(
        path,
        [store, text, id, onDisk = flight.onDisk, deletedElsewhere]() -> WriteQueue::Answer {
            // A flush right behind the save of the same text (hiding just after the pause)
            // finds it on the disk already.
            if (onDisk->text == text && store.modificationDate(id) == onDisk->date)
                return onDisk->date;
            const OutsideEdit outside = OutsideEdit::of(store, id, onDisk->date, onDisk->digest);
            // A new date on the same text is no edit to keep aside.
            const std::optional<QDateTime> expecting =
                outside.kind == OutsideEdit::touched ? outside.current : onDisk->date;
            Result<std::optional<QDateTime>> saved = store.save(text, id, expecting);
            if (saved) {
                *onDisk = {saved.value(), text, OutsideEdit::digest(text)};
                deletedElsewhere->store(outside.kind == OutsideEdit::deleted);
            }
            return saved;
        },
        [self, id, revision, text, deletedElsewhere](const WriteQueue::Answer &answer) {
            if (self)
                self->written(id, revision, text, answer, deletedElsewhere->load());
        });
}

void NoteSaver::written(const QString &id, quint64 revision, const QString &text,
                        const Result<std::optional<QDateTime>> &answer, bool deletedElsewhere)
{
    --m_outstanding;
    if (const auto flight = m_flights.find(id); flight != m_flights.end() && --flight->outstanding <= 0)
        m_flights.erase(flight);
    const auto state = m_noteState.find(id);
    if (state == m_noteState.end()) {
        // Forgotten meanwhile: deleted, or its folder is no longer the one in use.
    } else if (!answer) {
        // One alert per run of failures; the typing stays dirty and the next save retries.
        const bool reported = m_saveFailuresReported.contains(id);
        m_saveFailuresReported.insert(id);
        if (!reported)
            emit saveFailed(answer.error().description, id);
    } else {
        state->lastModified = answer.value();
        // Typing that came after this text is still to be written.
        if (m_revisions.value(id) == revision) {
            state->isDirty = false;
            m_unsaved.remove(id);
        }
        m_namedThisRun.unite(Attachments::referenced(text));
        m_digests.insert(id, OutsideEdit::digest(text));
        m_saveFailuresReported.remove(id);
        if (deletedElsewhere)
            emit this->deletedElsewhere(id);
        emit saved(id);
    }
    if (m_outstanding == 0)
        answerWaiters();
}

void NoteSaver::answerWaiters()
{
    // A waiter may ask for more writes, and wait again.
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waitingForWrites);
    for (const std::function<void()> &then : waiting)
        then();
}

void NoteSaver::whenWritten(std::function<void()> then)
{
    if (m_outstanding == 0)
        then();
    else
        m_waitingForWrites.push_back(std::move(then));
}

void NoteSaver::flush(const QString &id)
{
    cancelPending(id);
    const auto state = m_noteState.constFind(id);
    if (state == m_noteState.constEnd() || !state->isDirty)
        return;
    const auto text = m_unsaved.constFind(id);
    if (text == m_unsaved.constEnd())
        return;
    commit(*text, id);
}

void NoteSaver::flushAll()
{
    for (const QString &id : m_unsaved.keys())
        flush(id);
}

bool NoteSaver::flushAndWait(QDeadlineTimer deadline)
{
    flushAll();
    const bool idle = m_writer->settle(deadline);
    return idle && m_unsaved.isEmpty();
}

bool NoteSaver::flushBeforeQuitting(std::chrono::milliseconds bound)
{
    if (flushAndWait(QDeadlineTimer(bound)))
        return true;
    const QStringList pending = m_writer->pendingPaths();
    if (!pending.isEmpty())
        std::fprintf(stderr, "varnel: after %.1f s the disk has still not taken %s; waiting for it\n",
                     std::chrono::duration<double>(bound).count(),
                     qPrintable(pending.join(QStringLiteral(", "))));
    return false;
}

bool NoteSaver::isDirty(const QString &id) const
{
    const auto state = m_noteState.constFind(id);
    return state != m_noteState.constEnd() && state->isDirty;
}

std::optional<QString> NoteSaver::unsavedText(const QString &id) const
{
    const auto found = m_unsaved.constFind(id);
    // An emptied note yields an empty string, which differs from nullopt, meaning that nothing is
    // waiting.
    return found != m_unsaved.constEnd() ? std::optional<QString>(*found) : std::nullopt;
}

std::optional<size_t> NoteSaver::digest(const QString &id) const
{
    const auto found = m_digests.constFind(id);
    return found != m_digests.constEnd() ? std::optional<size_t>(*found) : std::nullopt;
}

std::optional<NoteState> NoteSaver::state(const QString &id) const
{
    const auto found = m_noteState.constFind(id);
    return found != m_noteState.constEnd() ? std::optional<NoteState>(*found) : std::nullopt;
}

// Images

void NoteSaver::storeImage(const Attachments::Source &source,
                           std::function<bool(std::optional<QString>)> done)
{
    const QString name = Attachments::newFileName(m_now().toLocalTime());
    // A sweep may start while the image is encoded, or after it is written but before its
    // reference is in the note; nothing names it then.
    m_imagesInFlight.insert(name);
    m_attachmentQueue->storeImage(
        source, m_store->directory(), name, [this, name, done = std::move(done)](bool stored) {
            if (!stored)
                QApplication::beep();
            // The name stays in flight while done inserts the reference. If done is empty or
            // answers false, the name loses its protection and a later sweep may take the file.
            const bool referenced = done && done(stored ? std::optional<QString>(name) : std::nullopt);
            m_imagesInFlight.remove(name);
            if (stored && referenced)
                m_namedThisRun.insert(name);
        });
}

bool NoteSaver::isSweepDue(bool force) const
{
    // The first sweep of a run is due at once. With an interval of 1000 ms, a sweep 999 ms ago is
    // not yet due and one 1000 ms ago is.
    return force || !m_lastAttachmentSweep ||
           m_lastAttachmentSweep->msecsTo(m_now()) >= Config::attachmentSweepInterval.count();
}

void NoteSaver::sweepAttachments(const QSet<QString> &inUse)
{
    m_lastAttachmentSweep = m_now();
    m_namedThisRun.unite(inUse);
    const QDateTime youngest = m_now().addSecs(
        -std::chrono::duration_cast<std::chrono::seconds>(Config::attachmentGracePeriod).count());
    m_attachmentQueue->sweep(m_store->directory(), inUse | keptImages(), youngest);
}

} // namespace varnel
