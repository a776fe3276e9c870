#include "model/Search.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

using varnel::Search;
using varnel::SearchHit;
using varnel::TextRange;

namespace varnel {
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of SearchHit.
void PrintTo(const SearchHit &hit, std::ostream *out)
{
    *out << "{tab " << hit.tab << ", at " << hit.range.location << "+" << hit.range.length << ", line "
         << hit.lineNumber << " \"" << hit.line.toStdString() << "\"}";
}
} // namespace varnel

namespace {

struct Hit {
    qsizetype location;
    qsizetype length;
    int lineNumber;
    QString line;
};

struct SearchCase {
    // Becomes part of the test's name, where GoogleTest wants it unique and made of letters and
    // digits.
    const char *name;
    QString query;
    QString text;
    QList<Hit> hits;
};

QList<SearchHit> expected(int tab, const QList<Hit> &hits)
{
    QList<SearchHit> result;
    for (const Hit &hit : hits)
        result.append(SearchHit{tab, TextRange{hit.location, hit.length}, hit.lineNumber, hit.line});
    return result;
}

// Both spell the same word, but in four and five code units, which is why expected lengths below
// follow the text and not the query.
const QString cafePrecomposed = QStringLiteral("caf\u00e9");
const QString cafeDecomposed = QStringLiteral("cafe\u0301");
const QString grinning = QStringLiteral("\U0001F600"); // two code units

class SearchCases : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchCases, ReportsRangesInTheOriginalText)
{
    const SearchCase &c = GetParam();
    EXPECT_EQ(Search::run(c.query, {c.text}), expected(0, c.hits));
    // A prepared query finds the same, in the text as UTF-16 and as UTF-8.
    const Search::Pattern pattern(c.query);
    QList<TextRange> ranges;
    for (const Hit &hit : c.hits)
        ranges.append(TextRange{hit.location, hit.length});
    EXPECT_EQ(pattern.ranges(c.text), ranges);
    EXPECT_EQ(pattern.count(c.text), c.hits.size());
    EXPECT_EQ(pattern.countUtf8(c.text.toUtf8()), c.hits.size());
}

// Lengths are measured in the text: strasse has seven letters but matches six units, as the sharp
// s folds to two. A lone s finds nothing in that letter, because a match must cover whole
// characters. In ThirdLineAfterEmptyFirst the breaks sit at 0 and 3 and two spaces follow, so x is
// at 6; the reported line is trimmed, but the location still counts those spaces.
INSTANTIATE_TEST_SUITE_P(
    Search, SearchCases,
    testing::Values(
        SearchCase{"EmptyQuery", "", "anything", {}}, SearchCase{"OnlySpaces", "   \n\t", "a b  c", {}},
        SearchCase{"SurroundingSpacesTrimmed", "  milk ", "buy milk", {{4, 4, 1, "buy milk"}}},
        SearchCase{
            "CaseIgnored", "cafe", "CAFE and Cafe", {{0, 4, 1, "CAFE and Cafe"}, {9, 4, 1, "CAFE and Cafe"}}},
        SearchCase{
            "PlainFindsPrecomposed", "cafe", "a " + cafePrecomposed, {{2, 4, 1, "a " + cafePrecomposed}}},
        // The trailing accent belongs to the matched letter.
        SearchCase{"PlainFindsDecomposed",
                   "cafe",
                   "a " + cafeDecomposed + "!",
                   {{2, 5, 1, "a " + cafeDecomposed + "!"}}},
        SearchCase{
            "PrecomposedFindsDecomposed", cafePrecomposed, cafeDecomposed, {{0, 5, 1, cafeDecomposed}}},
        SearchCase{
            "DecomposedFindsPrecomposedCapital", cafeDecomposed, "CAF\u00c9", {{0, 4, 1, "CAF\u00c9"}}},
        SearchCase{"MarksInsideTheMatchAreSkipped", "naive", "nai\u0308ve", {{0, 6, 1, "nai\u0308ve"}}},
        SearchCase{"NoMatchStartsInsideAFoldedLetter", "s", "\u00df", {}},
        SearchCase{"FullCaseFolding", "strasse", "Stra\u00dfe", {{0, 6, 1, "Stra\u00dfe"}}},
        SearchCase{"SurrogatePairsCountTwoUnits",
                   "x",
                   grinning + "x" + grinning + "X",
                   {{2, 1, 1, grinning + "x" + grinning + "X"}, {5, 1, 1, grinning + "x" + grinning + "X"}}},
        SearchCase{
            "SurrogatePairInQuery", grinning + "a", "a" + grinning + "A", {{1, 3, 1, "a" + grinning + "A"}}},
        SearchCase{"NoOverlaps", "aa", "aaaa", {{0, 2, 1, "aaaa"}, {2, 2, 1, "aaaa"}}},
        SearchCase{"NoOverlapsOddCount", "aa", "aaa", {{0, 2, 1, "aaa"}}},
        SearchCase{"QueryOfMarksAloneFindsNothing", "\u0301", cafeDecomposed, {}},
        SearchCase{"MatchAtStartIsLineOne", "a", "ab\ncd", {{0, 1, 1, "ab"}}},
        SearchCase{"FirstCharacterOfSecondLine", "c", "ab\ncd", {{3, 1, 2, "cd"}}},
        SearchCase{"ThirdLineAfterEmptyFirst", "x", "\nab\n  x y  \n", {{6, 1, 3, "x y"}}},
        SearchCase{"CarriageReturnLineFeedIsOneBreak", "x", "a\r\nb\r\nx", {{6, 1, 3, "x"}}},
        SearchCase{"OtherLineBreaks", "x", "a\rb\u2028c\u2029d\u0085x", {{8, 1, 5, "x"}}},
        SearchCase{"SameLineTwice",
                   "ab",
                   "x\n ab ab \ny ab",
                   {{3, 2, 2, "ab ab"}, {6, 2, 2, "ab ab"}, {12, 2, 3, "y ab"}}},
        SearchCase{"QueryLongerThanText", "abcdef", "abc", {}}),
    [](const testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

TEST(Search, HitsComeInOrderOfTextThenPosition)
{
    const QList<SearchHit> hits = Search::run("tea", {"no", "Tea tea", "", "green TEA"});
    QList<SearchHit> want = expected(1, {{0, 3, 1, "Tea tea"}, {4, 3, 1, "Tea tea"}});
    // Texts without a hit still take up a number, so the last one is tab 3.
    want += expected(3, {{6, 3, 1, "green TEA"}});
    EXPECT_EQ(hits, want);
}

// A slow, obviously right search over code points, to check the fast one's skipping
// on texts long enough to cross its eight-unit blocks.
QList<TextRange> referenceSearch(const QString &query, const QString &text)
{
    struct Point {
        qsizetype start;
        qsizetype size;
        QString folded;
    };
    auto fold = [](const QString &s) {
        // Decomposing first splits an accent from its letter so that it can be dropped below; the
        // second pass splits anything case folding left composed. A capital E with acute becomes E
        // plus mark, then e plus mark, then just e.
        const QString folded = s.normalized(QString::NormalizationForm_D)
                                   .toCaseFolded()
                                   .normalized(QString::NormalizationForm_D);
        QString kept;
        for (const char32_t c : folded.toUcs4()) {
            if (QChar::category(c) != QChar::Mark_NonSpacing)
                kept += QString::fromUcs4(&c, 1);
        }
        return kept;
    };
    QList<Point> points;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype size = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        points.append({i, size, fold(text.mid(i, size))});
        i += size;
    }
    const QString needle = fold(query.trimmed());
    QList<TextRange> ranges;
    for (qsizetype p = 0; p < points.size() && !needle.isEmpty();) {
        QString taken;
        qsizetype q = p;
        // Whole code points are taken until the needle's length is reached, so the last may
        // overshoot and the comparison fails; this keeps s from matching half of a folded pair. A
        // start on a mark takes nothing and fails as well.
        while (q < points.size() && taken.size() < needle.size() && !points[p].folded.isEmpty())
            taken += points[q++].folded;
        if (taken != needle) {
            ++p;
            continue;
        }
        // Marks after the last letter belong to the match. For cafe in "a cafe" plus accent and
        // "!", p is 2, q stops at 6 and moves on to 7, giving length 5.
        while (q < points.size() && points[q].folded.isEmpty())
            ++q;
        const qsizetype end = q < points.size() ? points[q].start : text.size();
        ranges.append({points[p].start, end - points[p].start});
        // Going on from q keeps ranges from overlapping: aa in aaa gives 0+2, and the single a
        // left is too short.
        p = q;
    }
    return ranges;
}

TEST(Search, AgreesWithAPlainSearchOverCodePoints)
{
    const QStringList pieces{"a",  "A", "b",      "c",  "\u00e9", "e\u0301", "\u0301", "\U0001F600",
                             "\n", " ", "\u00c9", "xy", "aa",     "e",       "\u00e0", "\r\n"};
    const QStringList queries{"a", "ab", "aa", "e", "ea", "\u00e9", "\U0001F600a", "a b", "xy a", "Ee"};
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = int(random() % 60);
        for (int i = 0; i < length; ++i)
            text += pieces[int(random() % pieces.size())];
        for (const QString &query : queries) {
            QList<TextRange> found;
            for (const SearchHit &hit : Search::run(query, {text}))
                found.append(hit.range);
            ASSERT_EQ(found, referenceSearch(query, text))
                << "query " << query.toStdString() << " in " << text.toStdString();
            const Search::Pattern pattern(query);
            ASSERT_EQ(pattern.ranges(text), found)
                << "query " << query.toStdString() << " in " << text.toStdString();
            ASSERT_EQ(pattern.countUtf8(text.toUtf8()), found.size())
                << "query " << query.toStdString() << " in " << text.toStdString();
        }
    }
}

TEST(Search, CountsInUtf8AsInTheDecodedText)
{
    // Bytes that decode to U+FFFD stand for nothing a query finds; what follows them is found.
    struct Case {
        const char *name;
        QByteArray utf8;
        const char *query;
    };
    const Case cases[] = {
        {"stray continuation byte", "\x80milk \xbfMILK", "milk"},
        {"cut-off sequence before a match", "caf\xc3milk", "milk"},
        {"cut-off sequence at the end", "milk caf\xc3", "milk"},
        {"overlong form", "\xc0\xafmilk", "milk"},
        {"four-byte letters",
         "\xf0\x9f\x98\x80"
         "a\xf0\x9f\x98\x80"
         "A",
         "\xf0\x9f\x98\x80"
         "a"},
        {"long runs past the sixteen-byte skip",
         QByteArray(40, 'x') +
             "Stra\xc3\x9f"
             "e" +
             QByteArray(40, 'y') + "STRASSE",
         "strasse"},
    };
    for (const Case &c : cases) {
        const QString decoded = QString::fromUtf8(c.utf8);
        const QString query = QString::fromUtf8(c.query);
        EXPECT_EQ(Search::Pattern(query).countUtf8(c.utf8), Search::run(query, {decoded}).size()) << c.name;
        EXPECT_GT(Search::Pattern(query).countUtf8(c.utf8), 0) << c.name;
    }
}

} // namespace
