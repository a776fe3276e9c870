#pragma once

#include "app/Problem.h"

#include <QString>
#include <vector>

class QMenu;

namespace varnel {

class CommandTable;

// The tray item's menu. It is filled anew every time it opens, from a snapshot of the
// state it shows, so check marks and problems are never stale. Its items' titles, keys
// and enabled states are the commands' own; an item whose command is not registered is
// shown disabled.
class StatusMenu {
public:
    struct ProblemEntry {
        Problem kind;
        QString title;
    };

    struct State {
        std::vector<ProblemEntry> problems;
        QString hotKeyDisplay; // "Ctrl+Alt+E"
        bool pinned = false;
        bool launchAtLogin = false;
        QString versionDisplay; // "0.1.0 (12 · abc1234)"
    };

    // Replaces the menu's items. A problem's item runs the command "explainProblem" with
    // the problem's raw value. The items keep copies of the commands, so the table may
    // change or go while the menu is open.
    static void fill(QMenu &menu, const State &state, const CommandTable &commands);

    // The object name of the item for a command, for finding it again.
    static QString itemName(const QString &commandId);
};

} // namespace varnel
