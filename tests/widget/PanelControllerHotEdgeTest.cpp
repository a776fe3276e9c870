#include "TextsRead.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "panel/HotEdgeWatcher.h"
#include "panel/NotePanel.h"
#include "panel/PanelController.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// Edits a copy of the current settings, so what `change` leaves alone, such as the zero dwell from
// SetUp, keeps its value. The copy goes through `validated()` before it is stored.
void changeSettings(const std::function<void(Settings &)> &change)
{
    Settings s = settings();
    change(s);
    setSettings(s.validated());
}

// The controller on the fake platform's 1920x1080 screen, opening at once at the edge.
class PanelControllerHotEdgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Settings::configPath());
        Settings s = Settings::defaults();
        s.animationDuration = 0;
        s.hotEdgeDwell = 0;
        setSettings(s);
        controller = std::make_unique<PanelController>(fake.platform());
        ASSERT_TRUE(textsRead(controller.get()));
    }

    void TearDown() override
    {
        // The controller reacts to settings changes, so it goes before the defaults are put back.
        controller.reset();
        setSettings(Settings::defaults());
        QFile::remove(Settings::configPath());
    }

    void moveTo(QPoint point, bool leftDrag = false)
    {
        // The move carries no position of its own, so the new position has to be in place first.
        fake.screens.pointer = point;
        fake.pointer.move(leftDrag);
    }
    bool armed() const { return controller->hotEdge().isMonitorInstalled(); }

    FakePlatform fake;
    std::unique_ptr<PanelController> controller;
};

TEST_F(PanelControllerHotEdgeTest, WatchedOnlyWhileHiddenAndEnabled)
{
    EXPECT_TRUE(armed()) << "from the start";
    controller->show();
    EXPECT_FALSE(armed());
    EXPECT_FALSE(fake.pointer.isWatching());
    controller->hide();
    EXPECT_TRUE(armed());

    changeSettings([](Settings &s) { s.hotEdgeEnabled = false; });
    EXPECT_FALSE(armed());
    EXPECT_FALSE(fake.pointer.isWatching());
    controller->show();
    controller->hide();
    EXPECT_FALSE(armed());
    changeSettings([](Settings &s) { s.hotEdgeEnabled = true; });
    EXPECT_TRUE(armed());

    // A settings change while shown does not watch the edge under the panel.
    controller->show();
    changeSettings([](Settings &s) { s.hotEdgeThickness = 5; });
    EXPECT_FALSE(armed());
    controller->hide();

    // Going back to polling and coming back still counts as armed.
    moveTo({300, 540});
    EXPECT_EQ(controller->hotEdge().state(), HotEdgeWatcher::State::standby);
    EXPECT_TRUE(armed());

    controller->terminate();
    EXPECT_FALSE(armed());
    EXPECT_FALSE(fake.pointer.isWatching());
}

TEST_F(PanelControllerHotEdgeTest, TheEdgeOpensThePanelAndHidingWatchesAgain)
{
    moveTo({1919, 540});
    EXPECT_TRUE(controller->isShown());
    EXPECT_FALSE(armed());
    EXPECT_FALSE(fake.pointer.isWatching()) << "no drop watch for a panel opened by resting";
    EXPECT_TRUE(QTest::qWaitFor([this] { return controller->panel()->isVisible(); }, 1000));

    controller->hide();
    EXPECT_TRUE(armed());
    moveTo({1919, 500});
    EXPECT_TRUE(controller->isShown());
}

TEST_F(PanelControllerHotEdgeTest, ADragOpensThePanelForTheDrag)
{
    moveTo({1800, 540});
    moveTo({1919, 540}, true);
    EXPECT_FALSE(controller->isShown()) << "a window moved to the edge";

    fake.pointer.dragCount = 1;
    moveTo({1919, 541}, true);
    ASSERT_TRUE(controller->isShown());
    EXPECT_TRUE(fake.pointer.isWatching()) << "the drop watch listens for the release";

    // Released elsewhere: the panel closes and the edge is watched again.
    fake.screens.pointer = QPoint(300, 540);
    fake.pointer.release();
    EXPECT_FALSE(controller->isShown());
    EXPECT_TRUE(armed());
    // One watch is left, the edge's: the drop watch ended with the release.
    EXPECT_EQ(fake.pointer.watchers, 1);
}

TEST_F(PanelControllerHotEdgeTest, ScreenChangesMakeTheWatcherLookAtTheScreensAgain)
{
    moveTo({1919, 540});
    ASSERT_TRUE(controller->isShown());
    controller->hide();

    // A second screen on the right: the first screen's right edge is an inner edge now.
    fake.screens.list.append(FakeScreens::make(QStringLiteral("SECOND"), QRect(1920, 0, 1920, 1080)));
    fake.screens.changed();
    moveTo({1919, 540});
    EXPECT_FALSE(controller->isShown());
    // The second screen covers x = 1920 to 3839, so 3839 is its last column and the new outer
    // edge.
    moveTo({3839, 540});
    EXPECT_FALSE(controller->isShown()) << "only a poll sees the pointer after a far position";
    EXPECT_TRUE(QTest::qWaitFor([this] { return controller->isShown(); }, 1000));
}

} // namespace
