#include "panel/NoteList.h"

#include "model/Attachments.h"
#include "model/NoteStore.h"
#include "views/CardMetrics.h"

#include <algorithm>

namespace varnel {

void NoteRecord::setBytes(QByteArray utf8)
{
    lines = CardMetrics::lineLengths(utf8);
    lines.squeeze();
    ascii = std::all_of(utf8.cbegin(), utf8.cend(), [](char c) { return uchar(c) < 0x80; });
    text = std::move(utf8);
    // A conversion to UTF-8 reserves room for the worst case: three bytes a character.
    text.squeeze();
}

void NoteRecord::takeRead(const LoadedNote &note)
{
    text = note.utf8;
    lines = note.lines;
    ascii = note.ascii;
    loaded = true;
    editable = true;
    height = 0;
}

QByteArrayView NoteRecord::head() const
{
    const QByteArrayView all(text);
    qsizetype end = 0;
    while (end < all.size()) {
        const qsizetype lineEnd = all.indexOf('\n', end);
        const qsizetype next = lineEnd < 0 ? all.size() : lineEnd + 1;
        const bool words = all.sliced(end, next - end).trimmed().size() > 0;
        end = next;
        if (words)
            break;
    }
    return all.first(end);
}

void NoteList::arrange(const QList<NoteRef> &visible)
{
    QHash<QString, NoteRecord> known;
    known.reserve(m_records.size());
    for (const NoteRecord &record : std::as_const(m_records)) {
        if (!known.contains(record.id))
            known.insert(record.id, record);
    }
    QList<NoteRef> ordered;
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return ref.pinned; });
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return !ref.pinned; });
    m_records.clear();
    m_records.reserve(ordered.size());
    for (const NoteRef &ref : std::as_const(ordered)) {
        NoteRecord record = known.value(ref.id);
        record.id = ref.id;
        record.bookmarked = ref.pinned;
        record.collapsed = ref.collapsed;
        record.created = ref.created;
        // The collapsed flag may have changed; the height follows it.
        record.height = 0;
        m_records.append(record);
    }
    reindex();
}

void NoteList::reindex()
{
    m_positions.clear();
    m_positions.reserve(m_records.size());
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        // The first record of a repeated ID wins, as it does in the index.
        if (!m_positions.contains(m_records[i].id))
            m_positions.insert(m_records[i].id, i);
    }
}

std::optional<qsizetype> NoteList::positionOf(const QString &id) const
{
    const auto found = m_positions.constFind(id);
    if (found == m_positions.constEnd())
        return std::nullopt;
    return *found;
}

void NoteList::swap(qsizetype i, qsizetype j)
{
    m_records.swapItemsAt(i, j);
    m_positions.insert(m_records[i].id, i);
    m_positions.insert(m_records[j].id, j);
}

void NoteList::remove(const QString &id)
{
    const std::optional<qsizetype> at = positionOf(id);
    if (!at)
        return;
    m_records.remove(*at);
    reindex();
}

QStringList NoteList::ids() const
{
    QStringList ids;
    ids.reserve(m_records.size());
    for (const NoteRecord &record : m_records)
        ids << record.id;
    return ids;
}

bool NoteList::sameSection(qsizetype i, qsizetype j) const
{
    return m_records[i].bookmarked == m_records[j].bookmarked;
}

QString NoteList::text(const NoteRecord &record, const LiveText &live)
{
    if (std::optional<QString> text = live(record.id))
        return *std::move(text);
    return QString::fromUtf8(record.text);
}

QStringList NoteList::texts(const LiveText &live) const
{
    QStringList texts;
    texts.reserve(m_records.size());
    for (const NoteRecord &record : m_records)
        texts.append(text(record, live));
    return texts;
}

QSet<QString> NoteList::images(const LiveText &live) const
{
    QSet<QString> images;
    for (const NoteRecord &record : m_records) {
        if (const std::optional<QString> text = live(record.id))
            images.unite(Attachments::referenced(*text));
        // Only a text that names an attachment is worth decoding.
        else if (record.text.contains("attachments/"))
            images.unite(Attachments::referenced(QString::fromUtf8(record.text)));
    }
    return images;
}

QStringList NoteList::titles(const LiveText &live) const
{
    QStringList titles;
    titles.reserve(m_records.size());
    for (const NoteRecord &record : m_records) {
        // The title is on the first lines with words: a note's head is enough to find it.
        const std::optional<QString> text = live(record.id);
        titles << NoteStore::titleFrom(text ? *text : QString::fromUtf8(record.head()),
                                       QStringLiteral("New note"));
    }
    return titles;
}

qsizetype NoteList::countMatches(const Search::Pattern &pattern, qsizetype at, const LiveText &live) const
{
    if (at < 0 || at >= m_records.size())
        return 0;
    const NoteRecord &record = m_records[at];
    if (const std::optional<QString> text = live(record.id))
        return pattern.count(*text);
    return pattern.countUtf8(record.text);
}

QList<TextRange> NoteList::matchesIn(const Search::Pattern &pattern, const QString &id,
                                     const LiveText &live) const
{
    const std::optional<qsizetype> at = positionOf(id);
    return at ? pattern.ranges(text(m_records[*at], live)) : QList<TextRange>();
}

} // namespace varnel
