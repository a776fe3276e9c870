#include "views/SlabView.h"

#include "views/UI.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(SlabView, RightDockedOutlineHasItsTabOnTheLeft)
{
    const QPainterPath path = SlabView::outline(QRectF(0, 0, 300, 600), Edge::right);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 300, 600));
    // The tab: 96 below the top, 56 long, in the 16-point strip.
    EXPECT_TRUE(path.contains(QPointF(8, 124)));
    // The tab reaches from y 96 to 152, so the probes at 90 and 158 fall just above and below it.
    EXPECT_TRUE(path.contains(QPointF(1, 124)));
    EXPECT_FALSE(path.contains(QPointF(8, 90)));
    EXPECT_FALSE(path.contains(QPointF(8, 158)));
    // The body with its rounded corners.
    EXPECT_TRUE(path.contains(QPointF(17, 300)));
    EXPECT_TRUE(path.contains(QPointF(299, 300)));
    // Inside the body's box, which starts at x 16, but cut off by the rounding.
    EXPECT_FALSE(path.contains(QPointF(17, 1)));
    EXPECT_FALSE(path.contains(QPointF(299, 599)));
    // The corners where the tab meets the body are sharp.
    EXPECT_TRUE(path.contains(QPointF(15.5, 96.5)));
    EXPECT_TRUE(path.contains(QPointF(15.5, 151.5)));
}

TEST(SlabView, LeftDockedOutlineMirrors)
{
    const QPainterPath path = SlabView::outline(QRectF(0, 0, 300, 600), Edge::left);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 300, 600));
    // The same probes reflected across the width of 300: 8 becomes 292, and 17 becomes 283.
    EXPECT_TRUE(path.contains(QPointF(292, 124)));
    EXPECT_FALSE(path.contains(QPointF(292, 90)));
    EXPECT_TRUE(path.contains(QPointF(1, 300)));
    EXPECT_FALSE(path.contains(QPointF(283, 1)));
}

TEST(SlabView, ShortSlabDropsTheTab)
{
    struct Case {
        double height;
        bool hasTab;
    };
    // 175 is the smallest height here that still carries a tab. At 174 the strip of 16 stays
    // empty, so the body keeps its place at x 16 with a width of 284.
    for (const Case c : {Case{174, false}, Case{175, true}, Case{100, false}}) {
        const QPainterPath path = SlabView::outline(QRectF(0, 0, 300, c.height), Edge::right);
        const QRectF expected = c.hasTab ? QRectF(0, 0, 300, c.height) : QRectF(16, 0, 284, c.height);
        EXPECT_EQ(path.boundingRect(), expected) << c.height;
    }
    // Too narrow a body for the tab.
    EXPECT_EQ(SlabView::outline(QRectF(0, 0, 44, 600), Edge::right).boundingRect(), QRectF(16, 0, 28, 600));
}

TEST(SlabView, OpaqueSlabShapesItsWindow)
{
    QWidget window;
    window.resize(300, 600);
    auto *slab = new SlabView(&window);
    slab->resize(300, 600);
    slab->setOpaque(true);
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_TRUE(window.mask().contains(QPoint(8, 124)));
    // In the strip but above the tab: this part does not belong to the window's shape.
    EXPECT_FALSE(window.mask().contains(QPoint(8, 50)));
    slab->setOpaque(false);
    // An empty mask means no mask, so the window is a full rectangle again.
    EXPECT_TRUE(window.mask().isEmpty());
}

// The slab is its outline filled, with its border stroked half a point inside. Repainting
// some pieces of it (a line of the sheet, a band across the tab, a corner, the bottom edge)
// paints those pieces exactly so, as does repainting it whole, whatever the edge and the
// translucency.
TEST(SlabView, RepaintsOfPiecesPaintTheOutlineAndBorderAsTheWholeSlab)
{
    for (const Edge edge : {Edge::right, Edge::left}) {
        for (const bool opaque : {true, false}) {
            for (const int ratio : {1, 2}) {
                SlabView slab;
                slab.resize(300, 600);
                slab.setEdge(edge);
                slab.setOpaque(opaque);
                slab.setSlabAlpha(0.5);
                const auto blank = [&slab, ratio] {
                    QImage image(slab.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    image.fill(Qt::transparent);
                    return image;
                };
                QImage expected = blank();
                {
                    QPainter painter(&expected);
                    painter.setRenderHint(QPainter::Antialiasing);
                    const QRectF bounds = slab.rect();
                    painter.fillPath(SlabView::outline(bounds, edge), slab.fillColor());
                    painter.setOpacity(opaque ? 1.0 : 0.5);
                    painter.strokePath(SlabView::outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), edge),
                                       QPen(UI::slabBorder().resolved(UI::appearance()), 1));
                }
                const QRegion pieces = QRegion(20, 300, 260, 17) + QRegion(0, 80, 300, 90) +
                                       QRegion(270, 0, 30, 30) + QRegion(10, 590, 280, 10);
                for (const QRegion &region : {pieces, QRegion(slab.rect())}) {
                    QImage painted = blank();
                    slab.render(&painted, QPoint(), region, QWidget::DrawChildren);
                    int differing = 0;
                    for (const QRect &r : region) {
                        for (int y = r.top() * ratio; y < (r.bottom() + 1) * ratio; ++y) {
                            for (int x = r.left() * ratio; x < (r.right() + 1) * ratio; ++x)
                                differing += painted.pixel(x, y) != expected.pixel(x, y);
                        }
                    }
                    EXPECT_EQ(differing, 0) << rawValue(edge).toStdString() << " " << opaque << " ×" << ratio
                                            << " " << region.rectCount();
                }
            }
        }
    }
}

} // namespace
