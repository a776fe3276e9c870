#include "panel/SheetIndex.h"

#include "model/NoteStore.h"
#include "model/WriteQueue.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace varnel {

SheetIndex::SheetIndex(NoteStore *store, WriteQueue *writer)
    : m_store(store), m_writer(writer ? writer : &WriteQueue::shared())
{}

void SheetIndex::load()
{
    m_index = m_store->loadIndex();
}

void SheetIndex::write(std::function<void()> answered)
{
    // Behind every note file asked for before it, which it may name; a newer index that
    // comes while this one waits takes its place there.
    // A list of its own: a copy sharing the sheet's would be read there while this thread
    // goes on changing flags in place once the writer lets go of it.
    NoteIndex index;
    index.notes = QList<NoteRef>(m_index.notes.cbegin(), m_index.notes.cend());
    m_writer->enqueue(
        m_store->indexPath(),
        [store = *m_store, index = std::move(index)]() -> WriteQueue::Answer {
            if (!store.saveIndex(index))
                return Error{QStringLiteral("The index could not be written.")};
            return std::optional<QDateTime>();
        },
        [failed = m_writeFailed, answered = std::move(answered)](const WriteQueue::Answer &answer) {
            *failed = !answer.ok();
            if (answered)
                answered();
        },
        WriteQueue::Coalescing::moveToEnd);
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
