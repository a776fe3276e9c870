/*
 * Checks how a key press becomes a panel action, at two entry points: fromQtKey, which takes Qt's
 * key, text and modifiers, and fromKey, which takes an optional key code, the characters and the
 * panel's own modifier flags. Both are also given the number of notes, because a digit selects a
 * tab only when that many notes exist. A row that expects {} expects a default-constructed
 * KeyAction, the answer for a press that means nothing to the panel.
 */
#include "panel/KeyAction.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

using Kind = KeyAction::Kind;

// Gives a kind's name for failure messages. The array is indexed by the enum's integer value, so
// its order and length have to follow the declaration of Kind; a kind added there without a name
// here would shift the names after it or read past the end.
const char *name(Kind kind)
{
    static const char *names[] = {"selectTab",     "hide",           "nextTab",        "previousTab",
                                  "fontLarger",    "fontSmaller",    "fontReset",      "openSearch",
                                  "nextResult",    "previousResult", "newNote",        "insertTimestamp",
                                  "togglePreview", "openPalette",    "toggleCheckbox", "passThrough"};
    return names[int(kind)];
}

} // namespace

TEST(KeyAction, TheKeyTable)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    struct Case {
        const char *name;
        int key;
        const char *text;
        Qt::KeyboardModifiers modifiers;
        // The number of notes on the sheet, which is the upper bound for the digit keys.
        qsizetype notes;
        KeyAction expected;
    };
    // The Ctrl rows pass an empty text, so their action has to come from the key and the modifiers
    // alone. Tabs count from 0 while keys count from 1: Ctrl+5 with five notes gives tab 4, with
    // four notes nothing, and Ctrl+9 with twelve notes gives tab 8. The keypad flag does not get
    // in the way of a digit.
    const Case cases[] = {
        // Exactly Ctrl among Ctrl, Alt and Super; Shift does not matter.
        {"Ctrl+F", Qt::Key_F, "", ctrl, 3, {Kind::openSearch}},
        {"Ctrl+Shift+F", Qt::Key_F, "", ctrl | shift, 3, {Kind::openSearch}},
        {"Ctrl+Alt+F", Qt::Key_F, "", ctrl | Qt::AltModifier, 3, {}},
        {"Ctrl+Super+F", Qt::Key_F, "", ctrl | Qt::MetaModifier, 3, {}},
        {"Super+F", Qt::Key_F, "", Qt::MetaModifier, 3, {}},
        {"F", Qt::Key_F, "f", Qt::NoModifier, 3, {}},
        {"Shift+F", Qt::Key_F, "F", shift, 3, {}},
        // Escape, whatever is held.
        {"Escape", Qt::Key_Escape, "\x1b", Qt::NoModifier, 3, {Kind::hide}},
        {"Shift+Escape", Qt::Key_Escape, "\x1b", shift, 3, {Kind::hide}},
        {"Ctrl+Alt+Escape", Qt::Key_Escape, "", ctrl | Qt::AltModifier, 3, {Kind::hide}},
        // The letters and brackets.
        {"Ctrl+]", Qt::Key_BracketRight, "", ctrl, 3, {Kind::nextTab}},
        {"Ctrl+[", Qt::Key_BracketLeft, "", ctrl, 3, {Kind::previousTab}},
        {"Ctrl+N", Qt::Key_N, "", ctrl, 3, {Kind::newNote}},
        {"Ctrl+T", Qt::Key_T, "", ctrl, 3, {Kind::insertTimestamp}},
        {"Ctrl+P", Qt::Key_P, "", ctrl, 3, {Kind::togglePreview}},
        {"Ctrl+K", Qt::Key_K, "", ctrl, 3, {Kind::openPalette}},
        {"Ctrl+L", Qt::Key_L, "", ctrl, 3, {Kind::toggleCheckbox}},
        {"Ctrl+G", Qt::Key_G, "", ctrl, 3, {Kind::nextResult}},
        {"Ctrl+Shift+G", Qt::Key_G, "", ctrl | shift, 3, {Kind::previousResult}},
        // Font size: = and + both enlarge (+ is Shift+= on most layouts), - and _ shrink.
        {"Ctrl+=", Qt::Key_Equal, "", ctrl, 3, {Kind::fontLarger}},
        {"Ctrl+Shift+= (+)", Qt::Key_Plus, "", ctrl | shift, 3, {Kind::fontLarger}},
        {"Ctrl+-", Qt::Key_Minus, "", ctrl, 3, {Kind::fontSmaller}},
        {"Ctrl+Shift+- (_)", Qt::Key_Underscore, "", ctrl | shift, 3, {Kind::fontSmaller}},
        {"Ctrl+0", Qt::Key_0, "", ctrl, 3, {Kind::fontReset}},
        // Digits up to the number of notes, at most 9.
        {"Ctrl+1 with one note", Qt::Key_1, "", ctrl, 1, KeyAction::selectTab(0)},
        {"Ctrl+5 with four notes", Qt::Key_5, "", ctrl, 4, {}},
        {"Ctrl+5 with five notes", Qt::Key_5, "", ctrl, 5, KeyAction::selectTab(4)},
        {"Ctrl+9 with twelve notes", Qt::Key_9, "", ctrl, 12, KeyAction::selectTab(8)},
        {"Ctrl+1 on an empty sheet", Qt::Key_1, "", ctrl, 0, {}},
        {"Ctrl+5 on the keypad", Qt::Key_5, "", ctrl | Qt::KeypadModifier, 5, KeyAction::selectTab(4)},
        {"Ctrl+Shift+1 (!)", Qt::Key_Exclam, "", ctrl | shift, 5, {}},
        // Keys without characters, and characters of no action.
        {"Ctrl+Right", Qt::Key_Right, "", ctrl, 3, {}},
        {"Ctrl+Space", Qt::Key_Space, "", ctrl, 3, {}},
        {"Ctrl+Q", Qt::Key_Q, "", ctrl, 3, {}},
    };
    for (const Case &c : cases) {
        const KeyAction got = KeyAction::fromQtKey(c.key, QString::fromLatin1(c.text), c.modifiers, c.notes);
        EXPECT_EQ(got, c.expected) << c.name << ": got " << name(got.kind) << " " << got.tab;
    }
}

// Goes straight to fromKey to pin down which strings count as a digit. "+3" is read as the number
// 3 and gives tab 2, "-3" and "10" fall outside 1 to 9, and "3a" is not a number as a whole. "0"
// and a lone "+" are font commands.
TEST(KeyAction, DigitsAreWholeNumbersOfOneToNine)
{
    struct Case {
        const char *characters;
        KeyAction expected;
    };
    // The characters as a keyboard layout may give them, with 20 notes on the sheet.
    const Case cases[] = {
        {"3", KeyAction::selectTab(2)},
        {"+3", KeyAction::selectTab(2)},
        {"-3", {}},
        {"10", {}},
        {"0", {Kind::fontReset}},
        {"3a", {}},
        {"", {}},
        {"+", {Kind::fontLarger}},
    };
    for (const Case &c : cases) {
        // With no key code the characters alone decide. Command is the panel flag that Qt's
        // Control maps to, and 20 notes keep 1 to 9 in range, so a row that selects nothing does
        // so because of its characters.
        const KeyAction got =
            KeyAction::fromKey(std::nullopt, QString::fromLatin1(c.characters), KeyCodes::Command, 20);
        EXPECT_EQ(got, c.expected) << '"' << c.characters << "\": got " << name(got.kind) << " " << got.tab;
    }
}

TEST(KeyAction, OnlySelectTabCarriesItsCard)
{
    EXPECT_EQ(KeyAction::selectTab(1), KeyAction::selectTab(1));
    EXPECT_NE(KeyAction::selectTab(1), KeyAction::selectTab(2));
    // The tab takes part in the comparison just for selectTab. For another kind it is ignored, so
    // the tables above can leave it out of their expected values.
    EXPECT_EQ((KeyAction{Kind::newNote, 1}), (KeyAction{Kind::newNote, 2}));
    EXPECT_NE(KeyAction{Kind::newNote}, KeyAction{Kind::openSearch});
}
