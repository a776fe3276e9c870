/*
 * Translates keys and modifiers between Qt, X11 and macOS numbering. One table of US-layout keys
 * serves the key lookups: `fromQtKey` and `fromKeysym` search it towards the macOS code,
 * `toKeysym` searches it back. Modifier masks are rebuilt bit by bit, since the conventions
 * disagree on which key counts as command. `fromEvent` joins these steps into one `KeyPress`.
 * There is no changing state, so calls may come in any order.
 */
#include "platform/KeyCodes.h"

#include <QKeyEvent>
#include <array>

namespace varnel {

namespace {

// One physical key of the US layout: its macOS code, its Qt keys and X keysyms without
// and with Shift (0 where the shifted one is the same or there is none).
struct KeyEntry {
    quint16 code;
    int qtKey;
    // 0 in a shifted field is a filler and not a key, so the lookups must turn away 0 before they
    // search.
    int qtShifted;
    quint32 keysym;
    quint32 keysymShifted;
};

// Function keysyms are consecutive, so F5 gives 0xffbe + 5 - 1 = 0xffc2.
constexpr quint32 fKeysym(int n)
{
    return 0xffbe + n - 1;
} // XK_F1 ...
constexpr int fQtKey(int n)
{
    return Qt::Key_F1 + n - 1;
}

// Letters and ASCII punctuation: Qt keys are the upper-case ASCII codes; keysyms are the
// Latin-1 codes (lower case for letters).
constexpr std::array keyTable{
    KeyEntry{0, Qt::Key_A, 0, 'a', 'A'},
    KeyEntry{11, Qt::Key_B, 0, 'b', 'B'},
    KeyEntry{8, Qt::Key_C, 0, 'c', 'C'},
    KeyEntry{2, Qt::Key_D, 0, 'd', 'D'},
    KeyEntry{14, Qt::Key_E, 0, 'e', 'E'},
    KeyEntry{3, Qt::Key_F, 0, 'f', 'F'},
    KeyEntry{5, Qt::Key_G, 0, 'g', 'G'},
    KeyEntry{4, Qt::Key_H, 0, 'h', 'H'},
    KeyEntry{34, Qt::Key_I, 0, 'i', 'I'},
    KeyEntry{38, Qt::Key_J, 0, 'j', 'J'},
    KeyEntry{40, Qt::Key_K, 0, 'k', 'K'},
    KeyEntry{37, Qt::Key_L, 0, 'l', 'L'},
    KeyEntry{46, Qt::Key_M, 0, 'm', 'M'},
    KeyEntry{45, Qt::Key_N, 0, 'n', 'N'},
    KeyEntry{31, Qt::Key_O, 0, 'o', 'O'},
    KeyEntry{35, Qt::Key_P, 0, 'p', 'P'},
    KeyEntry{12, Qt::Key_Q, 0, 'q', 'Q'},
    KeyEntry{15, Qt::Key_R, 0, 'r', 'R'},
    KeyEntry{1, Qt::Key_S, 0, 's', 'S'},
    KeyEntry{17, Qt::Key_T, 0, 't', 'T'},
    KeyEntry{32, Qt::Key_U, 0, 'u', 'U'},
    KeyEntry{9, Qt::Key_V, 0, 'v', 'V'},
    KeyEntry{13, Qt::Key_W, 0, 'w', 'W'},
    KeyEntry{7, Qt::Key_X, 0, 'x', 'X'},
    KeyEntry{16, Qt::Key_Y, 0, 'y', 'Y'},
    KeyEntry{6, Qt::Key_Z, 0, 'z', 'Z'},
    KeyEntry{29, Qt::Key_0, Qt::Key_ParenRight, '0', ')'},
    KeyEntry{18, Qt::Key_1, Qt::Key_Exclam, '1', '!'},
    KeyEntry{19, Qt::Key_2, Qt::Key_At, '2', '@'},
    KeyEntry{20, Qt::Key_3, Qt::Key_NumberSign, '3', '#'},
    KeyEntry{21, Qt::Key_4, Qt::Key_Dollar, '4', '$'},
    KeyEntry{23, Qt::Key_5, Qt::Key_Percent, '5', '%'},
    KeyEntry{22, Qt::Key_6, Qt::Key_AsciiCircum, '6', '^'},
    KeyEntry{26, Qt::Key_7, Qt::Key_Ampersand, '7', '&'},
    KeyEntry{28, Qt::Key_8, Qt::Key_Asterisk, '8', '*'},
    KeyEntry{25, Qt::Key_9, Qt::Key_ParenLeft, '9', '('},
    KeyEntry{122, fQtKey(1), 0, fKeysym(1), 0},
    KeyEntry{120, fQtKey(2), 0, fKeysym(2), 0},
    KeyEntry{99, fQtKey(3), 0, fKeysym(3), 0},
    KeyEntry{118, fQtKey(4), 0, fKeysym(4), 0},
    KeyEntry{96, fQtKey(5), 0, fKeysym(5), 0},
    KeyEntry{97, fQtKey(6), 0, fKeysym(6), 0},
    KeyEntry{98, fQtKey(7), 0, fKeysym(7), 0},
    KeyEntry{100, fQtKey(8), 0, fKeysym(8), 0},
    KeyEntry{101, fQtKey(9), 0, fKeysym(9), 0},
    KeyEntry{109, fQtKey(10), 0, fKeysym(10), 0},
    KeyEntry{103, fQtKey(11), 0, fKeysym(11), 0},
    KeyEntry{111, fQtKey(12), 0, fKeysym(12), 0},
    KeyEntry{105, fQtKey(13), 0, fKeysym(13), 0},
    KeyEntry{107, fQtKey(14), 0, fKeysym(14), 0},
    KeyEntry{113, fQtKey(15), 0, fKeysym(15), 0},
    KeyEntry{106, fQtKey(16), 0, fKeysym(16), 0},
    KeyEntry{64, fQtKey(17), 0, fKeysym(17), 0},
    KeyEntry{79, fQtKey(18), 0, fKeysym(18), 0},
    KeyEntry{80, fQtKey(19), 0, fKeysym(19), 0},
    KeyEntry{49, Qt::Key_Space, 0, ' ', 0},
    KeyEntry{36, Qt::Key_Return, 0, 0xff0d, 0},
    KeyEntry{76, Qt::Key_Enter, 0, 0xff8d, 0},
    KeyEntry{48, Qt::Key_Tab, Qt::Key_Backtab, 0xff09, 0xfe20},
    KeyEntry{53, Qt::Key_Escape, 0, 0xff1b, 0},
    KeyEntry{42, Qt::Key_Backslash, Qt::Key_Bar, '\\', '|'},
    KeyEntry{44, Qt::Key_Slash, Qt::Key_Question, '/', '?'},
    KeyEntry{47, Qt::Key_Period, Qt::Key_Greater, '.', '>'},
    KeyEntry{43, Qt::Key_Comma, Qt::Key_Less, ',', '<'},
    KeyEntry{50, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, '`', '~'},
    KeyEntry{27, Qt::Key_Minus, Qt::Key_Underscore, '-', '_'},
    KeyEntry{24, Qt::Key_Equal, Qt::Key_Plus, '=', '+'},
    KeyEntry{33, Qt::Key_BracketLeft, Qt::Key_BraceLeft, '[', '{'},
    KeyEntry{30, Qt::Key_BracketRight, Qt::Key_BraceRight, ']', '}'},
    KeyEntry{39, Qt::Key_Apostrophe, Qt::Key_QuoteDbl, '\'', '"'},
    KeyEntry{41, Qt::Key_Semicolon, Qt::Key_Colon, ';', ':'},
    KeyEntry{51, Qt::Key_Backspace, 0, 0xff08, 0},
    KeyEntry{117, Qt::Key_Delete, 0, 0xffff, 0},
    KeyEntry{115, Qt::Key_Home, 0, 0xff50, 0},
    KeyEntry{119, Qt::Key_End, 0, 0xff57, 0},
    KeyEntry{116, Qt::Key_PageUp, 0, 0xff55, 0},
    KeyEntry{121, Qt::Key_PageDown, 0, 0xff56, 0},
    KeyEntry{123, Qt::Key_Left, 0, 0xff51, 0},
    KeyEntry{124, Qt::Key_Right, 0, 0xff53, 0},
    KeyEntry{125, Qt::Key_Down, 0, 0xff54, 0},
    KeyEntry{126, Qt::Key_Up, 0, 0xff52, 0},
    KeyEntry{114, Qt::Key_Help, 0, 0xff6a, 0},
};

} // namespace

std::optional<quint16> KeyCodes::fromQtKey(int qtKey)
{
    // Without this test 0 would match the unused shifted field of the first entry and come back as
    // code 0, the A key.
    if (qtKey == 0)
        return std::nullopt;
    // Either form of a key leads to the same code: Key_1 and Key_Exclam both give 18. The first
    // match wins, so a new entry must not reuse a Qt key already listed.
    for (const KeyEntry &entry : keyTable)
        if (entry.qtKey == qtKey || entry.qtShifted == qtKey)
            return entry.code;
    return std::nullopt;
}

std::optional<quint16> KeyCodes::fromKeysym(quint32 keysym)
{
    // 0 would otherwise match F1, the first entry whose shifted keysym is 0, and give 122.
    if (keysym == 0)
        return std::nullopt;
    for (const KeyEntry &entry : keyTable)
        if (entry.keysym == keysym || entry.keysymShifted == keysym)
            return entry.code;
    return std::nullopt;
}

std::optional<quint32> KeyCodes::toKeysym(quint16 keyCode)
{
    // Answers with the unshifted keysym, so 14 gives 'e' (0x65). A code outside the table gives
    // nothing, which `PortalGlobalHotKeys::trigger` turns into a refusal.
    for (const KeyEntry &entry : keyTable)
        if (entry.code == keyCode)
            return entry.keysym;
    return std::nullopt;
}

// Ctrl+Shift becomes Command | Shift, 0x100000 + 0x20000 = 0x120000. CapsLock is never set here,
// because Qt::KeyboardModifiers has no bit for it.
quint64 KeyCodes::panelModifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= Command;
    if (modifiers & Qt::MetaModifier)
        flags |= Control;
    if (modifiers & Qt::AltModifier)
        flags |= Option;
    if (modifiers & Qt::KeypadModifier)
        flags |= NumericPad;
    return flags;
}

// The same Ctrl+Shift becomes CarbonControl | CarbonShift here, 0x1000 + 0x200 = 0x1200, so the
// result must not be mixed with panel flags.
quint32 KeyCodes::hotKeyModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= CarbonControl;
    if (modifiers & Qt::AltModifier)
        mask |= CarbonOption;
    if (modifiers & Qt::ShiftModifier)
        mask |= CarbonShift;
    if (modifiers & Qt::MetaModifier)
        mask |= CarbonCommand;
    return mask;
}

// Takes a mask such as `hotKeyModifiers` builds: 0x1200 gives XControl | XShift, 4 + 1 = 5. Other
// bits are dropped.
quint16 KeyCodes::toX11Modifiers(quint32 carbonModifiers)
{
    quint16 mask = 0;
    if (carbonModifiers & CarbonControl)
        mask |= XControl;
    if (carbonModifiers & CarbonOption)
        mask |= XMod1;
    if (carbonModifiers & CarbonShift)
        mask |= XShift;
    if (carbonModifiers & CarbonCommand)
        mask |= XMod4;
    return mask;
}

QString KeyCodes::charactersIgnoringModifiers(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    // Qt reports the upper-case code for a letter with or without Shift, so the case is restored
    // here: Key_E without Shift is 0x45 - 0x41 + 0x61 = 0x65, 'e'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return QString(QChar(shift ? qtKey : qtKey - Qt::Key_A + 'a'));
    // Qt's code for these keys already includes Shift (Shift+1 arrives as Key_Exclam), so it is
    // the character itself. Letters lie in this range too and must be handled before it.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
        return QString(QChar(qtKey));
    // Latin-1 letters such as Key_Adiaeresis also come as upper case and need the same treatment
    // as A to Z.
    if (qtKey >= Qt::Key_nobreakspace && qtKey <= Qt::Key_ydiaeresis) {
        const QChar c(qtKey);
        return QString(shift ? c.toUpper() : c.toLower());
    }
    // Control and Super turn the typed text into control characters; other keys keep it.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    return text;
}

KeyPress KeyCodes::fromEvent(const QKeyEvent &event)
{
    KeyPress press;
    if (event.nativeVirtualKey() != 0)
        press.keyCode = fromKeysym(event.nativeVirtualKey());
    // Tests for an empty optional and not for 0, so an A found by its keysym stays. Keypad digits,
    // whose keysyms are not in the table, get their code here through the Qt key.
    if (!press.keyCode)
        press.keyCode = fromQtKey(event.key());
    press.characters = charactersIgnoringModifiers(event.key(), event.modifiers(), event.text());
    press.modifierFlags = panelModifierFlags(event.modifiers());
    press.hotKeyModifiers = hotKeyModifiers(event.modifiers());
    return press;
}

} // namespace varnel
