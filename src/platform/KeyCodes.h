#pragma once

#include <QString>
#include <Qt>
#include <optional>

class QKeyEvent;

namespace varnel {

// One key press in the terms the panel's key table and the hot key recorder use.
struct KeyPress {
    std::optional<quint16> keyCode; // macOS virtual key code; nothing for keys without one
    QString characters;             // the characters ignoring modifiers (Shift still applies)
    quint64 modifierFlags = 0;      // KeyCodes::Command etc., panel convention (Ctrl = Command)
    quint32 hotKeyModifiers = 0;    // Carbon mask, physical convention (Ctrl = control)
};

// Conversions between Qt / X11 keys and the macOS virtual key codes and modifier masks
// that settings and the key tables are written in.
//
// Two modifier conventions exist on purpose:
// - in-panel shortcuts follow Qt: Ctrl acts as Command, Super (Meta) as Control, Alt as
//   Option (panelModifierFlags);
// - the global hot key grammar names physical keys: Ctrl = control, Alt = option,
//   Super = command (hotKeyModifiers, toX11Modifiers).
class KeyCodes {
public:
    // Modifier flag bits, the values of the event modifier flags the key table tests.
    static constexpr quint64 CapsLock = 1ull << 16;
    static constexpr quint64 Shift = 1ull << 17;
    static constexpr quint64 Control = 1ull << 18;
    static constexpr quint64 Option = 1ull << 19;
    static constexpr quint64 Command = 1ull << 20;
    static constexpr quint64 NumericPad = 1ull << 21;

    // Carbon modifier masks, as in HotKeyChord.
    static constexpr quint32 CarbonCommand = 0x0100;
    static constexpr quint32 CarbonShift = 0x0200;
    static constexpr quint32 CarbonOption = 0x0800;
    static constexpr quint32 CarbonControl = 0x1000;

    // X11 core modifier bits (ShiftMask, ControlMask, Mod1Mask, Mod4Mask).
    static constexpr quint16 XShift = 1 << 0;
    static constexpr quint16 XControl = 1 << 2;
    static constexpr quint16 XMod1 = 1 << 3;
    static constexpr quint16 XMod4 = 1 << 6;

    static std::optional<quint16> fromQtKey(int qtKey);
    static std::optional<quint16> fromKeysym(quint32 keysym);
    // The US-layout keysym of the physical key with that code (lower-case for letters).
    static std::optional<quint32> toKeysym(quint16 keyCode);

    static quint64 panelModifierFlags(Qt::KeyboardModifiers modifiers);
    static quint32 hotKeyModifiers(Qt::KeyboardModifiers modifiers);
    static quint16 toX11Modifiers(quint32 carbonModifiers);

    // The characters ignoring modifiers: what the key types with at most Shift held.
    static QString charactersIgnoringModifiers(int qtKey, Qt::KeyboardModifiers modifiers,
                                               const QString &text);

    // Everything above for one event; on X11 the event's keysym decides the key code.
    static KeyPress fromEvent(const QKeyEvent &event);
};

} // namespace varnel
