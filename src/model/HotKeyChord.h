#pragma once

#include "model/PlatformText.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

namespace varnel {

// A global hot key: a virtual key code in the macOS numbering of the US keyboard
// (a name always means the physical key at that position) and a Carbon-style
// modifier mask. The platform layer maps both to and from X11 keysyms and masks, so
// config.json files stay interchangeable between platforms.
struct HotKeyChord {
    static constexpr uint32_t commandMask = 0x100; // "cmd": Super on Linux
    static constexpr uint32_t shiftMask = 0x200;
    static constexpr uint32_t optionMask = 0x800; // "opt": Alt on Linux
    static constexpr uint32_t controlMask = 0x1000;

    uint32_t keyCode = 0;
    uint32_t modifiers = 0;

    bool operator==(const HotKeyChord &) const = default;

    // Name → mask (9 names) and name → key code (67 names).
    static const QHash<QString, uint32_t> &modifierNames();
    static const QHash<QString, uint32_t> &keyNames();
    // Codes of f1 … f19: the only keys allowed without control, option or command.
    static const QSet<uint32_t> &functionKeyCodes();
    // Code → the one name written back for it ("return", "escape", "grave" where
    // several names share a code).
    static const QHash<uint32_t, QString> &canonicalNames();

    // Reads texts such as "ctrl+opt+e" (case-insensitive; "+", "-" and spaces
    // separate; modifiers before or after the key). Nothing for a text that names no
    // key, two keys, an unknown word, or a non-function key without control, option
    // or command.
    static std::optional<HotKeyChord> parse(const QString &text);

    // The canonical text ("ctrl+opt+shift+cmd+key") for a recorded combination, or
    // nothing when the key has no name or parse would refuse the text.
    static std::optional<QString> string(int keyCode, bool control, bool option, bool shift, bool command);

    // The key alone as shown to people: E, 7, F5, Space, Return.
    QString keyLabel() const;
    // The short form for menus: ⌃⌥E on macOS, Ctrl+Alt+E on Linux.
    QString display(PlatformText::Flavor flavor = PlatformText::current()) const;
    // The spoken form: Control + Option + E on macOS, Control + Alt + E on Linux.
    QString spelled(PlatformText::Flavor flavor = PlatformText::current()) const;
};

} // namespace varnel
