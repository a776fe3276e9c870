#include "panel/HotEdgeWatcher.h"

#include "ManualTimers.h"
#include "fakes/FakeGlobalPointer.h"
#include "fakes/FakeScreens.h"
#include "model/Settings.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;
using namespace std::chrono_literals;
using State = HotEdgeWatcher::State;

namespace {

void changeSettings(const std::function<void(Settings &)> &change)
{
    Settings s = settings();
    change(s);
    setSettings(s.validated());
}

// One 1920x1080 screen, docked right, the watcher armed on fake timers. Every request to
// open is recorded with its forDrag.
class HotEdgeWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Settings::configPath());
        setSettings(Settings::defaults());
        screens.list = {FakeScreens::make(QStringLiteral("ONE"), QRect(0, 0, 1920, 1080))};
        screens.pointer = QPoint(960, 540);
        watcher = std::make_unique<HotEdgeWatcher>(&screens, &pointer, timers.factory());
        QObject::connect(watcher.get(), &HotEdgeWatcher::openRequested,
                         [this](bool forDrag) { opens.push_back(forDrag); });
        watcher->rearm();
    }

    void TearDown() override
    {
        watcher.reset();
        setSettings(Settings::defaults());
    }

    // The pointer moves to `point`; the movement reaches the watcher only while it listens.
    void moveTo(QPoint point, bool leftDrag = false)
    {
        screens.pointer = point;
        pointer.move(leftDrag);
    }
    // Where a poll, when one is pending, finds the pointer.
    void restAt(QPoint point) { screens.pointer = point; }

    ManualTimers::Timer *pendingTimer() const
    {
        const QList<ManualTimers::Timer *> pending = timers.pending();
        return pending.size() == 1 ? pending.first() : nullptr;
    }

    FakeScreens screens;
    FakeGlobalPointer pointer;
    ManualTimers timers;
    std::unique_ptr<HotEdgeWatcher> watcher;
    std::vector<bool> opens;
};

TEST_F(HotEdgeWatcherTest, ArmedItListensAndNothingElse)
{
    EXPECT_EQ(watcher->state(), State::watching);
    EXPECT_TRUE(watcher->isMonitorInstalled());
    EXPECT_TRUE(pointer.isWatching());
    EXPECT_TRUE(timers.pending().isEmpty());

    watcher->rearm();
    EXPECT_EQ(pointer.watchers, 1) << "arming twice listens once";
    watcher->disarm();
    EXPECT_EQ(watcher->state(), State::off);
    EXPECT_FALSE(watcher->isMonitorInstalled());
    EXPECT_FALSE(pointer.isWatching());

    changeSettings([](Settings &s) { s.hotEdgeEnabled = false; });
    watcher->rearm();
    EXPECT_EQ(watcher->state(), State::off);
    EXPECT_FALSE(pointer.isWatching());
}

TEST_F(HotEdgeWatcherTest, RefusedMonitorLeavesTheHotEdgeOff)
{
    watcher->disarm();
    pointer.available = false;
    watcher->rearm();
    EXPECT_EQ(watcher->state(), State::off);
    EXPECT_FALSE(watcher->isMonitorInstalled());
    EXPECT_TRUE(timers.pending().isEmpty());

    pointer.available = true;
    watcher->rearm();
    EXPECT_EQ(watcher->state(), State::watching);
}

TEST_F(HotEdgeWatcherTest, NoDwellOpensOnTheFirstEventInTheZone)
{
    changeSettings([](Settings &s) { s.hotEdgeDwell = 0; });
    moveTo({1900, 540});
    EXPECT_TRUE(opens.empty()) << "near, but not in the 2-point strip";
    moveTo({1918, 540});
    EXPECT_EQ(opens, std::vector<bool>{false});
    EXPECT_TRUE(timers.pending().isEmpty());
}

TEST_F(HotEdgeWatcherTest, DwellOpensOnlyWhenThePointerStays)
{
    // hotEdgeDwell is 0.15 s by default.
    moveTo({1919, 540});
    EXPECT_EQ(watcher->state(), State::dwelling);
    timers.advance(100ms);
    moveTo({1918, 700});
    EXPECT_EQ(watcher->state(), State::dwelling) << "moving inside the zone";
    timers.advance(49ms);
    EXPECT_TRUE(opens.empty()) << "before the dwell is over";
    timers.advance(1ms);
    EXPECT_EQ(opens, std::vector<bool>{false}) << "0.15 s after entering, without a further movement";

    // Leaving the strip before the end cancels the dwell; coming back starts it anew.
    opens.clear();
    moveTo({1919, 540});
    timers.advance(140ms);
    moveTo({1910, 540});
    EXPECT_EQ(watcher->state(), State::watching);
    timers.advance(1s);
    EXPECT_TRUE(opens.empty());
    moveTo({1919, 540});
    timers.advance(140ms);
    EXPECT_TRUE(opens.empty());
    timers.advance(10ms);
    EXPECT_EQ(opens.size(), 1u);

    // Going far away cancels it too.
    opens.clear();
    moveTo({1919, 540});
    moveTo({300, 540});
    EXPECT_EQ(watcher->state(), State::standby);
    timers.advance(1s);
    EXPECT_TRUE(opens.empty());

    // Disarming (the panel is shown by other means) cancels it.
    moveTo({1919, 540});
    EXPECT_EQ(watcher->state(), State::dwelling);
    watcher->disarm();
    timers.advance(1s);
    EXPECT_TRUE(opens.empty());
}

TEST_F(HotEdgeWatcherTest, OnlyTheSpanOfTheEdgeIsHot)
{
    changeSettings([](Settings &s) {
        s.hotEdgeDwell = 0;
        s.hotEdgeSpan = QStringLiteral("top");
    });
    moveTo({1919, 540});
    moveTo({1919, 136});
    EXPECT_TRUE(opens.empty());
    moveTo({1919, 135});
    EXPECT_EQ(opens.size(), 1u);
}

TEST_F(HotEdgeWatcherTest, StandbyPollsLessOftenFartherAway)
{
    // A 2560-point screen leaves room for a pointer 2000 points from the edge; a second
    // screen below it with a gap between them.
    screens.list = {FakeScreens::make(QStringLiteral("WIDE"), QRect(0, 0, 2560, 1440)),
                    FakeScreens::make(QStringLiteral("BELOW"), QRect(0, 1500, 1920, 1080))};
    watcher->forgetLayout();
    struct Case {
        const char *name;
        QPoint point;
        std::chrono::milliseconds interval;
    };
    const Case cases[] = {
        {"on no screen", {100, 1470}, 283ms},    {"151 points away", {2409, 500}, 80ms},
        {"300 points away", {2260, 500}, 80ms},  {"390 points away", {2170, 500}, 80ms},
        {"600 points away", {1960, 500}, 150ms}, {"1140 points away", {1420, 500}, 330ms},
        {"2000 points away", {560, 500}, 330ms},
    };
    for (const Case &c : cases) {
        watcher->rearm();
        moveTo(c.point);
        EXPECT_EQ(watcher->state(), State::standby) << c.name;
        EXPECT_FALSE(pointer.isWatching()) << c.name << ": polling instead of listening";
        EXPECT_TRUE(watcher->isMonitorInstalled()) << c.name;
        ManualTimers::Timer *poll = pendingTimer();
        ASSERT_NE(poll, nullptr) << c.name;
        EXPECT_EQ(poll->interval(), c.interval) << c.name;
        EXPECT_EQ(poll->tolerance(), c.interval / 2) << c.name;
    }

    using Seconds = std::chrono::duration<double>;
    EXPECT_DOUBLE_EQ(HotEdgeWatcher::standbyInterval(std::nullopt).count(), 17.0 / 60);
    EXPECT_EQ(HotEdgeWatcher::standbyInterval(150), Seconds(0.08));
    EXPECT_EQ(HotEdgeWatcher::standbyInterval(300), Seconds(0.08));
    EXPECT_EQ(HotEdgeWatcher::standbyInterval(600), Seconds(0.15));
    EXPECT_EQ(HotEdgeWatcher::standbyInterval(2000), Seconds(0.33));
}

TEST_F(HotEdgeWatcherTest, APointerAtRestFarAwayCostsNothing)
{
    moveTo({300, 540});
    ASSERT_EQ(watcher->state(), State::standby);

    // Still moving: the next poll follows it and keeps polling, faster as it comes closer.
    restAt({1020, 540});
    timers.advance(330ms);
    EXPECT_EQ(watcher->state(), State::standby);
    ASSERT_NE(pendingTimer(), nullptr);
    EXPECT_EQ(pendingTimer()->interval(), 250ms);

    // Where the previous poll left it: polling stops, and listening waits for a movement.
    timers.advance(250ms);
    EXPECT_TRUE(timers.pending().isEmpty());
    EXPECT_EQ(watcher->state(), State::watching);
    EXPECT_TRUE(pointer.isWatching());
    EXPECT_TRUE(watcher->isMonitorInstalled());

    timers.advance(60s);
    EXPECT_TRUE(timers.pending().isEmpty()) << "no wake-ups while the pointer rests";
    moveTo({1030, 540});
    EXPECT_EQ(watcher->state(), State::standby) << "the next movement goes back to polling";
}

TEST_F(HotEdgeWatcherTest, APollThatFindsThePointerNearWatchesAndLooksAtTheStrip)
{
    changeSettings([](Settings &s) { s.hotEdgeDwell = 0; });
    moveTo({300, 540});
    restAt({1919, 540}); // jumped to the edge between two polls, and rests there
    timers.advance(330ms);
    EXPECT_EQ(opens, std::vector<bool>{false}) << "opens without a further movement";
    EXPECT_TRUE(pointer.isWatching());
    EXPECT_TRUE(timers.pending().isEmpty());

    opens.clear();
    moveTo({300, 540});
    restAt({1800, 540}); // near, outside the strip
    timers.advance(330ms);
    EXPECT_TRUE(opens.empty());
    EXPECT_EQ(watcher->state(), State::watching);
}

TEST_F(HotEdgeWatcherTest, ADragOpensOnlyWhenItCarriesSomethingNew)
{
    changeSettings([](Settings &s) { s.hotEdgeDwell = 0; });
    moveTo({1800, 540});

    // A window being moved: the drag counter has not moved since the last plain movement.
    moveTo({1919, 540}, true);
    EXPECT_TRUE(opens.empty());

    // Files dragged from elsewhere: the counter moved.
    pointer.dragCount = 1;
    moveTo({1919, 541}, true);
    EXPECT_EQ(opens, std::vector<bool>{true});

    // A plain movement takes the new count as the idle one: the next window drag is a window
    // drag again.
    opens.clear();
    moveTo({1800, 540});
    moveTo({1919, 540}, true);
    EXPECT_TRUE(opens.empty());

    // The dwell keeps the forDrag of its start.
    changeSettings([](Settings &s) { s.hotEdgeDwell = 0.15; });
    pointer.dragCount = 2;
    moveTo({1919, 540}, true);
    timers.advance(150ms);
    EXPECT_EQ(opens, std::vector<bool>{true});
}

TEST_F(HotEdgeWatcherTest, ADragStartedFarAwayIsRecognisedByThePoll)
{
    changeSettings([](Settings &s) { s.hotEdgeDwell = 0; });
    moveTo({300, 540});

    // A poll with the button up takes the idle count; the button goes down and a drag
    // starts before the next poll, which finds the pointer at the edge.
    restAt({600, 540});
    timers.advance(330ms);
    pointer.leftDown = true;
    pointer.dragCount = 5;
    restAt({1919, 540});
    timers.advance(330ms);
    EXPECT_EQ(opens, std::vector<bool>{true});

    // The same with nothing dragged: a window moved to the edge.
    opens.clear();
    pointer.leftDown = false;
    moveTo({300, 540});
    restAt({600, 540});
    timers.advance(330ms);
    pointer.leftDown = true;
    restAt({1919, 540});
    timers.advance(330ms);
    EXPECT_TRUE(opens.empty());
}

TEST_F(HotEdgeWatcherTest, OnlyEdgesFacingOpenSpaceAreHot)
{
    // Two screens side by side: only the outer sides open the panel.
    changeSettings([](Settings &s) { s.hotEdgeDwell = 0; });
    screens.list = {FakeScreens::make(QStringLiteral("L"), QRect(0, 0, 1440, 900)),
                    FakeScreens::make(QStringLiteral("R"), QRect(1440, 0, 1920, 1080))};
    watcher->forgetLayout();
    moveTo({1439, 450});
    EXPECT_TRUE(opens.empty());
    EXPECT_EQ(watcher->state(), State::standby) << "an edge that is not hot is far away";
    EXPECT_EQ(pendingTimer()->interval(), 283ms);
    restAt({3359, 500});
    timers.advance(300ms);
    EXPECT_EQ(opens.size(), 1u);

    // Docked left, the layout is worked out again for the left sides.
    opens.clear();
    changeSettings([](Settings &s) { s.edge = Edge::left; });
    watcher->rearm();
    moveTo({1440, 500});
    EXPECT_TRUE(opens.empty()) << "the right screen's left side meets the left screen";
    restAt({0, 450});
    timers.advance(300ms);
    EXPECT_EQ(opens.size(), 1u);

    // Until told that the screens changed, the watcher keeps the layout it worked out.
    opens.clear();
    screens.list = {FakeScreens::make(QStringLiteral("R"), QRect(1440, 0, 1920, 1080))};
    moveTo({1440, 500});
    EXPECT_TRUE(opens.empty());
    watcher->forgetLayout();
    timers.advance(300ms);
    EXPECT_EQ(opens.size(), 1u) << "the right screen alone faces open space on both sides";
}

} // namespace
