#pragma once

#include <QHash>
#include <QPoint>
#include <QString>

class QWidget;

namespace varnel {

class NoteCard;

// The cards' hover highlight when cards move under a pointer at rest (a bookmark, a drop, a
// scroll), which sends no enter or leave events: the pointer's position says which card it
// has left.
struct CardHover {
    // The card under a pointer at `pointer` (global), when it is inside the viewport.
    static NoteCard *cardUnder(QWidget *viewport, const QPoint &pointer);
    // Only a highlight the pointer has left goes: the card now under it lights up with the
    // pointer's next move, when its enter event comes. Lit here, a card would stay lit, as no
    // leave event follows an enter that never came.
    static void clearLeft(const QHash<QString, NoteCard *> &cards, const NoteCard *under);
};

} // namespace varnel
