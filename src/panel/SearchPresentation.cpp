#include "panel/SearchPresentation.h"

#include "views/NoteCard.h"

namespace varnel {

void SearchPresentation::applyTo(NoteCard *card) const
{
    const QString &id = card->id();
    const bool current = isCurrent(id);
    // The matches are found in the card's own text, as it is now.
    card->setSearchHighlights(notesWithMatches.contains(id) ? pattern.ranges(card->text())
                                                            : QList<TextRange>(),
                              current ? currentMatch : std::nullopt);
    card->setSearchRevealed(current);
    card->setOpacity(isDimmed(id) ? dimmedOpacity : 1.0);
}

bool SearchPresentation::changesLook(const SearchPresentation &old, const QString &id) const
{
    // Only the cards with matches before or now, and the current ones; all of them when
    // dimming starts or ends.
    return old.dimsNotesWithoutMatches != dimsNotesWithoutMatches || old.notesWithMatches.contains(id) ||
           notesWithMatches.contains(id) || old.isCurrent(id) || isCurrent(id) ||
           old.neverDimmed.contains(id) || neverDimmed.contains(id);
}

} // namespace varnel
