/*
 * Checks how task lines and image lines are found in note text, and how those lists are carried
 * over an edit. Ranges are {location, length} in UTF-16 code units. The tables pin down the full
 * scan; the update tests then take that scan as the truth and compare it with updated, which gets
 * the old list, the edited range in the new text, the change in length and the new text.
 */
#include "model/Checkbox.h"

#include "TextRulesPrinting.h"
#include "model/InlineImage.h"

#include <gtest/gtest.h>

using varnel::Checkbox;
using varnel::CheckboxMarker;
using varnel::ImageSpan;
using varnel::InlineImage;
using varnel::TextRange;

namespace {

TEST(Checkbox, PatternsAreStoredVerbatim)
{
    // Group 1 is the dash or asterisk with its box, group 2 the character inside the box, and
    // group 3 the space that must follow unless the line ends there.
    EXPECT_EQ(Checkbox::patternText, u"^[ \\t]*([-*] \\[( |x|X)\\])( |$)");
    EXPECT_EQ(InlineImage::patternText, u"^[ \\t]*(!\\[[^\\]\\n]*\\]\\(([^)\\n]+)\\))[ \\t]*$");
    EXPECT_TRUE(Checkbox::pattern().isValid()) << Checkbox::pattern().errorString().toStdString();
    EXPECT_TRUE(InlineImage::pattern().isValid()) << InlineImage::pattern().errorString().toStdString();
}

struct TaskCase {
    const char *name;
    const char16_t *text;
    // Each marker holds the box with its following space, the state character, the rest of the
    // line and whether it is ticked: "- [ ] milk" gives {0, 6}, {3, 1}, {6, 4} and false.
    QList<CheckboxMarker> markers;
};

class CheckboxMarkers : public ::testing::TestWithParam<TaskCase> {};

TEST_P(CheckboxMarkers, FindTaskLines)
{
    EXPECT_EQ(Checkbox::markers(GetParam().text), GetParam().markers);
}

// Line breaks stay out of the ranges: with CR LF the first rest is {5, 0} and the next line starts
// at 7. An emoji takes two units, so the line after it starts at 3, and a rest of emoji, e and
// combining accent is 4 long.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckboxMarkers,
    ::testing::Values(
        TaskCase{"Unchecked", u"- [ ] milk", {{{0, 6}, {3, 1}, {6, 4}, false}}},
        TaskCase{"CheckedUpperCase", u"- [X] milk\n", {{{0, 6}, {3, 1}, {6, 4}, true}}},
        TaskCase{"TabAndAsterisk", u"a\n\t* [x] b", {{{3, 6}, {6, 1}, {9, 1}, true}}},
        TaskCase{"BoxEndsTheLine", u"- [ ]\nnext", {{{0, 5}, {3, 1}, {5, 0}, false}}},
        TaskCase{"LetterAfterTheBox", u"- [ ]x", {}}, TaskCase{"EmptyBrackets", u"- []", {}},
        TaskCase{"TwoSpacesBeforeTheBox", u"-  [ ] a", {}}, TaskCase{"NotAtLineStart", u"a - [ ] b", {}},
        TaskCase{"CrLf",
                 u"- [ ]\r\n- [x] b\r\n",
                 {{{0, 5}, {3, 1}, {5, 0}, false}, {{7, 6}, {10, 1}, {13, 1}, true}}},
        TaskCase{"LineSeparator",
                 u"- [ ] a\u2028- [ ] b",
                 {{{0, 6}, {3, 1}, {6, 1}, false}, {{8, 6}, {11, 1}, {14, 1}, false}}},
        TaskCase{"Surrogates", u"\U0001F600\n- [ ] \U0001F600e\u0301", {{{3, 6}, {6, 1}, {9, 4}, false}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Checkbox, ToggleReplacement)
{
    // A capital X counts as ticked, but ticking writes a small x. One character replaces another,
    // so later ranges keep their place.
    const auto checked = Checkbox::markers(u"- [X] milk").value(0);
    const auto unchecked = Checkbox::markers(u"- [ ] milk").value(0);
    EXPECT_EQ(Checkbox::toggleReplacement(checked), u" "_qs);
    EXPECT_EQ(Checkbox::toggleReplacement(unchecked), u"x"_qs);
}

TEST(Checkbox, MarkerOnLineContaining)
{
    const QString text = u"- [ ] a\nplain\n- [x] b"_qs;
    const auto markers = Checkbox::markers(text);
    EXPECT_EQ(Checkbox::markerOnLineContaining(4, markers, text), markers[0]);
    EXPECT_EQ(Checkbox::markerOnLineContaining(10, markers, text), std::nullopt);
    // Positions beyond either end are clamped: 999 falls on the last line and -5 on the first.
    EXPECT_EQ(Checkbox::markerOnLineContaining(999, markers, text), markers[1]);
    EXPECT_EQ(Checkbox::markerOnLineContaining(-5, markers, text), markers[0]);
    EXPECT_EQ(Checkbox::markerOnLineContaining(0, {}, text), std::nullopt);
}

TEST(Checkbox, EditScanCoversTheTouchedParagraphs)
{
    const QString text = u"ab\ncd\nef"_qs;
    // A paragraph includes its line break, so an edit in "cd" scans units 3 to 5.
    EXPECT_EQ(Checkbox::editScan({4, 1}, text), (TextRange{3, 3}));
    EXPECT_EQ(Checkbox::editScan({2, 1}, text), (TextRange{0, 6})); // a typed line break: the next line too
    EXPECT_EQ(Checkbox::editScan({50, 3}, text), (TextRange{6, 2}));
    EXPECT_EQ(Checkbox::editScan({0, 0}, u""), (TextRange{0, 0}));
}

// Five task lines "- [ ] tN\n"; an edit on the third.
TEST(Checkbox, UpdatedKeepsRescansAndShifts)
{
    const QString before = u"- [ ] t1\n- [ ] t2\n- [ ] t3\n- [ ] t4\n- [ ] t5\n"_qs;
    const auto old = Checkbox::markers(before);
    // The checks below index into the list, so a wrong count must stop the test here.
    ASSERT_EQ(old.size(), 5);

    QString typed = before;
    typed.insert(24, u'z'); // in the third line's text
    // Each line is 9 units long, so the third starts at 18 and its text at 24. Markers before the
    // edit stay, the touched line is scanned again and its rest grows from 2 to 3 units, and later
    // markers move by the delta.
    const auto afterLetter = Checkbox::updated(old, {24, 1}, 1, typed);
    EXPECT_EQ(afterLetter, Checkbox::markers(typed));
    EXPECT_EQ(afterLetter[0], old[0]);
    EXPECT_EQ(afterLetter[1], old[1]);
    EXPECT_EQ(afterLetter[2].rest, (TextRange{24, 3}));
    EXPECT_EQ(afterLetter[3], old[3].shifted(1));
    EXPECT_EQ(afterLetter[4], old[4].shifted(1));

    // A line break at the end of the third line; then a letter in front of the new line's
    // successor, which makes the fourth line plain text.
    QString broken = before;
    broken.insert(26, u'\n');
    const auto afterBreak = Checkbox::updated(old, {26, 1}, 1, broken);
    EXPECT_EQ(afterBreak, Checkbox::markers(broken));
    EXPECT_EQ(afterBreak[3], old[3].shifted(1));
    QString spoiled = broken;
    // The fourth line now starts at 28, one further than before; a letter in front of its dash
    // leaves four task lines.
    spoiled.insert(28, u'x');
    EXPECT_EQ(Checkbox::updated(afterBreak, {28, 1}, 1, spoiled), Checkbox::markers(spoiled));
    EXPECT_EQ(Checkbox::markers(spoiled).size(), 4);

    // Deleting the third line's box.
    QString deleted = before;
    deleted.remove(18, 6);
    // A pure deletion is an empty range at the place of the cut with a negative delta.
    EXPECT_EQ(Checkbox::updated(old, {18, 0}, -6, deleted), Checkbox::markers(deleted));
}

struct ImageCase {
    const char *name;
    const char16_t *text;
    // Each span holds the range of the reference, without blanks around it, and the path between
    // the parentheses.
    QList<ImageSpan> spans;
};

class InlineImageSpans : public ::testing::TestWithParam<ImageCase> {};

TEST_P(InlineImageSpans, FindImageLines)
{
    EXPECT_EQ(InlineImage::spans(GetParam().text), GetParam().spans);
}

// The reference must stand alone on its line, apart from spaces and tabs. In the second row it
// starts at 4, after "x", the break and two spaces, and is 15 long.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineImageSpans,
    ::testing::Values(
        ImageCase{"Plain", u"![](attachments/a.png)", {{{0, 22}, u"attachments/a.png"_qs}}},
        ImageCase{"SpacesAround", u"x\n  ![alt](p q.png)\t\ny", {{{4, 15}, u"p q.png"_qs}}},
        ImageCase{"TextAfter", u"![](a.png) see", {}}, ImageCase{"EmptyPath", u"![]()", {}},
        ImageCase{"BracketInAlt", u"![a]b](c)", {}},
        ImageCase{"CrLf", u"![](a.png)\r\n![](b.png)", {{{0, 10}, u"a.png"_qs}, {{12, 10}, u"b.png"_qs}}},
        ImageCase{"UnicodePath", u"![\U0001F600](e\u0301.png)", {{{0, 13}, u"e\u0301.png"_qs}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InlineImage, UpdatedKeepsRescansAndShifts)
{
    const QString before = u"![](a.png)\ntext\n![](b.png)\n"_qs;
    const auto old = InlineImage::spans(before);
    QString after = before;
    after.insert(12, u"ex"_qs);
    // The edit lies in the plain line between the images, so the first span stays and the second
    // moves from 16 to 18.
    const auto updated = InlineImage::updated(old, {12, 2}, 2, after);
    EXPECT_EQ(updated, InlineImage::spans(after));
    EXPECT_EQ(updated[1], old[1].shifted(2));
    // Text typed after the reference: the line is no image line any more.
    after = before;
    // Position 10 is directly behind the first reference, before its line break.
    after.insert(10, u" x"_qs);
    EXPECT_EQ(InlineImage::updated(old, {10, 2}, 2, after), QList<ImageSpan>{old[1].shifted(2)});
}

} // namespace
