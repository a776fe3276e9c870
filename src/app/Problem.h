#pragma once

#include "model/Error.h"

#include <QString>
#include <array>
#include <optional>

namespace varnel {

// What the tray item reports as needing attention. At most one entry of each kind is
// recorded; the raw value is how a menu item finds its problem again.
enum class Problem { config, hotKey, launchAtLogin };

inline constexpr std::array<Problem, 3> allProblems{Problem::config, Problem::hotKey, Problem::launchAtLogin};

QString rawValue(Problem problem);
std::optional<Problem> problemFromRawValue(const QString &raw);

// The title and explanation shown for a recorded problem.
struct ProblemReport {
    QString title;
    QString detail;

    bool operator==(const ProblemReport &) const = default;

    // config.json is not valid JSON (or its top level is not an object).
    static ProblemReport malformedConfig(const Error &error);
    // config.json exists but cannot be read (permissions, a folder of that name).
    static ProblemReport unreadableConfig(const Error &error);
    // The plain hot key was refused; `spelled` is its spoken form ("Control + Alt + E").
    static ProblemReport hotKeyUnavailable(const QString &spelled);
    // The desktop left the key without a binding (the portal answered without it).
    static ProblemReport hotKeyNotBound(const QString &spelled);
    // Turning the autostart entry on or off failed.
    static ProblemReport loginItemFailed(const Error &error);
};

} // namespace varnel
