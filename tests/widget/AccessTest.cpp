/*
 * Checks how resolved colours, durations and opacities react to the contrast, dark and reduced
 * motion flags of the desktop. The fixture plugs a fake desktop into Access for the length of one
 * test, so a test flips a field of it and asks again. No refresh call is needed between the two.
 */
#include "views/Access.h"

#include "fakes/FakeDesktopSettings.h"
#include "views/UI.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

class AccessTest : public ::testing::Test {
protected:
    void SetUp() override { Access::setDesktopSettings(&desktop); }
    // Access was given the address of a fixture member, so it has to let go before the fixture is
    // destroyed.
    void TearDown() override { Access::setDesktopSettings(nullptr); }

    FakeDesktopSettings desktop;
};

TEST_F(AccessTest, IncreaseContrastMovesDynamicAlphaHalfwayToOpaque)
{
    EXPECT_NEAR(UI::bodyText().resolved(Appearance::light).alphaF(), 0.80, 0.005);
    desktop.contrast = true;
    // Half of the missing opacity is added: 0.80 + (1 - 0.80) / 2 = 0.90. The dark 0.925 comes
    // from 0.85 in the same way.
    EXPECT_NEAR(UI::bodyText().resolved(Appearance::light).alphaF(), 0.90, 0.005);
    EXPECT_NEAR(UI::bodyText().resolved(Appearance::dark).alphaF(), 0.925, 0.005);
    EXPECT_EQ(UI::bodyText().resolved(Appearance::dark).rgb() & 0xffffff, 0xffffffu);
    EXPECT_EQ(UI::slabOpaque().resolved(Appearance::dark).alphaF(), 1.0);
}

TEST_F(AccessTest, FixedColoursIgnoreAppearanceAndContrast)
{
    const QColor plain = UI::findCurrent();
    desktop.contrast = true;
    desktop.dark = true;
    EXPECT_EQ(UI::findCurrent(), plain);
    EXPECT_NEAR(plain.alphaF(), 0.90, 0.005);
}

TEST_F(AccessTest, AppearanceFollowsTheDesktop)
{
    EXPECT_EQ(UI::appearance(), Appearance::light);
    desktop.dark = true;
    EXPECT_EQ(UI::appearance(), Appearance::dark);
    EXPECT_EQ(UI::primaryText().resolved(), UI::primaryText().resolved(Appearance::dark));
}

TEST_F(AccessTest, OnFillPicksTheReadableInk)
{
    struct Case {
        QColor fill;
        QColor ink;
    };
    const Case cases[] = {
        {QColor::fromRgbF(1, 1, 0), Qt::black},
        {QColor::fromRgbF(0, 0.48f, 1), Qt::white},
        {Qt::white, Qt::black},
        {Qt::black, Qt::white},
        {QColor(), Qt::white},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Access::onFill(c.fill), c.ink) << c.fill.name().toStdString();
}

TEST_F(AccessTest, ReduceMotionMakesDurationsInstant)
{
    EXPECT_DOUBLE_EQ(Access::duration(0.25), 0.25);
    desktop.reduce = true;
    EXPECT_DOUBLE_EQ(Access::duration(0.25), 0.0);
    // boosted takes the halfway step by itself, 0.8 to 0.9, although the contrast flag is off
    // here.
    EXPECT_DOUBLE_EQ(Access::boosted(0.8), 0.9);
    EXPECT_DOUBLE_EQ(Access::opacity(0.6), 0.6);
}

} // namespace
