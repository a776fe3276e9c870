#include "model/IndexMerge.h"

#include <QHash>
#include <QSet>

namespace varnel {

namespace {

QString key(const QString &id)
{
    return id.normalized(QString::NormalizationForm_C);
}

// The entries by ID, first occurrence only, and their order.
struct Entries {
    QList<QString> order;
    QHash<QString, NoteRef> byID;

    explicit Entries(const NoteIndex &index)
    {
        for (const NoteRef &ref : index.notes) {
            if (ref.id.isEmpty())
                continue;
            const QString k = key(ref.id);
            if (byID.contains(k))
                continue;
            byID.insert(k, ref);
            order.append(k);
        }
    }
};

// The side's order differs from the base's among the entries both hold.
bool reordered(const Entries &base, const Entries &side)
{
    QList<QString> inBase;
    for (const QString &k : base.order) {
        if (side.byID.contains(k))
            inBase.append(k);
    }
    QList<QString> inSide;
    for (const QString &k : side.order) {
        if (base.byID.contains(k))
            inSide.append(k);
    }
    return inBase != inSide;
}

bool mergedFlag(bool base, bool ours, bool theirs)
{
    return ours != base ? ours : theirs;
}

QDateTime earliestKnown(const QDateTime &a, const QDateTime &b)
{
    // The epoch stands for a date nobody knew.
    if (a == NoteRef::epoch())
        return b;
    if (b == NoteRef::epoch())
        return a;
    return std::min(a, b);
}

} // namespace

NoteIndex IndexMerge::merged(const NoteIndex &base, const NoteIndex &ours, const NoteIndex &theirs)
{
    const Entries b(base);
    const Entries o(ours);
    const Entries t(theirs);
    const bool oursFirst = reordered(b, o) || !reordered(b, t);
    const Entries &primary = oursFirst ? o : t;
    const Entries &secondary = oursFirst ? t : o;

    QList<QString> order = primary.order;
    QSet<QString> placed(order.begin(), order.end());
    qsizetype after = -1;
    for (const QString &k : secondary.order) {
        if (placed.contains(k)) {
            after = order.indexOf(k);
            continue;
        }
        order.insert(++after, k);
        placed.insert(k);
    }

    NoteIndex result;
    result.notes.reserve(order.size());
    for (const QString &k : order) {
        const auto mine = o.byID.constFind(k);
        const auto other = t.byID.constFind(k);
        if (mine == o.byID.constEnd() || other == t.byID.constEnd()) {
            result.notes.append(mine != o.byID.constEnd() ? *mine : *other);
            continue;
        }
        const NoteRef was = b.byID.value(k, NoteRef(mine->id));
        NoteRef ref = *mine;
        ref.hidden = mergedFlag(was.hidden, mine->hidden, other->hidden);
        ref.pinned = mergedFlag(was.pinned, mine->pinned, other->pinned);
        ref.collapsed = mergedFlag(was.collapsed, mine->collapsed, other->collapsed);
        ref.created = earliestKnown(mine->created, other->created);
        result.notes.append(ref);
    }
    return result;
}

} // namespace varnel
