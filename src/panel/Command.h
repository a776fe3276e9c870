#pragma once

#include "views/PaletteOffer.h"

#include <QKeySequence>
#include <QString>
#include <functional>
#include <optional>

namespace varnel {

// One thing the program can do, described once for every way of asking for it: the
// panel's keys, the tray menu, the automation bus and the command palette. An entry is
// a plain value; its action reaches its owner weakly, so a copy run after the owner is
// gone does nothing.
struct Command {
    using Query = std::function<bool()>;
    using Action = std::function<void(const QString &argument)>;

    // Stable: menus, tests and the palette find the command by it.
    QString id{};
    // As the tray and the palette show it; empty for a command offered by title nowhere
    // (key-only, automation-only, or one the tray makes an item of per entry).
    QString title{};
    // The name other processes send ("VarnelNewNote"); none when they cannot ask for it.
    std::optional<QString> automationName{};
    // Empty when the command has no key.
    QKeySequence key{};
    // False for a key that only works while a menu showing the command is open: Quit's
    // Ctrl+Q pressed in a note must not end the program.
    bool keyInPanel = true;
    // The key works as well in the program's other windows that have no use for it: the
    // open palette and the setup wizard (Ctrl+, for Settings).
    bool keyInEveryWindow = false;
    // The command needs its one string argument and does nothing without it.
    bool takesArgument = false;
    // Observed on the automation bus only when VARNEL_AUTOMATION was "1" at launch.
    bool extended = false;
    // How the command palette lists it; absent: the palette does not. A command that takes
    // an argument is given the focused note's ID there, or the typed text when it is the
    // palette's typed-text row.
    std::optional<PaletteOffer> palette{};
    // Absent: always enabled.
    Query enabled{};
    Action run{};

    bool isEnabled() const;
    // Runs the command unless it is disabled or lacks the argument it needs; true when it
    // ran. A command that takes no argument ignores one.
    bool perform(const std::optional<QString> &argument = std::nullopt) const;
};

} // namespace varnel
