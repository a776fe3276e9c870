#include "panel/DeleteConfirmation.h"

#include "views/NoteCard.h"

namespace varnel {

void DeleteConfirmation::stopAllBut(const NoteCard *target, const QList<NoteCard *> &cards)
{
    for (NoteCard *other : cards) {
        if (other != target && other->isConfirmingDelete())
            other->setConfirming(false);
    }
}

QStringList DeleteConfirmation::cancelAll(const QList<NoteCard *> &cards)
{
    QStringList rehide;
    for (NoteCard *c : cards) {
        if (!c->isConfirmingDelete())
            continue;
        c->setConfirming(false);
        if (end(c->id()))
            rehide << c->id();
    }
    return rehide;
}

QStringList DeleteConfirmation::asking(const QList<NoteCard *> &cards)
{
    QStringList ids;
    for (const NoteCard *c : cards) {
        if (c->isConfirmingDelete())
            ids << c->id();
    }
    return ids;
}

} // namespace varnel
