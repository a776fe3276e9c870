#include "model/Config.h"
#include "model/NoteStore.h"
#include "panel/AttachmentQueue.h"
#include "panel/PanelController.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"

#include <QApplication>
#include <QMessageBox>

namespace varnel {

// Typing reaches the file a moment after the last keystroke, one write per pause.
void PanelController::noteEdited(NoteCard *card)
{
    const QString id = card->id();
    const auto state = m_noteState.find(id);
    if (state == m_noteState.end() || !state->canWrite)
        return;
    state->isDirty = true;
    m_focusedID = id;
    refreshStatusBar();

    if (QTimer *pending = m_saveWorkItems.take(id))
        pending->deleteLater();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(Config::saveDebounce);
    QPointer<PanelController> self(this);
    connect(timer, &QTimer::timeout, this, [self, text = card->text(), id] {
        if (self)
            self->commit(text, id);
    });
    m_saveWorkItems.insert(id, timer);
    timer->start();
}

bool PanelController::commit(const QString &text, const QString &id)
{
    if (QTimer *pending = m_saveWorkItems.take(id))
        pending->deleteLater();
    const auto state = m_noteState.find(id);
    if (state == m_noteState.end() || !state->canWrite)
        return true;
    forgetFileDates();
    const Result<std::optional<QDateTime>> saved = m_store->save(text, id, state->lastModified);
    if (!saved) {
        // One alert per run of failures; the typing stays dirty and the next save retries.
        const bool reported = m_saveFailuresReported.contains(id);
        m_saveFailuresReported.insert(id);
        if (!reported)
            presentSaveFailure(saved.error().description, id);
        return false;
    }
    // The alert may have spun the event loop; look the state up again.
    const auto written = m_noteState.find(id);
    if (written != m_noteState.end()) {
        written->isDirty = false;
        written->lastModified = saved.value();
    }
    m_saveFailuresReported.remove(id);
    scheduleAttachmentSweep(false);
    return true;
}

bool PanelController::flushSave(const QString &id)
{
    if (QTimer *pending = m_saveWorkItems.take(id))
        pending->deleteLater();
    const auto state = m_noteState.constFind(id);
    if (state == m_noteState.constEnd() || !state->isDirty)
        return true;
    if (NoteCard *c = card(id))
        return commit(c->text(), id);
    return true;
}

void PanelController::flushAllSaves()
{
    for (const QString &id : m_saveWorkItems.keys() + visibleNoteIDs())
        flushSave(id);
}

void PanelController::presentSaveFailure(const QString &description, const QString &id)
{
    // Failures surface in the middle of rebuilds and flushes; showing the panel from there
    // would rebuild the sheet under them, so the alert comes up on the next turn.
    QPointer<PanelController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, description, id] {
            if (self)
                self->showSaveFailure(description, id);
        },
        Qt::QueuedConnection);
}

void PanelController::showSaveFailure(const QString &description, const QString &id)
{
    if (!m_isShown)
        show(false);
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"),
                                  QStringLiteral("Could not save ") + id + QStringLiteral(".md"),
                                  QMessageBox::Ok, m_panel);
    alert->setInformativeText(
        description + QStringLiteral("\n\nYour typing is still in the panel and will be retried on the next "
                                     "save. Copy it elsewhere if this keeps happening."));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

// Other programs' changes are picked up whenever the panel opens; there is no watcher.
void PanelController::reconcileWithDisk()
{
    // Opening the panel starts here: one fresh listing of the folder serves the whole turn.
    const QList<NoteFile> files = m_store->discoverNotes();
    rememberFileDates(files);
    NoteIndex reconciled = m_noteIndex;
    reconciled.reconcile(files);
    if (reconciled == m_noteIndex)
        return;
    m_noteIndex = reconciled;
    writeIndexBack();
    if (m_focusedID && !m_noteIndex.position(*m_focusedID))
        m_focusedID.reset();
    rebuildCards(true);
}

void PanelController::reloadChangedOnDisk()
{
    const QList<NoteCard *> cards = m_cards;
    for (NoteCard *c : cards) {
        const auto state = m_noteState.constFind(c->id());
        const bool hasState = state != m_noteState.constEnd();
        // Unsaved typing wins; its save keeps the other version as a conflict copy.
        if (hasState && state->isDirty)
            continue;
        const std::optional<QDateTime> onDisk = fileDate(c->id());
        const std::optional<QDateTime> seen = hasState ? state->lastModified : std::nullopt;
        if (onDisk == seen)
            continue;
        loadContents(c);
    }
}

// Images

void PanelController::storeImage(const Attachments::Source &source,
                                 std::function<void(std::optional<QString>)> done)
{
    const QString name = Attachments::newFileName(m_now().toLocalTime());
    m_attachmentQueue->storeImage(source, m_store->directory(), name,
                                  [name, done = std::move(done)](bool stored) {
                                      if (!stored)
                                          QApplication::beep();
                                      if (done)
                                          done(stored ? std::optional<QString>(name) : std::nullopt);
                                  });
}

void PanelController::pasteIntoFocusedNote()
{
    if (NoteCard *c = focusedCard())
        c->textView()->paste();
}

void PanelController::scheduleAttachmentSweep(bool force)
{
    const QDateTime now = m_now();
    if (!force && m_lastAttachmentSweep &&
        m_lastAttachmentSweep->msecsTo(now) < Config::attachmentSweepInterval.count())
        return;
    m_lastAttachmentSweep = now;
    // Images in typing not yet saved count as used.
    QSet<QString> inCards;
    for (const NoteCard *c : std::as_const(m_cards))
        inCards.unite(Attachments::referenced(c->text()));
    m_attachmentQueue->sweep(m_store->directory(), inCards);
}

} // namespace varnel
