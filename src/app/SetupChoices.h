#pragma once

#include "model/Edge.h"

#include <QString>

namespace varnel {

// The setup wizard's answers. The wizard only collects them; whoever opened it applies
// them when it ends.
struct SetupChoices {
    Edge edge = Edge::right;
    // The hot edge opens the panel.
    bool hover = true;
    // The part of the edge that reacts: "full", "top", "bottom" or "ends".
    QString span = QStringLiteral("full");
    bool launchAtLogin = true;
    // In the hot key grammar; shown as typed when it does not parse.
    QString hotKey = QStringLiteral("ctrl+opt+e");

    friend bool operator==(const SetupChoices &, const SetupChoices &) = default;
};

} // namespace varnel
