#include "panel/SheetNotices.h"

#include "model/NoteStore.h"

#include <algorithm>

namespace varnel {

void SheetNotices::setStore(NoteStore *store)
{
    m_store = store;
    m_copies.clear();
    m_deletedElsewhere.clear();
}

QStringList SheetNotices::refresh()
{
    QHash<QString, QList<NoteFile>> copies;
    for (NoteFile copy : m_store->discoverConflictCopies()) {
        const std::optional<QString> owner = NoteStore::conflictOwner(copy.id);
        if (!owner)
            continue;
        // A sync tool keeps only so many copies of one file and removes the oldest: its copies
        // become this program's own, which it never removes.
        if (const std::optional<QString> kept = m_store->adoptSyncConflict(copy, *owner))
            copy.id = *kept;
        copies[*owner].append(copy);
    }
    for (QList<NoteFile> &list : copies)
        std::stable_sort(list.begin(), list.end(),
                         [](const NoteFile &a, const NoteFile &b) { return a.modified > b.modified; });
    QStringList changed;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        if (m_copies.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = m_copies.cbegin(); it != m_copies.cend(); ++it) {
        if (!copies.contains(it.key()))
            changed.append(it.key());
    }
    m_copies = std::move(copies);
    return changed;
}

CardNotice SheetNotices::notice(const QString &id) const
{
    if (m_deletedElsewhere.contains(id))
        return {QStringLiteral("Deleted on another device. Your typing is kept as a note."),
                {QStringLiteral("OK")}};
    const qsizetype count = m_copies.value(id).size();
    if (count == 0)
        return {};
    QString text = QStringLiteral("Changed on another device");
    if (count > 1)
        text += QStringLiteral(": %1 other versions kept").arg(count);
    return {text, {QStringLiteral("Use theirs"), QStringLiteral("Keep both")}};
}

SheetNotices::Outcome SheetNotices::answer(const QString &id, int choice, const QString &ours,
                                           const QDateTime &now)
{
    // Seen; what the conflict copies say, if anything, shows next.
    if (m_deletedElsewhere.remove(id))
        return {};
    const QList<NoteFile> list = copies(id);
    if (list.isEmpty())
        return {};
    const NoteFile &copy = list.first();
    Outcome outcome;
    if (choice == useTheirs) {
        outcome.theirs = m_store->load(copy.id).text();
        outcome.failed =
            !outcome.theirs || !m_store->save(ours, copy.id, copy.modified) || !m_store->deleteNote(copy.id);
    } else if (choice == keepBoth) {
        outcome.kept = m_store->newNoteID(now);
        outcome.failed = !m_store->renameNote(copy.id, *outcome.kept);
    }
    refresh();
    return outcome.failed ? Outcome{true, std::nullopt, std::nullopt} : outcome;
}

} // namespace varnel
