#pragma once

#include <QString>

namespace varnel {

// How a screen reader should say a key and a palette row: "Ctrl+," is "Control Comma",
// and the New note command reads "New note, command, Control N". Pure.
class SpokenShortcut {
public:
    // Empty for an empty shortcut. Modifiers written "Ctrl+", "Alt+", "Shift+", "Super+" or
    // as the symbols ⌘ ⇧ ⌥ ⌃ become words; so do punctuation, arrows and a few named keys.
    // Anything else stays as it is. The pieces are joined with single spaces.
    static QString describe(const QString &shortcut);
    // The title, the kind ("note", "command") and the spoken shortcut when there is one,
    // joined with ", ".
    static QString label(const QString &title, const QString &kind, const QString &shortcut);
};

} // namespace varnel
