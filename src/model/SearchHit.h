#pragma once

#include "model/TextRange.h"

#include <QString>

namespace varnel {

// One match of a search over the texts of the notes.
struct SearchHit {
    // Position of the searched text in the list given to the search.
    int tab = 0;
    // The match in that text.
    TextRange range;
    // 1-based number of the line holding the start of the match.
    int lineNumber = 0;
    // That line, trimmed of white space and line breaks at both ends.
    QString line;

    bool operator==(const SearchHit &) const = default;
};

} // namespace varnel
