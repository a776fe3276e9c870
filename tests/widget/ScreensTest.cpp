/*
 * Two kinds of screen list are checked here. A fake list with made-up geometry tests the lookup by
 * pointer position, and the real Qt list is compared with what QGuiApplication reports. The
 * display number is derived from the screen's name alone, so the tests call its hash directly and
 * then expect the same number on the main screen.
 */
#include "fakes/FakeScreens.h"
#include "platform/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(Screens, ThePointerPicksTheFirstScreenThatHoldsIt)
{
    FakeScreens screens;
    screens.list = {FakeScreens::make(QStringLiteral("left"), QRect(0, 0, 1440, 900)),
                    FakeScreens::make(QStringLiteral("right"), QRect(1440, 0, 1920, 1080))};
    struct Case {
        QPoint pointer;
        std::optional<QString> expected;
    };
    // A QRect holds its left and top edge but not the point at x plus width. The left screen
    // covers x from 0 to 1439, so 1440 already belongs to the right one, and 1440 + 1920 = 3360 is
    // the first column past both.
    const Case cases[] = {
        {{0, 0}, QStringLiteral("left")},
        {{1439, 899}, QStringLiteral("left")},
        {{1440, 0}, QStringLiteral("right")},
        {{1439, 950}, std::nullopt}, // below the shorter screen: in no screen
        {{3360, 10}, std::nullopt},
    };
    for (const Case &c : cases) {
        screens.pointer = c.pointer;
        const auto screen = screens.screenUnderPointer();
        EXPECT_EQ(screen ? std::optional(screen->name) : std::nullopt, c.expected)
            << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST(Screens, DisplayNumbersAreStableHashesOfTheName)
{
    EXPECT_EQ(Screens::displayIDForName(QStringLiteral("HDMI-1")),
              Screens::displayIDForName(QStringLiteral("HDMI-1")));
    EXPECT_NE(Screens::displayIDForName(QStringLiteral("HDMI-1")),
              Screens::displayIDForName(QStringLiteral("HDMI-2")));
    EXPECT_EQ(Screens::displayIDForName(QString()), 2166136261u)
        << "FNV-1a offset basis: no per-process seed";
}

TEST(Screens, QtScreensDescribeEveryQScreen)
{
    QtScreens screens;
    const auto list = screens.screens();
    ASSERT_EQ(list.size(), QGuiApplication::screens().size());
    ASSERT_TRUE(screens.mainScreen());
    const QScreen *primary = QGuiApplication::primaryScreen();
    EXPECT_EQ(screens.mainScreen()->frame, primary->geometry());
    EXPECT_EQ(screens.mainScreen()->visibleFrame, primary->availableGeometry());
    // The offscreen platform's screen has no name, and so no display number.
    const std::optional<quint32> expected =
        primary->name().isEmpty() ? std::nullopt : std::optional(Screens::displayIDForName(primary->name()));
    EXPECT_EQ(screens.mainScreen()->displayID, expected);
}

} // namespace
