#pragma once

#include "views/PaletteContext.h"

#include <QString>
#include <optional>

namespace varnel {

// How the command palette offers a command: where among its commands, under which title,
// and in which state of the focused note.
struct PaletteOffer {
    enum class When {
        always,
        hasNote,
        canMoveUp,
        canMoveDown,
        canCollapseFocused,
        canExpandFocused,
        canCollapseAny,
        canExpandAny,
    };
    enum class Role {
        // Listed when the query is empty or its title contains the query.
        command,
        // Listed only while nothing is typed.
        whileNotTyping,
        // The last row while something is typed; running it hands the command the text.
        typedText,
    };

    // The palette lists its commands by this number, smallest first.
    int order = 0;
    QString title{};
    // Shown instead while the focused note is bookmarked; empty: the title.
    QString titleWhenPinned{};
    When when = When::always;
    Role role = Role::command;
    // For a command without a key of its own that does what another command's key does
    // (the typed-text row makes a new note as Ctrl+N does): that command's id, whose key
    // the row shows and speaks.
    QString keyOf{};

    // The title for that state; none when the command is not offered in it.
    std::optional<QString> titleFor(const PaletteContext &context) const;
};

} // namespace varnel
