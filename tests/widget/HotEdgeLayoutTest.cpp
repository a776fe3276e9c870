/*
 * Checks the geometry that decides where the pointer can trigger a hot edge, using two fixed
 * screens side by side and tables of boundary cases. A docked side is hot only when no other
 * screen adjoins it; build stores that as a flag per screen, and distanceToHotEdge reads the flags
 * from the built list. The strip and span checks take a bare frame instead. A layout object keeps
 * its built list until another edge is asked for or forget is called.
 */
#include "panel/HotEdgeLayout.h"

#include "fakes/FakeScreens.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

// A 1440x900 screen and a 1920x1080 one to its right, in Qt coordinates.
const QRectF leftScreen(0, 0, 1440, 900);
const QRectF rightScreen(1440, 0, 1920, 1080);

// Adjoining takes two conditions: the facing sides lie within 2 points of each other, gap or
// overlap, and the screens share some height. A screen starting at y 899 shares the last row of a
// frame that ends at 900 and counts; one starting at 900 only meets the corner and does not.
TEST(HotEdgeLayout, AdjoiningScreens)
{
    struct Case {
        const char *name;
        Edge edge;
        QRectF frame;
        QList<QRectF> others;
        bool adjoining;
    };
    // The list of others may hold the frame itself, which does not match because its opposite side
    // lies 1440 points away. On the left, a screen from -1922 with width 1920 ends at -2, a gap of
    // 2 that is still accepted.
    const Case cases[] = {
        {"left screen's right side meets the right screen",
         Edge::right,
         leftScreen,
         {leftScreen, rightScreen},
         true},
        {"right screen's right side faces open space",
         Edge::right,
         rightScreen,
         {leftScreen, rightScreen},
         false},
        {"right screen's left side meets the left screen",
         Edge::left,
         rightScreen,
         {leftScreen, rightScreen},
         true},
        {"left screen's left side faces open space",
         Edge::left,
         leftScreen,
         {leftScreen, rightScreen},
         false},
        {"a screen above touches only along a horizontal line",
         Edge::right,
         leftScreen,
         {leftScreen, QRectF(0, -900, 1440, 900)},
         false},
        {"a screen above, docked left", Edge::left, leftScreen, {QRectF(0, -900, 1440, 900)}, false},
        {"2 points of gap is touching", Edge::right, leftScreen, {QRectF(1442, 0, 1920, 1080)}, true},
        {"2.5 points of gap is not", Edge::right, leftScreen, {QRectF(1442.5, 0, 1920, 1080)}, false},
        {"2 points of overlap is touching", Edge::right, leftScreen, {QRectF(1438, 0, 1920, 1080)}, true},
        {"2 points of gap on the left", Edge::left, leftScreen, {QRectF(-1922, 0, 1920, 1080)}, true},
        {"2.5 points of gap on the left", Edge::left, leftScreen, {QRectF(-1922.5, 0, 1920, 1080)}, false},
        {"meeting at the lower corner only", Edge::right, leftScreen, {QRectF(1440, 900, 1920, 1080)}, false},
        {"meeting at the upper corner only",
         Edge::right,
         leftScreen,
         {QRectF(1440, -1080, 1920, 1080)},
         false},
        {"sharing one row is enough", Edge::right, leftScreen, {QRectF(1440, 899, 1920, 1080)}, true},
        {"a mirror of the same frame", Edge::right, leftScreen, {leftScreen}, false},
        {"a mirror of the same frame, docked left", Edge::left, leftScreen, {leftScreen}, false},
        {"the other side does not matter", Edge::left, leftScreen, {rightScreen}, false},
        {"no other screens", Edge::right, leftScreen, {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotEdgeLayout::hasAdjoining(c.edge, c.frame, c.others), c.adjoining) << c.name;
}

TEST(HotEdgeLayout, SpanZones)
{
    // The upper and lower eighths of a 900-point screen are 112.5 points deep.
    const QRectF screen(0, 0, 1440, 900);
    const QRectF lower(1440, 100, 1920, 800); // a screen not at the origin: bands of 100
    struct Case {
        const char *span;
        QRectF frame;
        double y;
        bool hot;
    };
    // The top band has no upper limit, so y 50, above the lower frame, still counts. That frame's
    // bands end at 100 + 100 = 200 and begin at 900 - 100 = 800, both limits included. A span that
    // is not a known name, such as middle or the capitalised Top, makes the whole edge hot.
    const Case cases[] = {
        {"top", screen, 0, true},      {"top", screen, 112.5, true},    {"top", screen, 113, false},
        {"top", screen, 899, false},   {"bottom", screen, 787.5, true}, {"bottom", screen, 787, false},
        {"bottom", screen, 899, true}, {"bottom", screen, 0, false},    {"ends", screen, 112.5, true},
        {"ends", screen, 787.5, true}, {"ends", screen, 450, false},    {"ends", screen, 113, false},
        {"full", screen, 0, true},     {"full", screen, 450, true},     {"full", screen, 899, true},
        {"middle", screen, 450, true}, {"Top", screen, 450, true},      {"", screen, 450, true},
        {"top", lower, 200, true},     {"top", lower, 201, false},      {"top", lower, 50, true},
        {"bottom", lower, 800, true},  {"bottom", lower, 799, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotEdgeLayout::inHotEdgeSpan(QString::fromUtf8(c.span), c.y, c.frame), c.hot)
            << c.span << " y=" << c.y << " on a frame from " << c.frame.top() << " to " << c.frame.bottom();
}

TEST(HotEdgeLayout, StripAndDistance)
{
    struct StripCase {
        Edge edge;
        double x;
        double thickness;
        bool inside;
    };
    // The strip is measured inward from the docked side and includes its inner limit: on the
    // right, 1440 - 2 = 1438 is inside and 1437.9 is not.
    const StripCase strips[] = {
        {Edge::right, 1438, 2, true},  {Edge::right, 1437.9, 2, false}, {Edge::right, 1439, 2, true},
        {Edge::left, 2, 2, true},      {Edge::left, 2.1, 2, false},     {Edge::left, 0, 2, true},
        {Edge::right, 1430, 10, true}, {Edge::right, 1429, 10, false},
    };
    for (const StripCase &c : strips)
        EXPECT_EQ(HotEdgeLayout::inStrip(c.edge, leftScreen, QPointF(c.x, 450), c.thickness), c.inside)
            << rawValue(c.edge).toStdString() << " x=" << c.x << " thickness " << c.thickness;

    // The same two screens get opposite flags for the two edges, because the side they share at x
    // 1440 is hot for neither.
    const QList<HotEdgeScreen> right = HotEdgeLayout::build(Edge::right, {leftScreen, rightScreen});
    const QList<HotEdgeScreen> left = HotEdgeLayout::build(Edge::left, {leftScreen, rightScreen});
    EXPECT_EQ(right, (QList<HotEdgeScreen>{{leftScreen, false}, {rightScreen, true}}));
    EXPECT_EQ(left, (QList<HotEdgeScreen>{{leftScreen, true}, {rightScreen, false}}));

    struct DistanceCase {
        const char *name;
        const QList<HotEdgeScreen> &layout;
        Edge edge;
        QPointF point;
        std::optional<double> distance;
    };
    // The distance runs from the point to the docked side of the screen that contains it, so x
    // 3000 gives 3360 - 3000 = 360. A screen holds its left side but not its right one: x 1440
    // belongs to the right screen and x 3360 to none. No value means either no screen under the
    // point or a docked side there that is not hot.
    const DistanceCase distances[] = {
        {"on the hot screen", right, Edge::right, {3000, 500}, 360},
        {"rightmost pixel", right, Edge::right, {3359, 500}, 1},
        {"inner side is not hot", right, Edge::right, {1439, 450}, std::nullopt},
        {"the screens' shared side belongs to the right one", right, Edge::right, {1440, 450}, 1920},
        {"in the gap below the smaller screen", right, Edge::right, {100, 950}, std::nullopt},
        {"past the last screen", right, Edge::right, {3360, 500}, std::nullopt},
        {"docked left", left, Edge::left, {100, 450}, 100},
        {"docked left, leftmost pixel", left, Edge::left, {0, 450}, 0},
        {"docked left, inner side", left, Edge::left, {1500, 450}, std::nullopt},
    };
    for (const DistanceCase &c : distances)
        EXPECT_EQ(HotEdgeLayout::distanceToHotEdge(c.layout, c.edge, c.point), c.distance) << c.name;
}

TEST(HotEdgeLayout, CachedPerScreenConfigurationAndEdge)
{
    FakeScreens screens;
    screens.list = {FakeScreens::make(QStringLiteral("A"), leftScreen.toRect()),
                    FakeScreens::make(QStringLiteral("B"), rightScreen.toRect())};
    HotEdgeLayout layout;
    EXPECT_FALSE(layout.isCached());
    EXPECT_EQ(layout.screens(Edge::right, screens).size(), 2);
    EXPECT_TRUE(layout.isCached());

    // Until told, the layout does not look at the screens again.
    screens.list.removeLast();
    EXPECT_EQ(layout.screens(Edge::right, screens).size(), 2);
    // Another edge builds it again, from the screens as they are now.
    EXPECT_EQ(layout.screens(Edge::left, screens), (QList<HotEdgeScreen>{{leftScreen, true}}));
    // Asking for the same edge returns the cached single screen although the list holds two again;
    // the added one shows up after forget.
    screens.list.append(FakeScreens::make(QStringLiteral("B"), rightScreen.toRect()));
    EXPECT_EQ(layout.screens(Edge::left, screens).size(), 1);
    layout.forget();
    EXPECT_FALSE(layout.isCached());
    EXPECT_EQ(layout.screens(Edge::left, screens),
              (QList<HotEdgeScreen>{{leftScreen, true}, {rightScreen, false}}));
}

} // namespace
