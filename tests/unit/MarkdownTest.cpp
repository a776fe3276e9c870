/*
 * Exercises the Markdown rules from single patterns up to the rendered preview. The first half
 * works on positions: inline runs, fence lines, the closed blocks they form, and how those blocks
 * are carried through an edit or decide how much to restyle. The second half renders text and
 * checks the visible characters and fonts that remain once the markers are gone. Ranges are a
 * start and a length in UTF-16 units, and a block's range takes in the line end after its closing
 * fence.
 */
#include "model/Markdown.h"

#include "TextRulesPrinting.h"
#include "model/HtmlEntities.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using varnel::HtmlEntities;
using varnel::Markdown;
using varnel::TextRange;
using Ranges = QList<TextRange>;

namespace {

TEST(Markdown, PatternsAreStoredVerbatim)
{
    // Between the double asterisks the pattern takes characters other than asterisk and newline,
    // or an asterisk not followed by another. The lazy +? stops at the first closing pair, which
    // is why **a**b** gives {0, 5}.
    EXPECT_EQ(Markdown::boldRunPatternText, u"\\*\\*(?:[^*\\n]|\\*(?!\\*))+?\\*\\*");
    // The sizes count pattern characters, where a doubled backslash in the source is one.
    EXPECT_EQ(Markdown::boldRunPatternText.size(), 29);
    EXPECT_EQ(Markdown::codeRunPatternText.size(), 10);
    EXPECT_EQ(Markdown::italicRunPatternText.size(), 51);
    for (const QRegularExpression *pattern :
         {&Markdown::boldRunPattern(), &Markdown::codeRunPattern(), &Markdown::italicRunPattern()})
        EXPECT_TRUE(pattern->isValid()) << pattern->errorString().toStdString();
}

// One text with the runs expected from each of the three finders; an empty list means that finder
// must report nothing.
struct RunCase {
    const char *name;
    const char16_t *text;
    Ranges bold;
    Ranges italic;
    Ranges code;
};

class MarkdownRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(MarkdownRuns, FindEveryRunInTextOrder)
{
    const RunCase &c = GetParam();
    EXPECT_EQ(Markdown::inlineBoldRuns(c.text), c.bold);
    EXPECT_EQ(Markdown::inlineItalicRuns(c.text), c.italic);
    EXPECT_EQ(Markdown::inlineCodeRuns(c.text), c.code);
}

// The lambda turns the name field into the test's name, so names must be unique within the suite
// and hold no spaces or punctuation, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownRuns,
    ::testing::Values(
        RunCase{"BoldWithSingleAsteriskInside", u"**a*b**", {{0, 7}}, {}, {}},
        RunCase{"BoldShortestRun", u"**a**b**", {{0, 5}}, {}, {}},
        RunCase{"BoldAroundASpace", u"** **", {{0, 5}}, {}, {}},
        RunCase{"BoldNotAcrossLines", u"**a\nb**", {}, {}, {}},
        RunCase{"ItalicWord", u"*word*", {}, {{0, 6}}, {}},
        RunCase{"ItalicTwoWords", u"say *two words* now", {}, {{4, 11}}, {}},
        RunCase{"ItalicNotAfterOpeningSpace", u"* word*", {}, {}, {}},
        RunCase{"ItalicNotBeforeClosingSpace", u"*word *", {}, {}, {}},
        RunCase{"BoldAsterisksAreNotItalic", u"**bold** and *it*", {{0, 8}}, {{13, 4}}, {}},
        RunCase{"Code", u"a `x` b", {}, {}, {{2, 3}}}, RunCase{"EmptyCodeIsNothing", u"``", {}, {}, {}},
        RunCase{"CodeNotAcrossLines", u"`a\nb`", {}, {}, {}},
        RunCase{"SeveralOnOneLine", u"`a` `b` **c** **d**", {{8, 5}, {14, 5}}, {}, {{0, 3}, {4, 3}}},
        // UTF-16 offsets: the emoji is two code units, the accent one.
        RunCase{
            "SurrogatesAndCombiningMarks", u"\U0001F600 **e\u0301** *\U0001F600*", {{3, 6}}, {{10, 4}}, {}},
        RunCase{"UnicodeSpaceEndsNoItalic", u"*a\u00A0*", {}, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Markdown, RunsWithinARangeAreLocatedInTheText)
{
    const QString text = u"**a**\n**b**\n"_qs;
    // {6, 6} is the second line with its newline. The run is reported at 6, counted from the start
    // of the text and not from the start of the range.
    EXPECT_EQ(Markdown::runs(Markdown::boldRunPattern(), text, {6, 6}), (Ranges{{6, 5}}));
}

TEST(Markdown, CodeSizeIsTwoLessButAtLeastEight)
{
    EXPECT_EQ(Markdown::codeSize(13), 11);
    // 9 - 2 would be 7, so the floor of 8 applies; for 4 the floor even exceeds the size passed
    // in.
    EXPECT_EQ(Markdown::codeSize(9), 8);
    EXPECT_EQ(Markdown::codeSize(4), 8);
}

// The two flags exclude each other: a line that opens and closes itself is not a fence line, and a
// line may be neither.
struct FenceLineCase {
    const char16_t *line;
    bool fence;
    bool selfClosed;
};

class MarkdownFenceLines : public ::testing::TestWithParam<FenceLineCase> {};

TEST_P(MarkdownFenceLines, AreRecognised)
{
    const FenceLineCase &c = GetParam();
    EXPECT_EQ(Markdown::isFenceLine(c.line), c.fence) << QString::fromUtf16(c.line).toStdString();
    EXPECT_EQ(Markdown::isSelfClosedFence(c.line), c.selfClosed) << QString::fromUtf16(c.line).toStdString();
}

// Opening and closing on one line takes at least six backticks, so five still make a plain fence
// line. Leading white space and the line end are ignored. Backticks are counted as whole
// characters: one with a combining accent is a different character, which breaks the group of
// three although the code unit is there.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownFenceLines,
    ::testing::Values(FenceLineCase{u"```", true, false}, FenceLineCase{u"```swift\n", true, false},
                      FenceLineCase{u"  \t```\r\n", true, false}, FenceLineCase{u"``````", false, true},
                      FenceLineCase{u"```x```", false, true}, FenceLineCase{u"`````", true, false},
                      FenceLineCase{u"``", false, false}, FenceLineCase{u"a ```", false, false},
                      FenceLineCase{u"``\u0301`", false, false},    // accented backtick
                      FenceLineCase{u"```\u0301x", false, false},   // likewise the third
                      FenceLineCase{u"```e\u0301```", false, true}, // 7 characters
                      FenceLineCase{u"```\u0301```", false, false}));

struct FencedCase {
    const char *name;
    const char16_t *text;
    Ranges blocks;
};

class MarkdownFencedCode : public ::testing::TestWithParam<FencedCase> {};

TEST_P(MarkdownFencedCode, FindsClosedBlocks)
{
    EXPECT_EQ(Markdown::fencedCodeRanges(GetParam().text), GetParam().blocks);
}

// In SelfClosedInsideABlock the middle line is content, because a block is already open: 4 + 8 + 4
// units give {0, 16}. Outside a block such a line is a block by itself. An opener without a
// closing line yields nothing, and CrLf counts both units of each line end: 5 + 3 + 5 = 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownFencedCode,
    ::testing::Values(FencedCase{"OneBlock", u"a\n```\nx\ny\n```\nb", {{2, 12}}},
                      FencedCase{"ClosingLineWithoutTerminator", u"```\nx\n```", {{0, 9}}},
                      FencedCase{"Unclosed", u"a\n```\nx\n", {}},
                      FencedCase{"SecondUnclosed", u"```\n```\n```\nx", {{0, 8}}},
                      FencedCase{"SelfClosedOutside", u"a\n``````\nb", {{2, 7}}},
                      FencedCase{"SelfClosedInsideABlock", u"```\n```x```\n```\n", {{0, 16}}},
                      FencedCase{"CrLf", u"```\r\nx\r\n```\r\nb", {{0, 13}}},
                      FencedCase{"IndentedWithInfo", u"  ```js\n1\n  ```  \n", {{0, 18}}},
                      FencedCase{"Empty", u"", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Fences of "p\n```\nx\n```\nq\n" (one block at 2...11) after edits elsewhere.
struct UpdatedFencesCase {
    const char *name;
    const char16_t *textAfter;
    // The stretch around the edit, in positions of the text after it.
    TextRange scan;
    // Change in text length, negative for a deletion.
    qsizetype delta;
    // nullopt means the old ranges cannot be carried over, which is different from an empty list.
    std::optional<Ranges> fences;
};

class MarkdownUpdatedFences : public ::testing::TestWithParam<UpdatedFencesCase> {};

TEST_P(MarkdownUpdatedFences, ShiftOrGiveUp)
{
    const UpdatedFencesCase &c = GetParam();
    const Ranges before{{2, 10}};
    EXPECT_EQ(Markdown::updatedFences(before, c.scan, c.delta, c.textAfter), c.fences);
    if (c.fences) {
        // Whenever an answer is given, it has to match a full scan of the new text, so the
        // shortcut may give up but may not be wrong.
        EXPECT_EQ(*c.fences, Markdown::fencedCodeRanges(c.textAfter));
    }
}

// An edit before the block moves its start by delta, one inside changes its length, and one after
// leaves it alone: deleting "x\n" at 6 has delta -2 and turns {2, 10} into {2, 8}. Touching a
// fence line gives nullopt, and so does a scan reaching past the end of the text. A newline put in
// at 2 still counts as before the block, which then starts at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownUpdatedFences,
    ::testing::Values(
        UpdatedFencesCase{"AfterAllFences", u"p\n```\nx\n```\nqq\n", {12, 3}, 1, Ranges{{2, 10}}},
        UpdatedFencesCase{"BeforeAllFences", u"pp\n```\nx\n```\nq\n", {0, 3}, 1, Ranges{{3, 10}}},
        UpdatedFencesCase{"DeletionBefore", u"\n```\nx\n```\nq\n", {0, 1}, -1, Ranges{{1, 10}}},
        UpdatedFencesCase{"ScanHoldsBackticks", u"```p\n```\nx\n```\nq\n", {0, 5}, 3, std::nullopt},
        UpdatedFencesCase{"InsideTheBlockGrowsIt", u"p\n```\nxy\n```\nq\n", {6, 3}, 1, Ranges{{2, 11}}},
        UpdatedFencesCase{"InsideTheBlockShrinksIt", u"p\n```\n```\nq\n", {6, 0}, -2, Ranges{{2, 8}}},
        UpdatedFencesCase{"OnTheClosingFenceLine", u"p\n```\nx\n``\nq\n", {8, 3}, -1, std::nullopt},
        UpdatedFencesCase{"OnTheOpeningFenceLine", u"p\n``\nx\n```\nq\n", {2, 3}, -1, std::nullopt},
        UpdatedFencesCase{"NewLineRightBeforeTheBlock", u"p\n\n```\nx\n```\nq\n", {2, 1}, 1, Ranges{{3, 10}}},
        UpdatedFencesCase{"ScanBeyondTheText", u"p\n", {0, 9}, 0, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Markdown, UpdatedFencesGivesUpWhenAnUnclosedOpenerIsDeleted)
{
    // "a\n```\nx\n``````\n" has no closed block: the self-closed line is content of the
    // open one. Deleting the opener's backticks makes that line a block of its own.
    const QString after = u"a\n\nx\n``````\n"_qs;
    EXPECT_EQ(Markdown::fencedCodeRanges(after), (Ranges{{5, 7}}));
    // Neither the empty list nor the scanned newline at 2 shows the lost opener, so answering with
    // an empty list would miss the block at {5, 7}.
    EXPECT_EQ(Markdown::updatedFences({}, {2, 1}, -3, after), std::nullopt);
}

TEST(Markdown, UpdatedFencesWithoutFencesIsEmpty)
{
    // The expected value is an empty list, so nullopt would fail here.
    EXPECT_EQ(Markdown::updatedFences({}, {0, 2}, 1, u"ab"), Ranges{});
}

TEST(Markdown, RestyleScope)
{
    // The text is 14 units long, so a scope running from the block's start to the end is {2, 12}.
    // It has to reach that far because a changed fence line can turn the text after it into code
    // or back.
    const QString text = u"a\n```\nx\n```\nb\n"_qs; // block at 2...11
    const Ranges fences{{2, 10}};
    // A plain line outside the block: the line alone.
    EXPECT_EQ(Markdown::restyleScope({12, 2}, fences, fences, text), (TextRange{12, 2}));
    // Inside the block: the whole block.
    EXPECT_EQ(Markdown::restyleScope({6, 2}, fences, fences, text), (TextRange{2, 10}));
    // A fence line edited: from the block's start to the end of the text.
    EXPECT_EQ(Markdown::restyleScope({8, 4}, fences, fences, text), (TextRange{2, 12}));
    // The fence count changed: from the edited line to the end.
    EXPECT_EQ(Markdown::restyleScope({0, 2}, fences, {}, text), (TextRange{0, 14}));
    // A self-closed fence does not change the structure.
    const QString selfClosed = u"a\n``````\nb"_qs;
    // The block is a single line, so its scope is that line with its newline, and not the rest of
    // the text.
    EXPECT_EQ(Markdown::restyleScope({2, 7}, {{2, 7}}, {{2, 7}}, selfClosed), (TextRange{2, 7}));
}

struct HeadingCase {
    const char16_t *line;
    std::optional<int> level;
    const char16_t *text;
};

class MarkdownHeadings : public ::testing::TestWithParam<HeadingCase> {};

// headingText() strips the leading hashes and white space even where headingLevel() finds no
// heading: "#a" has no level but gives "a". Code that shows the text as a heading has to ask for
// the level first.
TEST_P(MarkdownHeadings, LevelAndText)
{
    const HeadingCase &c = GetParam();
    EXPECT_EQ(Markdown::headingLevel(c.line), c.level) << QString::fromUtf16(c.line).toStdString();
    EXPECT_EQ(Markdown::headingText(c.line), QString::fromUtf16(c.text));
}

// One to six hashes count, followed by a space or the end of the line; a tab or a seventh hash
// makes it no heading. Hashes at the end stay in the text, and an accented hash is a different
// character.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownHeadings,
    ::testing::Values(HeadingCase{u"# Title", 1, u"Title"}, HeadingCase{u"###### x", 6, u"x"},
                      HeadingCase{u"####### ", std::nullopt, u""}, HeadingCase{u"#a", std::nullopt, u"a"},
                      HeadingCase{u"##", 2, u""}, HeadingCase{u"###", 3, u""}, HeadingCase{u"  # x", 1, u"x"},
                      HeadingCase{u"#\tx", std::nullopt, u"x"}, HeadingCase{u"## Title ##", 2, u"Title ##"},
                      HeadingCase{u"#\u0301 x", std::nullopt, u"#\u0301 x"},
                      HeadingCase{u"plain", std::nullopt, u"plain"}));

// The preview as (text, font) pieces, one per run.
struct Piece {
    QString text;
    QFont font;
    QString link;
};

// A run holds a range and a format but no text, so the text is cut out of styled.text by that
// range. The pieces keep the order of the runs.
QList<Piece> pieces(const varnel::StyledText &styled)
{
    QList<Piece> out;
    for (const auto &run : styled.runs)
        out.append({styled.text.mid(run.range.location, run.range.length), run.format.font(),
                    run.format.anchorHref()});
    return out;
}

TEST(MarkdownRender, HeadingsAreBoldAndLarger)
{
    const auto styled = Markdown::render(u"# Title\nbody", 13, std::nullopt);
    EXPECT_EQ(styled.text, u"Title\nbody"_qs);
    const auto p = pieces(styled);
    // p[0] and p.last() below need at least one piece.
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(p[0].text, u"Title"_qs);
    EXPECT_TRUE(p[0].font.bold());
    EXPECT_EQ(p[0].font.pixelSize(), 21);
    EXPECT_EQ(p.last().text, u"body"_qs);
    EXPECT_EQ(p.last().font.pixelSize(), 13);
    EXPECT_FALSE(p.last().font.bold());
}

// Dropping the backticks leaves the opening line with "swift", which stays as a line in the code
// font at 11, the code size for 13. Nothing is left of the closing line, so it disappears along
// with its line end.
TEST(MarkdownRender, FencesShowTheirInfoAndDropEmptyMarkers)
{
    const auto styled = Markdown::render(u"```swift\nlet x\n```\nafter", 13, std::nullopt);
    EXPECT_EQ(styled.text, u"swift\nlet x\nafter"_qs);
    const auto p = pieces(styled);
    ASSERT_GE(p.size(), 3);
    EXPECT_EQ(p[0].text, u"swift"_qs);
    EXPECT_EQ(p[0].font.pixelSize(), 11);
    EXPECT_EQ(p[0].font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // Self-closed lines lose their backticks but keep their place: the first becomes an empty line
    // and the second shows "a".
    EXPECT_EQ(Markdown::render(u"``````\n```a```", 13, std::nullopt).text, u"\na"_qs);
    // An unclosed fence is ordinary text.
    EXPECT_EQ(Markdown::render(u"```\nx", 13, std::nullopt).text, u"```\nx"_qs);
}

TEST(MarkdownRender, InlineStylesDropTheirMarkers)
{
    QFont face(u"DejaVu Serif"_qs);
    const auto styled = Markdown::render(u"a **b** *c* `d` [e](https://f.example)", 14, face);
    EXPECT_EQ(styled.text, u"a b c d e"_qs);
    // One slot for each position in "a b c d e"; the styled letters sit at 2, 4, 6 and 8.
    QFont at[9];
    QString link;
    for (const auto &piece : pieces(styled)) {
        // Searching for the piece finds its own position because each letter occurs once in the
        // text.
        const qsizetype start = styled.text.indexOf(piece.text);
        if (piece.text == u"b" || piece.text == u"c" || piece.text == u"d" || piece.text == u"e")
            at[start] = piece.font;
        if (piece.text == u"e")
            link = piece.link;
    }
    EXPECT_TRUE(at[2].bold());
    EXPECT_FALSE(at[2].italic());
    EXPECT_EQ(at[2].family(), face.family());
    EXPECT_TRUE(at[4].italic());
    EXPECT_EQ(at[6].family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // Inline code keeps the full size of 14, unlike code in a fenced block, which is set smaller.
    EXPECT_EQ(at[6].pixelSize(), 14);
    EXPECT_EQ(link, u"https://f.example"_qs);
}

TEST(MarkdownRender, KeepsWhiteSpaceAndBlockSyntaxAsText)
{
    EXPECT_EQ(Markdown::render(u"  - item  \n> quote\n    code\n1. one", 13, std::nullopt).text,
              u"  - item  \n> quote\n    code\n1. one"_qs);
    // Backslash escapes and character references are resolved, and a CRLF comes out as a plain
    // newline.
    EXPECT_EQ(Markdown::render(u"\\*not\\* &amp; \U0001F600\r\nnext", 13, std::nullopt).text,
              u"*not* & \U0001F600\nnext"_qs);
}

TEST(MarkdownRender, DecodesEveryNamedCharacterReference)
{
    struct Case {
        const char16_t *markdown;
        const char16_t *shown;
    };
    // Names are matched with their case, and the closing semicolon is required: the last "&copy"
    // stays as typed. U+1D504 takes two UTF-16 units, so a table limited to one unit per name
    // could not hold it.
    const Case cases[] = {
        {u"&copy; 2024", u"\u00A9 2024"},
        {u"&amp;&lt;&gt;&quot;&apos;", u"&<>\"'"},
        {u"&nbsp;&mdash;&hellip;&euro;", u"\u00A0\u2014\u2026\u20AC"},
        // Names of two characters, of characters beyond the first plane, and of any case.
        {u"&NotEqualTilde;", u"\u2242\u0338"},
        {u"&Afr;", u"\U0001D504"},
        {u"&Cross; &COPY;", u"\u2A2F \u00A9"},
        // Numeric references, and names HTML does not have, which stay as written.
        {u"&#169; &#xA9;", u"\u00A9 \u00A9"},
        {u"&nosuchname; &copy", u"&nosuchname; &copy"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Markdown::render(c.markdown, 13, std::nullopt).text, QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.markdown).toStdString();
    // The cases above touch a handful of names; the count catches a table that is largely
    // incomplete.
    EXPECT_GT(HtmlEntities::count(), 2000);
}

TEST(MarkdownRender, BuildsADocument)
{
    const auto document = Markdown::render(u"# T\n**b**", 13, std::nullopt).toDocument();
    EXPECT_EQ(document->toPlainText(), u"T\nb"_qs);
    // The newline in the styled text has become a block boundary, so each line is a block of its
    // own.
    EXPECT_EQ(document->blockCount(), 2);
    // The heading is bold as well, so the check looks at the last block, where the bold can come
    // only from the inline markers.
    EXPECT_TRUE(document->lastBlock().begin().fragment().charFormat().font().bold());
}

} // namespace
