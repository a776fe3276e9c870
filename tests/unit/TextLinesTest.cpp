#include "model/TextLines.h"

#include "TextRulesPrinting.h"

#include <gtest/gtest.h>

using varnel::TextLines;
using varnel::TextRange;

namespace {

struct LineCase {
    const char16_t *text;
    TextRange range;
    TextRange line;
    TextRange paragraph;
};

class TextLinesRanges : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLinesRanges, IncludeTheirTerminator)
{
    const LineCase &c = GetParam();
    EXPECT_EQ(TextLines::lineRange(c.text, c.range), c.line);
    EXPECT_EQ(TextLines::paragraphRange(c.text, c.range), c.paragraph);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLinesRanges,
    ::testing::Values(LineCase{u"ab\ncd\n", {1, 0}, {0, 3}, {0, 3}},
                      LineCase{u"ab\ncd", {4, 0}, {3, 2}, {3, 2}},       // last line without terminator
                      LineCase{u"ab\ncd\n", {6, 0}, {6, 0}, {6, 0}},     // empty last line
                      LineCase{u"ab\ncd", {5, 0}, {3, 2}, {3, 2}},       // at the very end
                      LineCase{u"ab\ncd\nef", {1, 3}, {0, 6}, {0, 6}},   // spans two lines
                      LineCase{u"ab\ncd\nef", {1, 2}, {0, 3}, {0, 3}},   // ends right after a line feed
                      LineCase{u"ab\r\ncd", {3, 0}, {0, 4}, {0, 4}},     // between CR and LF
                      LineCase{u"ab\r\ncd", {2, 1}, {0, 4}, {0, 4}},     // the CR of a CR LF
                      LineCase{u"ab\rcd", {4, 0}, {3, 2}, {3, 2}},       // a lone CR ends a line
                      LineCase{u"ab\u2028cd\n", {4, 0}, {3, 3}, {0, 6}}, // line separator: not a paragraph
                      LineCase{u"ab\u2029cd", {4, 0}, {3, 2}, {3, 2}}, LineCase{u"", {0, 0}, {0, 0}, {0, 0}},
                      LineCase{u"ab", {9, 4}, {0, 2}, {0, 2}})); // clamped to the text

TEST(TextLines, ContentsEndStopsBeforeTheTerminator)
{
    EXPECT_EQ(TextLines::lineContentsEnd(u"ab\r\ncd", 0), 2);
    EXPECT_EQ(TextLines::lineContentsEnd(u"ab\r\ncd", 3), 2);
    EXPECT_EQ(TextLines::lineContentsEnd(u"ab\r\ncd", 4), 6);
    EXPECT_EQ(TextLines::lineContentsEnd(u"ab\n", 3), 3);
}

} // namespace
