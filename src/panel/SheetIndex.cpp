#include "panel/SheetIndex.h"

#include "model/IndexMerge.h"
#include "model/NoteStore.h"
#include "model/WriteQueue.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace varnel {

SheetIndex::SheetIndex(NoteStore *store, WriteQueue *writer)
    : m_store(store), m_writer(writer ? writer : &WriteQueue::shared())
{}

void SheetIndex::load()
{
    m_base = m_store->readIndexFile();
    m_written->file = m_base;
    m_index = m_store->loadIndex();
}

void SheetIndex::write(std::function<void()> answered)
{
    if (takeInOutsideChanges())
        m_mergedOnWrite = true;
    // The file holds this already. Writing it again would still look like a change to a
    // sync tool, which would carry it to the other machine and back.
    if (m_written->inFlight.isEmpty() && m_written->file && m_index == *m_written->file &&
        QFileInfo(m_store->indexPath()).isFile()) {
        m_written->failed = false;
        if (answered)
            answered();
        return;
    }
    // Behind every note file asked for before it, which it may name; a newer index that
    // comes while this one waits takes its place there.
    // A list of its own: a copy sharing the sheet's would be read there while this thread
    // goes on changing flags in place once the writer lets go of it.
    NoteIndex index;
    index.notes = QList<NoteRef>(m_index.notes.cbegin(), m_index.notes.cend());
    m_written->inFlight.append(index);
    m_writer->enqueue(
        m_store->indexPath(),
        [store = *m_store, index]() -> WriteQueue::Answer {
            if (!store.saveIndex(index))
                return Error{QStringLiteral("The index could not be written.")};
            return std::optional<QDateTime>();
        },
        [written = m_written, index, answered = std::move(answered)](const WriteQueue::Answer &answer) {
            written->inFlight.removeOne(index);
            written->failed = !answer.ok();
            if (answer.ok())
                written->file = index;
            if (answered)
                answered();
        },
        WriteQueue::Coalescing::moveToEnd);
}

bool SheetIndex::takeInOutsideChanges()
{
    const std::optional<NoteIndex> file = m_store->readIndexFile();
    const QStringList copies = m_store->indexConflictCopies();
    // The file as this program last saw it, or as one of its own writes left it, is no
    // change made elsewhere.
    const bool changedElsewhere = file && file != m_written->file && !m_written->inFlight.contains(*file);
    if (!changedElsewhere && copies.isEmpty())
        return false;
    const NoteIndex base = m_base.value_or(NoteIndex{});
    NoteIndex merged = changedElsewhere ? IndexMerge::merged(base, m_index, *file) : m_index;
    if (changedElsewhere) {
        m_base = file;
        m_written->file = file;
    }
    for (const QString &copy : copies) {
        // Another machine's version that lost to the file: merged like the file, then
        // gone, so that it is taken in once.
        if (const std::optional<NoteIndex> other = m_store->readIndexFile(copy)) {
            merged = IndexMerge::merged(base, merged, *other);
            m_store->trash(copy);
        }
    }
    // Not reconciled with the files here: an entry whose note has not reached this folder
    // yet is kept for when it does. The sheet reconciles what it shows.
    if (merged == m_index)
        return false;
    m_index = std::move(merged);
    return true;
}

bool SheetIndex::isHidden(const QString &id) const
{
    const std::optional<qsizetype> at = m_index.position(id);
    return at && m_index.notes[*at].hidden;
}

QStringList SheetIndex::hiddenIDs() const
{
    QStringList ids;
    for (const NoteRef &ref : m_index.hidden())
        ids << ref.id;
    return ids;
}

bool SheetIndex::setVisibleOrder(const QStringList &ids)
{
    const QList<NoteRef> &old = m_index.notes;
    QHash<QString, const NoteRef *> byID;
    for (const NoteRef &ref : old) {
        if (!byID.contains(ref.id))
            byID.insert(ref.id, &ref);
    }
    QList<NoteRef> order;
    QSet<QString> placed;
    for (const QString &id : ids) {
        const NoteRef *ref = byID.value(id);
        if (ref && !placed.contains(id)) {
            order.append(*ref);
            placed.insert(id);
        }
    }
    for (qsizetype p = 0; p < old.size(); ++p) {
        if (old[p].hidden || !placed.contains(old[p].id))
            order.insert(std::min(p, order.size()), old[p]);
    }
    const auto sameIDs = std::equal(order.begin(), order.end(), old.begin(), old.end(),
                                    [](const NoteRef &a, const NoteRef &b) { return a.id == b.id; });
    if (sameIDs)
        return false;
    m_index.notes = order;
    return true;
}

} // namespace varnel
