#include "views/CardMetrics.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(CardMetrics, TheTextColumnIsInsetByTheGutterOnItsSide)
{
    const CardMetrics rail = CardMetrics::forStyle(ListStyle::rail);
    EXPECT_EQ(rail.leadingInset(), rail.gutter + rail.contentPad);
    EXPECT_EQ(rail.trailingInset(), rail.edgePad);
    const CardMetrics right = CardMetrics::forStyle(ListStyle::railRight);
    EXPECT_EQ(right.leadingInset(), right.edgePad);
    EXPECT_EQ(right.trailingInset(), right.gutter + right.contentPad);
    const CardMetrics airy = CardMetrics::forStyle(ListStyle::airy);
    EXPECT_EQ(airy.leadingInset(), airy.edgePad);
    EXPECT_EQ(airy.trailingInset(), airy.edgePad);
}

TEST(CardMetrics, LineLengthsCountCharactersAndMarkImageLines)
{
    EXPECT_EQ(CardMetrics::lineLengths(""), QList<quint16>{0});
    EXPECT_EQ(CardMetrics::lineLengths("ab\n\xc3\xa9\xc3\xa9\xc3\xa9\n  ![x](attachments/a.png) \n"),
              (QList<quint16>{2, 3, CardMetrics::imageLine, 0}));
    const QByteArray huge(100000, 'x');
    EXPECT_EQ(CardMetrics::lineLengths(huge), QList<quint16>{CardMetrics::imageLine - 1})
        << "a line longer than the count holds is as long as it goes";
}

TEST(CardMetrics, AnEstimateWrapsLinesAndCollapsesOnlyATallText)
{
    CardMetrics::Estimator estimate;
    estimate.row = 10;
    estimate.perRow = 20;
    estimate.collapsedText = 38;
    estimate.defaultText = 50;
    estimate.pads = 4;
    struct Case {
        QList<quint16> lines;
        bool collapsed;
        int height;
        bool hidden;
    };
    const Case cases[] = {
        {{5}, false, 4 + 50, false},                        // the default rows at least
        {{45, 0, 0}, false, 4 + 58, true},                  // 3 + 2 rows
        {{45, 0, 0}, true, 4 + 38, true},                   // collapsed to three rows
        {{5}, true, 4 + 50, false},                         // too short to collapse
        {{CardMetrics::imageLine, 1}, false, 4 + 50, true}, // an image is three rows
    };
    for (const Case &c : cases) {
        const CardMetrics::Estimate e = estimate(c.lines, c.collapsed);
        EXPECT_EQ(e.height, c.height) << c.lines.size() << " " << c.collapsed;
        EXPECT_EQ(e.hasHiddenText, c.hidden) << c.lines.size() << " " << c.collapsed;
    }
}

} // namespace
