/*
 * Checks the translations between the ways a key is numbered: names in the hot key grammar, X11
 * keysyms, Qt keys and physical key codes, together with the modifier masks that go with them. The
 * first tests take the tables one at a time, and the last one runs fromEvent, which combines them
 * to turn a QKeyEvent into a KeyPress with code, characters and both kinds of modifiers.
 */
#include "platform/KeyCodes.h"

#include "model/HotKeyChord.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(KeyCodes, EveryHotKeyNameHasAKeysymThatMapsBack)
{
    for (auto it = HotKeyChord::keyNames().cbegin(); it != HotKeyChord::keyNames().cend(); ++it) {
        const auto keysym = KeyCodes::toKeysym(quint16(it.value()));
        // Stops the test here, because the next line dereferences the result; the message names
        // the key that has no keysym.
        ASSERT_TRUE(keysym) << it.key().toStdString();
        const auto back = KeyCodes::fromKeysym(*keysym);
        ASSERT_TRUE(back) << it.key().toStdString();
        // "enter" is the Return key in the grammar, so both map to 36.
        EXPECT_EQ(*back, it.value()) << it.key().toStdString();
    }
}

TEST(KeyCodes, QtKeysAndKeysymsGiveThePhysicalKey)
{
    struct Case {
        int qtKey;
        quint32 keysym;
        quint16 code;
    };
    // Characters that share a key share its code, so 1 and ! both give 18, and the backquote and ~
    // both give 50. Keys that look alike stay apart: Return is 36 and the keypad's Enter 76,
    // Backspace is 51 and Delete 117.
    const Case cases[] = {
        {Qt::Key_E, 'e', 14},
        {Qt::Key_A, 'A', 0},
        {Qt::Key_1, '1', 18},
        {Qt::Key_Exclam, '!', 18},
        {Qt::Key_ParenRight, ')', 29},
        {Qt::Key_F1, 0xffbe, 122},
        {Qt::Key_F19, 0xffd0, 80},
        {Qt::Key_Space, ' ', 49},
        {Qt::Key_Return, 0xff0d, 36},
        {Qt::Key_Enter, 0xff8d, 76},
        {Qt::Key_Escape, 0xff1b, 53},
        {Qt::Key_Backtab, 0xfe20, 48},
        {Qt::Key_QuoteLeft, '`', 50},
        {Qt::Key_AsciiTilde, '~', 50},
        {Qt::Key_BracketRight, ']', 30},
        {Qt::Key_Plus, '+', 24},
        {Qt::Key_Underscore, '_', 27},
        {Qt::Key_Backspace, 0xff08, 51},
        {Qt::Key_Delete, 0xffff, 117},
        {Qt::Key_Left, 0xff51, 123},
        {Qt::Key_Up, 0xff52, 126},
        {Qt::Key_PageDown, 0xff56, 121},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KeyCodes::fromQtKey(c.qtKey), c.code) << std::hex << c.qtKey;
        EXPECT_EQ(KeyCodes::fromKeysym(c.keysym), c.code) << std::hex << c.keysym;
    }
    // Code 0 is a real key, the A in the table above, so a key without a code has to give an empty
    // result and not 0.
    EXPECT_FALSE(KeyCodes::fromQtKey(Qt::Key_Control));
    EXPECT_FALSE(KeyCodes::fromQtKey(0));
    EXPECT_FALSE(KeyCodes::fromKeysym(0xffe3)) << "Control_L";
    EXPECT_FALSE(KeyCodes::toKeysym(200));
}

// The panel's flags trade places, with Qt's Control becoming Command and Meta becoming Control,
// while the hot key mask keeps Control as Control. Mixing the two up would swap Ctrl and Super.
TEST(KeyCodes, ModifiersFollowTwoConventions)
{
    struct Case {
        Qt::KeyboardModifiers qt;
        quint64 panel;
        quint32 hotKey;
        quint16 x11;
    };
    const Case cases[] = {
        {Qt::ControlModifier, KeyCodes::Command, 0x1000, 1 << 2},
        {Qt::MetaModifier, KeyCodes::Control, 0x0100, 1 << 6},
        {Qt::AltModifier, KeyCodes::Option, 0x0800, 1 << 3},
        {Qt::ShiftModifier, KeyCodes::Shift, 0x0200, 1 << 0},
        {Qt::ControlModifier | Qt::AltModifier, KeyCodes::Command | KeyCodes::Option, 0x1800,
         (1 << 2) | (1 << 3)},
        {Qt::NoModifier, 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KeyCodes::panelModifierFlags(c.qt), c.panel) << c.qt;
        EXPECT_EQ(KeyCodes::hotKeyModifiers(c.qt), c.hotKey) << c.qt;
        // The X11 mask is made from the hot key mask, not from Qt's modifiers. For Control and
        // Alt, 0x1000 and 0x0800 add up to 0x1800, which becomes bits 2 and 3.
        EXPECT_EQ(KeyCodes::toX11Modifiers(c.hotKey), c.x11) << c.qt;
    }
}

TEST(KeyCodes, CharactersIgnoreControlButKeepShift)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString expected;
    };
    // With Control held, the text of an event is a control character, such as 0x0e for N, so the
    // character is taken from the key instead, and Shift decides between g and G. Return keeps its
    // text when pressed alone but gives nothing with Control.
    const Case cases[] = {
        {Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"), QStringLiteral("n")},
        {Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x07"), QStringLiteral("G")},
        {Qt::Key_BracketRight, Qt::ControlModifier, QStringLiteral("\x1d"), QStringLiteral("]")},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, QString(), QStringLiteral("+")},
        {Qt::Key_3, Qt::ControlModifier, QString(), QStringLiteral("3")},
        {Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("ä"), QStringLiteral("ä")},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("\r")},
        {Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"), QString()},
        {Qt::Key_Left, Qt::ControlModifier, QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyCodes::charactersIgnoringModifiers(c.key, c.modifiers, c.text), c.expected)
            << std::hex << c.key;
}

TEST(KeyCodes, EventUsesTheKeysymWhenThereIsOne)
{
    // Ctrl+Shift+1 on X11: Qt reports Key_Exclam, the keysym is exclam; both mean key 1.
    const QKeyEvent x11(QEvent::KeyPress, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, 10, '!', 0,
                        QString());
    const KeyPress press = KeyCodes::fromEvent(x11);
    EXPECT_EQ(press.keyCode, 18);
    EXPECT_EQ(press.characters, QStringLiteral("!"));
    EXPECT_EQ(press.modifierFlags, KeyCodes::Command | KeyCodes::Shift);
    // Control is 0x1000 and Shift 0x0200 in the hot key mask, together 0x1200.
    EXPECT_EQ(press.hotKeyModifiers, 0x1200u);

    // This constructor sets no native key, so the keysym is 0 and the code has to come from the Qt
    // key.
    const QKeyEvent offscreen(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(KeyCodes::fromEvent(offscreen).keyCode, 14);
    EXPECT_EQ(KeyCodes::fromEvent(offscreen).hotKeyModifiers, 0x1800u);
}

} // namespace
