#pragma once

#include "app/Problem.h"

#include <QString>
#include <functional>
#include <vector>

class QMenu;

namespace varnel {

// The tray item's menu. It is filled anew every time it opens, from a snapshot of the
// state it shows, so check marks and problems are never stale.
class StatusMenu {
public:
    enum class Command {
        explainProblem,
        toggle,
        togglePin,
        newNote,
        openFolder,
        showPreferences,
        runSetup,
        openConfig,
        reloadConfiguration,
        toggleLaunchAtLogin,
        checkForUpdates,
        quit,
    };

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
        // Commands whose window or target is not part of this build yet stay visible
        // but cannot be chosen.
        bool canCreateNote = false;
        bool canShowPreferences = false;
        bool canRunSetup = false;
    };

    // `problem` is the raw value of the chosen problem item, empty for other commands.
    using Handler = std::function<void(Command command, const QString &problem)>;

    // Replaces the menu's items.
    static void fill(QMenu &menu, const State &state, const Handler &handler);

    // The object name of the item for a command, for finding it again.
    static QString itemName(Command command);
};

} // namespace varnel
