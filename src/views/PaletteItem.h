#pragma once

#include <QString>

namespace varnel {

// One row of the palette: a note to jump to or a command to run.
struct PaletteItem {
    enum class Kind { note, command };

    Kind kind = Kind::command;
    // The note's ID or the command's id.
    QString id{};
    QString title{};
    // The command's key as shown; empty for notes and for commands without one.
    QString shortcut{};
    // Running the row hands the command the typed text.
    bool takesQuery = false;

    bool operator==(const PaletteItem &) const = default;
};

} // namespace varnel
