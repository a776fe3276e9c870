#pragma once

#include "views/NoteEntry.h"
#include "views/PaletteCommand.h"
#include "views/PaletteContext.h"
#include "views/PaletteItem.h"

#include <QList>
#include <QString>
#include <vector>

namespace varnel {

// Which rows the command palette shows for what is typed: at most four notes whose titles
// hold the query, in the order given; then the commands offered in the context whose
// titles hold it, in the palette's order; and, once something is typed, a last row that
// makes a new note of the text. Pure.
class PaletteFilter {
public:
    static constexpr qsizetype maximumNotes = 4;
    // Characters of the typed text the new-note row quotes.
    static constexpr qsizetype quotedLength = 14;

    // The typed text without the spaces and tabs around it (line feeds stay).
    static QString trimmedQuery(const QString &typed);
    static std::vector<PaletteItem> items(const QString &typed, const QList<NoteEntry> &notes,
                                          std::vector<PaletteCommand> commands,
                                          const PaletteContext &context);
    // The new-note row's title: "New note “groceries for…”".
    static QString typedTitle(const QString &title, const QString &query);
};

} // namespace varnel
