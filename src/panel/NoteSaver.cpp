#include "panel/NoteSaver.h"

#include "model/Config.h"
#include "model/NoteStore.h"
#include "model/OutsideEdit.h"
#include "panel/AttachmentQueue.h"

#include <QApplication>
#include <QTimer>

namespace varnel {

NoteSaver::NoteSaver(NoteStore *store, Clock now, QObject *parent)
    : QObject(parent), m_store(store), m_now(std::move(now)),
      m_attachmentQueue(std::make_unique<AttachmentQueue>())
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
}

NoteSaver::~NoteSaver() = default;

void NoteSaver::setStore(NoteStore *store)
{
    m_store = store;
    // Another folder's images; the cards and their undo history are rebuilt with it.
    m_namedThisRun.clear();
}

void NoteSaver::cancelPending(const QString &id)
{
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

    cancelPending(id);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(Config::saveDebounce);
    connect(timer, &QTimer::timeout, this, [this, text, id] { commit(text, id); });
    m_saveWorkItems.insert(id, timer);
    timer->start();
    return true;
}

bool NoteSaver::commit(const QString &text, const QString &id)
{
    cancelPending(id);
    const auto state = m_noteState.find(id);
    if (state == m_noteState.end() || !state->canWrite)
        return true;
    emit aboutToWrite();
    const OutsideEdit outside = OutsideEdit::of(*m_store, id, state->lastModified, digest(id));
    // A new date on the same text is no edit to keep aside.
    const std::optional<QDateTime> expecting =
        outside.kind == OutsideEdit::touched ? outside.current : state->lastModified;
    const Result<std::optional<QDateTime>> saved = m_store->save(text, id, expecting);
    if (!saved) {
        // One alert per run of failures; the typing stays dirty and the next save retries.
        const bool reported = m_saveFailuresReported.contains(id);
        m_saveFailuresReported.insert(id);
        if (!reported)
            emit saveFailed(saved.error().description, id);
        return false;
    }
    // A listener may have spun the event loop; look the state up again.
    const auto written = m_noteState.find(id);
    if (written != m_noteState.end()) {
        written->isDirty = false;
        written->lastModified = saved.value();
    }
    m_namedThisRun.unite(Attachments::referenced(text));
    m_digests.insert(id, OutsideEdit::digest(text));
    m_unsaved.remove(id);
    m_saveFailuresReported.remove(id);
    if (outside.kind == OutsideEdit::deleted)
        emit deletedElsewhere(id);
    emit this->saved(id);
    return true;
}

bool NoteSaver::flush(const QString &id)
{
    cancelPending(id);
    const auto state = m_noteState.constFind(id);
    if (state == m_noteState.constEnd() || !state->isDirty)
        return true;
    const auto text = m_unsaved.constFind(id);
    if (text == m_unsaved.constEnd())
        return true;
    return commit(*text, id);
}

bool NoteSaver::flushAll()
{
    bool saved = true;
    for (const QString &id : m_unsaved.keys())
        saved = flush(id) && saved;
    return saved;
}

bool NoteSaver::isDirty(const QString &id) const
{
    const auto state = m_noteState.constFind(id);
    return state != m_noteState.constEnd() && state->isDirty;
}

std::optional<QString> NoteSaver::unsavedText(const QString &id) const
{
    const auto found = m_unsaved.constFind(id);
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
            const bool referenced = done && done(stored ? std::optional<QString>(name) : std::nullopt);
            m_imagesInFlight.remove(name);
            if (stored && referenced)
                m_namedThisRun.insert(name);
        });
}

bool NoteSaver::isSweepDue(bool force) const
{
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
