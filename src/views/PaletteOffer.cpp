/*
 * Decides from the context whether a command is offered, and under which title. The cases for the
 * focused note also demand hasNote, so their flag alone offers nothing; canCollapseAny and
 * canExpandAny stand without a focused note.
 */
#include "views/PaletteOffer.h"

namespace varnel {

std::optional<QString> PaletteOffer::titleFor(const PaletteContext &c) const
{
    bool offered = false;
    switch (when) {
    case When::always:
        offered = true;
        break;
    case When::hasNote:
        offered = c.hasNote;
        break;
    case When::canMoveUp:
        offered = c.hasNote && c.canMoveUp;
        break;
    case When::canMoveDown:
        offered = c.hasNote && c.canMoveDown;
        break;
    case When::canCollapseFocused:
        offered = c.hasNote && c.canCollapseFocused;
        break;
    case When::canExpandFocused:
        offered = c.hasNote && c.canExpandFocused;
        break;
    case When::canCollapseAny:
        offered = c.canCollapseAny;
        break;
    case When::canExpandAny:
        offered = c.canExpandAny;
        break;
    }
    if (!offered)
        return std::nullopt;
    // The whole && expression is the condition, so a pinned note without a pinned title falls back
    // to title.
    return c.focusedNoteIsPinned && !titleWhenPinned.isEmpty() ? titleWhenPinned : title;
}

} // namespace varnel
