#include "views/StrayChord.h"

#include <QKeyEvent>

namespace varnel {

bool StrayChord::insertsNothing(const QKeyEvent &event)
{
    if (!(event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = event.text();
    // Keys that type nothing (arrows, Backspace, Return) keep their meaning.
    return !text.isEmpty() && text.front().isPrint();
}

} // namespace varnel
