#include "panel/SheetConflicts.h"

#include "model/NoteStore.h"

#include <algorithm>

namespace varnel {

void SheetConflicts::setStore(NoteStore *store)
{
    m_store = store;
    m_copies.clear();
}

QStringList SheetConflicts::refresh()
{
    QHash<QString, QList<NoteFile>> copies;
    for (const NoteFile &copy : m_store->discoverConflictCopies()) {
        if (const std::optional<QString> owner = NoteStore::conflictOwner(copy.id))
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

CardNotice SheetConflicts::notice(const QString &id) const
{
    const qsizetype count = m_copies.value(id).size();
    if (count == 0)
        return {};
    QString text = QStringLiteral("Changed on another device");
    if (count > 1)
        text += QStringLiteral(": %1 other versions kept").arg(count);
    return {text, {QStringLiteral("Use theirs"), QStringLiteral("Keep both")}};
}

std::optional<QString> SheetConflicts::takeTheirs(const QString &id, const QString &ours)
{
    const QList<NoteFile> list = copies(id);
    if (list.isEmpty())
        return std::nullopt;
    const NoteFile &copy = list.first();
    const std::optional<QString> theirs = m_store->load(copy.id).text();
    if (!theirs)
        return std::nullopt;
    if (!m_store->save(ours, copy.id, copy.modified) || !m_store->deleteNote(copy.id))
        return std::nullopt;
    refresh();
    return theirs;
}

std::optional<QString> SheetConflicts::keepBoth(const QString &id, const QDateTime &now)
{
    const QList<NoteFile> list = copies(id);
    if (list.isEmpty())
        return std::nullopt;
    const QString note = m_store->newNoteID(now);
    if (!m_store->renameNote(list.first().id, note))
        return std::nullopt;
    refresh();
    return note;
}

} // namespace varnel
