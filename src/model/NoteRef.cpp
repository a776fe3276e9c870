/*
 * Builds and compares entries of the note index. The constructor passes its date through
 * floorToSecond, so equality can compare dates exactly, while IDs are compared by their canonical
 * form.
 */
#include "model/NoteRef.h"

#include <utility>

namespace varnel {

NoteRef::NoteRef(QString id, bool hidden, const QDateTime &created, bool pinned, bool collapsed)
    : id(std::move(id)), hidden(hidden), created(floorToSecond(created)), pinned(pinned), collapsed(collapsed)
{}

QString NoteRef::fileName() const
{
    return id + QStringLiteral(".md");
}

bool NoteRef::sameID(const QString &a, const QString &b)
{
    // Identical strings, two empty ones included, match here without the cost of normalising.
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QDateTime NoteRef::epoch()
{
    return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}

QDateTime NoteRef::floorToSecond(const QDateTime &date)
{
    if (!date.isValid())
        return epoch();
    // For -1 ms the formula below gives -((1 + 999) / 1000) = -1 s, where plain division would
    // give 0.
    const qint64 ms = date.toMSecsSinceEpoch();
    // Floor, not truncation: a moment before 1970 rounds further into the past.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

bool NoteRef::operator==(const NoteRef &other) const
{
    return hidden == other.hidden && pinned == other.pinned && collapsed == other.collapsed &&
           created == other.created && sameID(id, other.id);
}

} // namespace varnel
