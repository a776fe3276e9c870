#include "panel/FolderReconciler.h"

#include "model/NoteStore.h"
#include "panel/NoteSaver.h"
#include "panel/NoteState.h"
#include "panel/NoteTextLoader.h"

#include <algorithm>

namespace varnel {

namespace {

QString unreadableMessage(const QString &id, const QString &description)
{
    return QStringLiteral("\u26A0\uFE0F Could not read ") + id + QStringLiteral(".md\n\n") + description +
           QStringLiteral("\n\nThis note is read-only so the file is not overwritten. It will "
                          "reload once the file is readable again.");
}

} // namespace

FolderReconciler::FolderReconciler(NoteStore *store, NoteSaver *saver, QObject *parent)
    : QObject(parent), m_store(store), m_saver(saver)
{}

void FolderReconciler::setStore(NoteStore *store)
{
    m_store = store;
    m_hiddenTitles.clear();
}

std::optional<NoteIndex> FolderReconciler::reconciled(const NoteIndex &index,
                                                      const std::optional<QString> &typingInto)
{
    // Opening the panel starts here: one fresh listing of the folder serves the whole turn.
    QList<NoteFile> files = m_store->discoverNotes();
    rememberFileDates(files);
    QStringList held = m_saver->unsavedIDs();
    if (typingInto && index.position(*typingInto))
        held << *typingInto;
    for (const QString &id : std::as_const(held)) {
        const bool listed =
            std::any_of(files.begin(), files.end(), [&id](const NoteFile &file) { return file.id == id; });
        if (!listed)
            files.append(NoteFile{id, QDateTime()});
    }
    NoteIndex reconciled = index;
    reconciled.reconcile(files);
    if (reconciled == index)
        return std::nullopt;
    return reconciled;
}

bool FolderReconciler::changedOnDisk(const QString &id)
{
    const std::optional<NoteState> state = m_saver->state(id);
    if (state && state->isDirty)
        return false;
    const std::optional<QDateTime> seen = state ? state->lastModified : std::nullopt;
    const std::optional<QDateTime> date = fileDate(id);
    return date && date != seen;
}

FolderReconciler::Contents FolderReconciler::load(const QString &id)
{
    // Typing that is not in the file yet wins over the file: the card keeps showing it and
    // its next save puts it there (keeping an outside version aside).
    if (const std::optional<QString> unsaved = m_saver->unsavedText(id))
        return {*unsaved, true};
    const Load load = m_store->load(id);
    NoteState state;
    Contents contents;
    if (load.isLoaded()) {
        state.lastModified = load.modified();
        contents.text = *load.text();
    } else if (const std::optional<Error> error = load.error()) {
        state.canWrite = false;
        contents = {unreadableMessage(id, error->description), false};
    }
    // The file's text replaces whatever was waiting to be written.
    m_saver->cancelPending(id);
    m_saver->noteLoaded(id, state, contents.editable ? contents.text : QString());
    return contents;
}

std::optional<FolderReconciler::Contents> FolderReconciler::adopt(const LoadedNote &note)
{
    if (const std::optional<QString> unsaved = m_saver->unsavedText(note.id))
        return Contents{*unsaved, true};
    NoteState state;
    std::optional<Contents> instead;
    if (note.error) {
        state.canWrite = false;
        instead = Contents{unreadableMessage(note.id, *note.error), false};
    } else {
        state.lastModified = note.modified;
    }
    m_saver->cancelPending(note.id);
    m_saver->noteLoaded(note.id, state, note.error ? QSet<QString>() : note.images, note.digest);
    return instead;
}

QString FolderReconciler::hiddenTitle(const NoteRef &ref)
{
    const std::optional<QDateTime> date = fileDate(ref.id);
    const auto cached = m_hiddenTitles.constFind(ref.id);
    if (cached != m_hiddenTitles.constEnd() && cached->first == date)
        return cached->second;
    const Load load = m_store->load(ref.id);
    const QString title = load.isLoaded() ? NoteStore::titleFrom(*load.text(), ref.id) : ref.id;
    m_hiddenTitles.insert(ref.id, {date, title});
    return title;
}

void FolderReconciler::rememberFileDates(const QList<NoteFile> &files)
{
    QHash<QString, QDateTime> dates;
    dates.reserve(files.size());
    for (const NoteFile &file : files)
        dates.insert(file.id, file.modified);
    m_fileDates = std::move(dates);
    QMetaObject::invokeMethod(this, &FolderReconciler::forgetFileDates, Qt::QueuedConnection);
}

std::optional<QDateTime> FolderReconciler::fileDate(const QString &id)
{
    if (!m_fileDates)
        rememberFileDates(m_store->discoverNotes());
    const auto found = m_fileDates->constFind(id);
    if (found != m_fileDates->constEnd())
        return *found;
    // Not a plain note file of the folder: ask the store, which knows every kind of ID.
    return m_store->modificationDate(id);
}

} // namespace varnel
