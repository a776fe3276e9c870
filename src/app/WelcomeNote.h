#pragma once

#include "model/Edge.h"

#include <QString>

namespace varnel {

// The note written on a first run: how to summon the panel, where the files are and
// where the settings live.
class WelcomeNote {
public:
    // `hotKey` is the spelled form of the hot key ("Control + Alt + E"). Where it could
    // not be registered, the note says how to bind a desktop shortcut instead.
    static QString text(const QString &hotKey, Edge edge, const QString &notesPath, bool hoverEnabled,
                        bool hotKeyRegistered);
};

} // namespace varnel
