#pragma once

#include "model/Search.h"
#include "model/TextRange.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace varnel {

class NoteCard;

// How the sheet shows a search: which notes have matches (the others are dimmed while a
// query is present), the query whose matches a card highlights in its own text, and which
// note holds the current match (a collapsed note opens while it does). The default shows
// no search at all.
struct SearchPresentation {
    bool dimsNotesWithoutMatches = false;
    QSet<QString> notesWithMatches;
    // Notes shown at full strength whatever they hold: those made while the search is open.
    QSet<QString> neverDimmed;
    Search::Pattern pattern;
    std::optional<QString> currentNote;
    std::optional<TextRange> currentMatch;

    static constexpr double dimmedOpacity = 0.4;

    bool isDimmed(const QString &id) const
    {
        return dimsNotesWithoutMatches && !notesWithMatches.contains(id) && !neverDimmed.contains(id);
    }
    bool isCurrent(const QString &id) const { return currentNote == id; }

    // The card of a note shows this presentation of it.
    void applyTo(NoteCard *card) const;
    // The card of a note looks different after a change from `old` to this.
    bool changesLook(const SearchPresentation &old, const QString &id) const;
};

} // namespace varnel
