/*
 * Pins down how a key chord travels between its stored text, its numeric form and the texts shown
 * to users. Parsing turns text into a key code and a modifier mask, and string() goes back from a
 * code and four flags to canonical text. A round trip over the canonical names ties the two
 * directions together. The closing tests cover the macOS and Linux wording and the table of
 * platform texts behind it.
 */
#include "model/HotKeyChord.h"

#include "model/PlatformText.h"

#include <QSet>
#include <gtest/gtest.h>

using varnel::HotKeyChord;
using varnel::PlatformText;
using Flavor = varnel::PlatformText::Flavor;

TEST(HotKeyChord, NameTablesHaveEveryName)
{
    EXPECT_EQ(HotKeyChord::modifierNames().size(), 9);
    EXPECT_EQ(HotKeyChord::keyNames().size(), 67);
    EXPECT_EQ(HotKeyChord::functionKeyCodes(), (QSet<uint32_t>{122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                                               103, 111, 105, 107, 113, 106, 64, 79, 80}));
    // Every code has one canonical name; the three aliases give way.
    EXPECT_EQ(HotKeyChord::canonicalNames().size(), 64);
    // 67 names for 64 codes leave three spare spellings: enter beside return (36), esc beside
    // escape (53) and backtick beside grave (50).
    EXPECT_EQ(HotKeyChord::canonicalNames().value(36), "return");
    EXPECT_EQ(HotKeyChord::canonicalNames().value(53), "escape");
    EXPECT_EQ(HotKeyChord::canonicalNames().value(50), "grave");
}

TEST(HotKeyChord, ParseAccepts)
{
    struct Case {
        const char *text;
        uint32_t keyCode;
        uint32_t modifiers;
    };
    // Text is split at plus signs, hyphens and white space, and a run of these counts as one
    // separator. Case and order do not matter, and a repeated modifier sets the same bit again.
    // The mask is the OR of 0x1000 for control, 0x800 for option, 0x200 for shift and 0x100 for
    // command, so ctrl+opt gives 0x1800 and cmd+shift gives 0x300.
    const Case cases[] = {
        {"ctrl+opt+e", 14, 0x1800},
        {"opt+ctrl+e", 14, 0x1800},
        {"CTRL-OPT-E", 14, 0x1800},
        {"ctrl + opt + e", 14, 0x1800},
        {"ctrl++opt--e", 14, 0x1800},
        {" ctrl opt e ", 14, 0x1800},
        {"e+ctrl", 14, 0x1000},
        {"ctrl+e+ctrl+opt", 14, 0x1800},
        {"cmd+shift+space", 49, 0x300},
        {"meta+space", 49, 0x100},
        {"command+a", 0, 0x100},
        {"alt+control+option+k", 40, 0x1800},
        {"f19", 80, 0},
        {"shift+f1", 122, 0x200},
        {"F5", 96, 0},
        {"ctrl+enter", 36, 0x1000},
        {"ctrl+return", 36, 0x1000},
        {"ctrl+esc", 53, 0x1000},
        {"opt+backtick", 50, 0x800},
        {"cmd+0", 29, 0x100},
        {"ctrl+slash", 44, 0x1000},
    };
    for (const Case &c : cases) {
        const auto chord = HotKeyChord::parse(QString::fromUtf8(c.text));
        // The next check dereferences the chord, so a refused case has to end the test here.
        ASSERT_TRUE(chord.has_value()) << c.text;
        EXPECT_EQ(*chord, (HotKeyChord{c.keyCode, c.modifiers})) << c.text;
    }
}

TEST(HotKeyChord, ParseRefuses)
{
    // A chord needs exactly one key, plus control, option or command unless it is a function key;
    // shift alone is not enough. So e, shift+e and space fail, and ctrl+e+f fails for its second
    // key. One unknown name spoils the whole text, and since comma and underscore do not separate,
    // "e,opt" and "ctrl_e" count as unknown names.
    const char *cases[] = {
        "",          "   ",        "+-",       "e",          "shift+e",    "shift+shift+space",
        "ctrl",      "ctrl+shift", "ctrl+e+f", "ctrl+e+foo", "foo+ctrl+e", "ctrl+up",
        "ctrl+plus", "ctrl+é",     "ctrl+f20", "ctrl+e,opt", "ctrl_e",     "space",
    };
    for (const char *text : cases)
        EXPECT_FALSE(HotKeyChord::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(HotKeyChord, StringWritesCanonicalTextOrNothing)
{
    struct Case {
        int keyCode;
        bool control, option, shift, command;
        std::optional<QString> expected;
    };
    // Code 0 is the key a, so its two rows are refused for want of control, option or command. 123
    // and -1 do come with control; there the reason is that the code has no name.
    const Case cases[] = {
        {36, true, false, false, false, "ctrl+return"},
        {50, false, true, false, false, "opt+grave"},
        {53, true, true, true, true, "ctrl+opt+shift+cmd+escape"},
        {14, true, true, false, false, "ctrl+opt+e"},
        {122, false, false, false, false, "f1"},
        {80, false, false, true, false, "shift+f19"},
        {0, false, false, true, false, std::nullopt},
        {0, false, false, false, false, std::nullopt},
        {123, true, false, false, false, std::nullopt},
        {-1, true, false, false, false, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotKeyChord::string(c.keyCode, c.control, c.option, c.shift, c.command), c.expected)
            << c.keyCode;
}

// Whatever the recorder captures either comes back as exactly that key, or is
// refused for the reason the grammar gives.
TEST(HotKeyChord, StringAndParseAgreeOnEveryNamedKey)
{
    for (auto it = HotKeyChord::canonicalNames().cbegin(); it != HotKeyChord::canonicalNames().cend(); ++it) {
        // Four bits run through the 16 modifier sets; flags 5, for example, is control with shift,
        // mask 0x1200.
        for (int flags = 0; flags < 16; ++flags) {
            const bool control = flags & 1, option = flags & 2, shift = flags & 4, command = flags & 8;
            const uint32_t mask =
                (control ? HotKeyChord::controlMask : 0) | (option ? HotKeyChord::optionMask : 0) |
                (shift ? HotKeyChord::shiftMask : 0) | (command ? HotKeyChord::commandMask : 0);
            const auto text = HotKeyChord::string(int(it.key()), control, option, shift, command);
            // For e, flags 0 (nothing) and 4 (shift alone) must give no text, while f1 is storable
            // with all 16 sets.
            const bool storable =
                control || option || command || HotKeyChord::functionKeyCodes().contains(it.key());
            ASSERT_EQ(text.has_value(), storable) << it.value().toStdString() << " flags " << flags;
            if (text) {
                EXPECT_EQ(HotKeyChord::parse(*text), (HotKeyChord{it.key(), mask})) << text->toStdString();
            }
        }
    }
}

TEST(HotKeyChord, TextFormsInBothFlavours)
{
    struct Case {
        const char *text;
        const char *keyLabel;
        const char *macDisplay;
        const char *linuxDisplay;
        const char *macSpelled;
        const char *linuxSpelled;
    };
    // Modifiers come out as control, option, shift, command, whatever order the text had. An alias
    // shows its canonical name, so backtick reads Grave.
    const Case cases[] = {
        {"ctrl+opt+e", "E", "⌃⌥E", "Ctrl+Alt+E", "Control + Option + E", "Control + Alt + E"},
        {"cmd+shift+opt+ctrl+k", "K", "⌃⌥⇧⌘K", "Ctrl+Alt+Shift+Super+K",
         "Control + Option + Shift + Command + K", "Control + Alt + Shift + Super + K"},
        {"cmd+shift+space", "Space", "⇧⌘Space", "Shift+Super+Space", "Shift + Command + Space",
         "Shift + Super + Space"},
        {"f12", "F12", "F12", "F12", "F12", "F12"},
        {"ctrl+esc", "Escape", "⌃Escape", "Ctrl+Escape", "Control + Escape", "Control + Escape"},
        {"opt+7", "7", "⌥7", "Alt+7", "Option + 7", "Alt + 7"},
        {"ctrl+backtick", "Grave", "⌃Grave", "Ctrl+Grave", "Control + Grave", "Control + Grave"},
        {"ctrl+enter", "Return", "⌃Return", "Ctrl+Return", "Control + Return", "Control + Return"},
        {"ctrl+period", "Period", "⌃Period", "Ctrl+Period", "Control + Period", "Control + Period"},
    };
    for (const Case &c : cases) {
        const auto chord = HotKeyChord::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(chord.has_value()) << c.text;
        EXPECT_EQ(chord->keyLabel().toStdString(), c.keyLabel) << c.text;
        EXPECT_EQ(chord->display(Flavor::macOS).toStdString(), c.macDisplay) << c.text;
        EXPECT_EQ(chord->display(Flavor::Linux).toStdString(), c.linuxDisplay) << c.text;
        EXPECT_EQ(chord->spelled(Flavor::macOS).toStdString(), c.macSpelled) << c.text;
        EXPECT_EQ(chord->spelled(Flavor::Linux).toStdString(), c.linuxSpelled) << c.text;
    }
    // A code without a name still gets a visible label.
    EXPECT_EQ((HotKeyChord{123, 0}).keyLabel(), "?");
}

TEST(HotKeyChord, ThisBuildShowsLinuxKeys)
{
    const HotKeyChord chord = *HotKeyChord::parse("ctrl+opt+e");
    // The calls below pass no flavour and so depend on this one being Linux.
    EXPECT_EQ(PlatformText::current(), Flavor::Linux);
    EXPECT_EQ(chord.display(), "Ctrl+Alt+E");
    EXPECT_EQ(chord.spelled(), "Control + Alt + E");
}

TEST(PlatformText, EveryRowHasBothTextsAndAUniqueKey)
{
    QSet<QString> keys;
    for (const PlatformText::Row &row : PlatformText::rows()) {
        EXPECT_FALSE(keys.contains(row.key)) << row.key;
        keys.insert(row.key);
        EXPECT_EQ(PlatformText::text(row.key, Flavor::macOS), QString::fromUtf8(row.macText)) << row.key;
        // An unknown key also yields an empty text, so a row with an empty Linux text would look
        // like a missing one.
        EXPECT_FALSE(PlatformText::text(row.key, Flavor::Linux).isEmpty()) << row.key;
    }
    EXPECT_TRUE(PlatformText::text("no.such.text").isEmpty());
}
