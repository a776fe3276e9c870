#include "panel/CardHover.h"

#include "views/NoteCard.h"

#include <QApplication>
#include <QWidget>

namespace varnel {

NoteCard *CardHover::cardUnder(QWidget *viewport, const QPoint &pointer)
{
    NoteCard *under = nullptr;
    if (viewport->rect().contains(viewport->mapFromGlobal(pointer))) {
        for (QWidget *view = QApplication::widgetAt(pointer); view && !under; view = view->parentWidget())
            under = qobject_cast<NoteCard *>(view);
    }
    return under;
}

void CardHover::clearLeft(const QHash<QString, NoteCard *> &cards, const NoteCard *under)
{
    for (NoteCard *c : cards) {
        if (c->isHovered() && c != under)
            c->setHovered(false);
    }
}

} // namespace varnel
