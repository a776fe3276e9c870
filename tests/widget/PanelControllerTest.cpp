#include "panel/PanelController.h"

#include "TextsRead.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/NotePanel.h"
#include "panel/PanelFrames.h"
#include "views/Access.h"
#include "views/PanelChrome.h"
#include "views/PanelRootView.h"
#include "views/ResizeGrip.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// Screen frames in Qt coordinates: a 1440x900 laptop with a 25-point top bar, and a
// 1920x1080 screen to its right.
const QRect laptop(0, 0, 1440, 900);
// Expected laptop frames start from this rectangle: with margins of 12 the panel's top is 25 + 12
// = 37 and its height 875 - 24 = 851.
const QRect laptopVisible(0, 25, 1440, 875);
const QRect external(1440, 0, 1920, 1080);

// Changes the settings in memory through the same validation step for each test and leaves the
// configuration file alone. Tests that need the file to hold a value call updateSettings instead.
void changeSettings(const std::function<void(Settings &)> &change)
{
    // Works on a copy, so listeners see one finished change even when the callback sets several
    // fields.
    Settings s = settings();
    change(s);
    setSettings(s.validated());
}

class PanelControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Settings::configPath());
        Settings s = Settings::defaults();
        s.animationDuration = 0;
        // The hot edge shares the pointer with the drop watch; its own tests are elsewhere.
        s.hotEdgeEnabled = false;
        setSettings(s);
        fake.screens.list = {FakeScreens::make(QStringLiteral("LAPTOP"), laptop, laptopVisible),
                             FakeScreens::make(QStringLiteral("EXTERNAL"), external)};
        fake.screens.pointer = QPoint(700, 400);
        controller = std::make_unique<PanelController>(fake.platform(), [this] { return now; });
        ASSERT_TRUE(textsRead(controller.get()));
    }

    void TearDown() override
    {
        // The controller goes first because it follows settings changes; restoring the defaults
        // while it lived would make it react during teardown.
        controller.reset();
        setSettings(Settings::defaults());
        QFile::remove(Settings::configPath());
    }

    NotePanel *panel() const { return controller->panel(); }
    // Enter and leave events go to this view, since that is where the tests deliver them, not to
    // the window itself.
    PanelRootView *root() const { return panel()->findChild<PanelRootView *>(); }

    // Delivers the leave event synchronously. It does not move fake.screens.pointer, which the
    // controller reads separately, so a test that cares about both must set both.
    void pointerLeaves()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(root(), &leave);
    }
    void pointerEnters()
    {
        // The local point is mapped to global coordinates from the panel's current position, so
        // the event agrees with wherever the panel stands. The fake pointer again stays where it
        // was.
        const QPointF inside(10, 10);
        QEnterEvent enter(inside, inside, panel()->mapToGlobal(inside));
        QApplication::sendEvent(root(), &enter);
    }
    // What the window does when another window takes the keyboard.
    void resignKey() { emit panel()->resignedKey(); }
    // Spins the event loop until the window is gone and returns false on timeout. That also lets a
    // test expect the panel to stay, at the cost of the whole wait.
    bool waitUntilHidden(int ms = 2000)
    {
        return QTest::qWaitFor([this] { return !panel()->isVisible(); }, ms);
    }

    // Declared before the controller, as is now, because members are destroyed in reverse order
    // and the controller uses both.
    FakePlatform fake;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    std::unique_ptr<PanelController> controller;
};

TEST(PanelFrames, ShownAndHiddenFrames)
{
    // hiddenX is enough for the hidden frame, because hiding keeps the y position and the size of
    // the shown frame.
    struct Case {
        const char *name;
        Edge edge;
        QRect visible, screen;
        double naturalHeight;
        QRect shown;
        // The hidden panel lies 4 points beyond the screen edge: 1440 + 4 = 1444 on the right, 0 -
        // 400 - 4 = -404 on the left.
        int hiddenX;
    };
    // Asks for all the room between the margins instead of a content height, as in 900 - 12 - 12 =
    // 876.
    const double full = PanelFrames::fullHeight;
    const Case cases[] = {
        {"right edge", Edge::right, QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900), full,
         QRect(1040, 12, 400, 876), 1444},
        {"left edge", Edge::left, QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900), full,
         QRect(0, 12, 400, 876), -404},
        {"right of a second screen", Edge::right, QRect(1440, 0, 1920, 1040), QRect(1440, 0, 1920, 1080),
         full, QRect(2960, 12, 400, 1016), 3364},
        {"left of a second screen", Edge::left, QRect(1440, 30, 1920, 1050), QRect(1440, 0, 1920, 1080), full,
         QRect(1440, 42, 400, 1026), 1036},
        {"small content takes the minimum", Edge::right, QRect(0, 0, 1440, 800), QRect(0, 0, 1440, 800),
         100 + 40 + 30 + 2, QRect(1040, 12, 400, 200), 1444},
        {"tall content stops at the bottom margin", Edge::right, QRect(0, 0, 1440, 800),
         QRect(0, 0, 1440, 800), 1000 + 40 + 30 + 2, QRect(1040, 12, 400, 776), 1444},
        {"content between the limits", Edge::right, QRect(0, 0, 1440, 800), QRect(0, 0, 1440, 800), 500,
         QRect(1040, 12, 400, 500), 1444},
        {"the room between the margins wins over the minimum", Edge::right, QRect(0, 0, 1440, 150),
         QRect(0, 0, 1440, 150), 10, QRect(1040, 12, 400, 126), 1444},
    };
    for (const auto &c : cases) {
        // The height is raised to at least 200 and then cut to the room between the margins, in
        // that order. A natural height of 172 gives 200, but on a screen 150 high the result is
        // 150 - 24 = 126.
        const QRect shown = PanelFrames::shownFrame(c.visible, c.edge, 400, 12, 12, c.naturalHeight);
        EXPECT_EQ(shown, c.shown) << c.name;
        // Takes the whole screen, not the visible part, so the panel clears the physical edge.
        const QRect hidden = PanelFrames::hiddenFrame(shown, c.screen, c.edge);
        EXPECT_EQ(hidden, QRect(QPoint(c.hiddenX, shown.y()), shown.size())) << c.name;
    }
}

TEST_F(PanelControllerTest, ShowPlacesThePanelOnTheScreenUnderThePointer)
{
    controller->show();
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(panel()->isVisible());
    // The right edge of the laptop gives x = 1440 - 400 = 1040; y and height come from the visible
    // area below the top bar.
    EXPECT_EQ(panel()->geometry(), QRect(1040, 37, 400, 851));

    controller->hide();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(panel()->isVisible());
    // The hidden window is left at its parked position, 1440 + 4, with the same y and size.
    EXPECT_EQ(panel()->geometry(), QRect(1444, 37, 400, 851));

    // Pointer and settings change while the panel is hidden, so the next show has to work out
    // screen, edge and width afresh.
    fake.screens.pointer = QPoint(2000, 500);
    changeSettings([](Settings &s) {
        s.edge = Edge::left;
        s.panelSize = 300;
    });
    controller->show();
    EXPECT_EQ(panel()->geometry(), QRect(1440, 12, 300, 1056));
}

TEST_F(PanelControllerTest, ScreenChoice)
{
    struct Case {
        const char *openOnScreen;
        QPoint pointer;
        // With a width of 400 docked right, the laptop gives 1440 - 400 = 1040 and the external
        // screen 1440 + 1920 - 400 = 2960.
        int expectedX; // the shown frame's x tells the screen apart
    };
    const Case cases[] = {
        {"mouse", QPoint(2000, 500), 2960},
        {"mouse", QPoint(700, 400), 1040},
        {"mouse", QPoint(-50, -50), 1040}, // in no screen: the main screen
        {"main", QPoint(2000, 500), 1040},
    };
    for (const auto &c : cases) {
        changeSettings([&](Settings &s) { s.openOnScreen = QString::fromLatin1(c.openOnScreen); });
        fake.screens.pointer = c.pointer;
        controller->show();
        EXPECT_EQ(panel()->x(), c.expectedX) << c.openOnScreen << " " << c.pointer.x();
        controller->hide();
    }
}

TEST_F(PanelControllerTest, LastUsedScreenFallsBackToMainWhenItsDisplayIsGone)
{
    changeSettings([](Settings &s) { s.openOnScreen = QStringLiteral("lastUsed"); });
    // Nothing remembered yet: the main screen, wherever the pointer is.
    fake.screens.pointer = QPoint(2000, 500);
    controller->show();
    EXPECT_EQ(panel()->x(), 1040);
    controller->hide();

    // Showing by pointer is what makes the external screen the remembered one; the pointer is
    // still at x = 2000.
    changeSettings([](Settings &s) { s.openOnScreen = QStringLiteral("mouse"); });
    controller->show();
    EXPECT_EQ(panel()->x(), 2960);
    controller->hide();

    changeSettings([](Settings &s) { s.openOnScreen = QStringLiteral("lastUsed"); });
    // Puts the pointer on the laptop, so that x = 2960 can come from the remembered screen alone.
    fake.screens.pointer = QPoint(700, 400);
    controller->show();
    EXPECT_EQ(panel()->x(), 2960) << "the remembered display";
    controller->hide();

    fake.screens.list.removeLast(); // unplugged
    // Editing the fake's list tells nobody; this call is what announces the new set of screens.
    fake.screens.changed();
    controller->show();
    EXPECT_EQ(panel()->x(), 1040);
}

TEST_F(PanelControllerTest, ToggleSwallowsTheClickThatTookTheFocus)
{
    controller->toggle();
    ASSERT_TRUE(controller->isShown());

    // The click on the tray icon takes the focus (the panel hides), then arrives as a toggle.
    resignKey();
    EXPECT_FALSE(controller->isShown());
    // 100 ms falls inside the grace and the 250 ms used further down falls outside it, so the two
    // steps bracket its length.
    now = now.addMSecs(100);
    controller->toggle();
    EXPECT_FALSE(controller->isShown()) << "swallowed within the grace";

    // The swallow is used up: the next click opens the panel.
    now = now.addMSecs(50);
    controller->toggle();
    EXPECT_TRUE(controller->isShown());

    controller->toggle();
    EXPECT_FALSE(controller->isShown()) << "a toggle hides a shown panel";

    // A fresh show and loss of focus start a new grace, independent of the one used up above.
    controller->show();
    resignKey();
    now = now.addMSecs(250);
    controller->toggle();
    EXPECT_TRUE(controller->isShown()) << "the grace is over";
}

TEST_F(PanelControllerTest, HotKeyIsNeverSwallowed)
{
    controller->show();
    resignKey();
    ASSERT_FALSE(controller->isShown());
    // The same 100 ms that swallows a tray toggle. A key press cannot have caused the loss of
    // focus the way a click does, so it has to open the panel at once.
    now = now.addMSecs(100);
    controller->toggleFromHotKey();
    EXPECT_TRUE(controller->isShown());
    controller->toggleFromHotKey();
    EXPECT_FALSE(controller->isShown());
}

TEST_F(PanelControllerTest, PinnedPanelStaysWhenItLosesTheFocus)
{
    controller->showPinned();
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(settings().pinned);
    varnel::WriteQueue::shared().settle();
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("\"pinned\" : true"));
    config.close();

    resignKey();
    EXPECT_TRUE(controller->isShown());

    controller->showPinned(); // pinned and shown: unpin, stay shown
    EXPECT_FALSE(settings().pinned);
    EXPECT_TRUE(controller->isShown());

    resignKey();
    EXPECT_FALSE(controller->isShown());

    controller->togglePin();
    EXPECT_TRUE(settings().pinned);
    controller->showPinned(); // pinned and hidden: show, stay pinned
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(settings().pinned);

    controller->toggle(); // a toggle still hides a pinned panel
    EXPECT_FALSE(controller->isShown());
}

TEST_F(PanelControllerTest, PinningWithAMalformedConfigurationPinsForThisRunOnly)
{
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("{ not json");
    config.close();

    controller->togglePin();
    EXPECT_TRUE(settings().pinned);
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // The bytes must be untouched: the pin takes effect in memory, and a file that cannot be
    // parsed is not overwritten with fresh settings.
    EXPECT_EQ(config.readAll(), QByteArray("{ not json"));
}

TEST_F(PanelControllerTest, PointerExitHidesAfterTheGraceUnlessThePointerReturns)
{
    changeSettings([](Settings &s) { s.hideOnPointerExit = true; });
    controller->show();
    pointerEnters();

    pointerLeaves();
    pointerEnters();
    // The wait has to outlast the exit grace; a shorter one would pass even if re-entering
    // cancelled nothing.
    QTest::qWait(700);
    EXPECT_TRUE(controller->isShown()) << "re-entering cancels the pending hide";

    pointerLeaves();
    EXPECT_TRUE(controller->isShown()) << "the grace runs first";
    // The fake clock stands still here, so the hide comes from a timer that needs the running
    // event loop.
    EXPECT_TRUE(waitUntilHidden());
    EXPECT_FALSE(controller->isShown());
}

TEST_F(PanelControllerTest, PointerExitLeavesAPinnedOrKeyPanelOpen)
{
    // Exit hiding is on, so the pin is the one thing that holds the panel open in this half.
    changeSettings([](Settings &s) {
        s.pinned = true;
        s.hideOnPointerExit = true;
    });
    controller->show();
    pointerLeaves();
    QTest::qWait(700);
    EXPECT_TRUE(controller->isShown()) << "pinned";

    changeSettings([](Settings &s) {
        s.pinned = false;
        s.hideOnPointerExit = false;
    });
    // Holding the keyboard is what keeps the panel open in this half. Without it, leaving would
    // close the panel even with exit hiding off, as the drag test shows.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    pointerLeaves();
    QTest::qWait(700);
    EXPECT_TRUE(controller->isShown()) << "the user is typing in it";
}

TEST_F(PanelControllerTest, DragOpenedPanelClosesWhenTheDragEndsElsewhere)
{
    // The argument marks the panel as opened by a drag, which starts the pointer watch that
    // reports the release.
    controller->show(true);
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(fake.pointer.isWatching());

    // The pointer is still at (700, 400), outside the panel, and no enter event has arrived, so
    // the release closes it and ends the watch.
    fake.pointer.release();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(fake.pointer.isWatching());

    // Released over the panel: it stays, also when the release overtakes the enter event.
    controller->show(true);
    // Inside the panel by position, as x = 1200 lies between 1040 and 1440, but without an enter
    // event. Position alone must be enough.
    fake.screens.pointer = QPoint(1200, 400);
    fake.pointer.release();
    EXPECT_TRUE(controller->isShown());
    controller->hide();
    controller->show(true);
    // The reverse case: the position says outside and the enter event says inside. Either one
    // keeps the panel open.
    fake.screens.pointer = QPoint(700, 400);
    pointerEnters();
    fake.pointer.release();
    EXPECT_TRUE(controller->isShown());

    // Not key, so leaving it closes it even with hideOnPointerExit off. (The offscreen
    // platform activates every window it shows; another window takes the focus while the panel
    // is pinned, so that losing it does not hide the panel here.)
    changeSettings([](Settings &s) { s.pinned = true; });
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Unpinned only after the other window has become active, so the loss of focus is already past
    // and the leave event alone can close the panel.
    changeSettings([](Settings &s) { s.pinned = false; });
    ASSERT_FALSE(panel()->isKey());
    pointerLeaves();
    EXPECT_TRUE(waitUntilHidden());
}

TEST_F(PanelControllerTest, EscapeHidesTheShownPanel)
{
    controller->show();
    // An ordinary key first, to show that it is Escape and not just any key press that hides the
    // panel.
    QTest::keyClick(panel(), Qt::Key_A);
    EXPECT_TRUE(controller->isShown());
    QTest::keyClick(panel(), Qt::Key_Escape);
    EXPECT_FALSE(controller->isShown());
}

TEST_F(PanelControllerTest, EscapeInAnotherWindowLeavesThePanel)
{
    // A menu opened from the tray while the panel is shown: its Escape closes the menu only.
    controller->show();
    QWidget menu;
    menu.show();
    // The event goes to the other window while the panel is shown, so a key handler that ignored
    // the target would hide the panel.
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_TRUE(controller->isShown());
}

TEST_F(PanelControllerTest, SlidesAndShowingDuringTheSlideOutKeepsTheWindow)
{
    changeSettings([](Settings &s) { s.animationDuration = 0.3; });
    controller->show();
    EXPECT_EQ(panel()->x(), 1444) << "starts beyond the screen edge";
    // Waits for the slide-in to arrive, so the hide that follows starts from the shown frame.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel()->x() == 1040; }, 3000));

    controller->hide();
    EXPECT_TRUE(panel()->isVisible()) << "on screen until the slide-out ends";
    controller->show();
    // Waits beyond the end of the cancelled slide-out. If its completion step still ran, it would
    // hide the window now.
    QTest::qWait(800);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->geometry(), QRect(1040, 37, 400, 851));

    controller->hide();
    EXPECT_TRUE(waitUntilHidden());
    EXPECT_EQ(panel()->x(), 1444);
}

TEST_F(PanelControllerTest, ReduceMotionPlacesThePanelAtOnce)
{
    // A long duration makes the test meaningful: without the reduce-motion preference, the
    // geometry on the next lines would still be that of a moving panel.
    changeSettings([](Settings &s) { s.animationDuration = 2; });
    fake.desktop.reduce = true;
    controller->show();
    EXPECT_EQ(panel()->geometry(), QRect(1040, 37, 400, 851));
    controller->hide();
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(PanelControllerTest, FollowsScreenAndSettingChangesWhileShown)
{
    controller->show();
    // No separate visible area is given, so the whole screen counts: x = 1280 - 400 = 880, y = 12
    // and height 800 - 24 = 776.
    fake.screens.list[0] = FakeScreens::make(QStringLiteral("LAPTOP"), QRect(0, 0, 1280, 800));
    fake.screens.changed();
    EXPECT_EQ(panel()->geometry(), QRect(880, 12, 400, 776));

    changeSettings([](Settings &s) {
        s.edge = Edge::left;
        s.marginStart = 40;
    });
    // The start margin applies at the top for a side-docked panel: y = 40 and height 800 - 40 - 12
    // = 748.
    EXPECT_EQ(panel()->geometry(), QRect(0, 40, 400, 748));

    // Retargeting with nothing changed must give the same frame, so the call can be repeated
    // freely.
    controller->retargetHeight();
    EXPECT_EQ(panel()->geometry(), QRect(0, 40, 400, 748));
}

TEST_F(PanelControllerTest, WithoutACompositorTheSlabShapesTheWindow)
{
    // The offscreen platform does not composite.
    ASSERT_FALSE(panel()->isTranslucent());
    controller->show();
    const QRegion shape = panel()->mask();
    // The outer bounds still span the window, so the shape is checked by points inside it: one on
    // the tab, and one above it in the same column, which must be cut away.
    EXPECT_EQ(shape.boundingRect(), QRect(QPoint(0, 0), panel()->size()));
    EXPECT_TRUE(shape.contains(QPoint(8, 124))) << "the grip's tab";
    EXPECT_FALSE(shape.contains(QPoint(8, 50)));
    EXPECT_TRUE(root()->mask().isEmpty()) << "only the window is shaped";
}

TEST_F(PanelControllerTest, TerminateRemovesTheMonitorsAndLeavesTheWindow)
{
    // Opened as by a drag, so that there is a pointer watch for terminate to remove.
    controller->show(true);
    controller->terminate();
    EXPECT_FALSE(fake.pointer.isWatching());
    EXPECT_TRUE(panel()->isVisible());
    QTest::keyClick(panel(), Qt::Key_Escape);
    EXPECT_TRUE(controller->isShown()) << "no key monitor after terminate";
}

// The width limit applies to the frame and not to the setting, so a wide value comes back into use
// on a larger screen.
TEST_F(PanelControllerTest, ThePanelIsNeverWiderThanItsScreenLessTheGripAndTheSettingStays)
{
    struct Case {
        const char *name;
        QRect screen;
        double panelSize;
        // The width is cut to the screen less 16, then docked right: 1920 - 16 = 1904 wide at x =
        // 16. From below it is raised to 280, so a setting of 120 gives x = 1440 - 280 = 1160.
        QRect shown;
    };
    const Case cases[] = {
        {"2000 on a 1920 screen", QRect(0, 0, 1920, 1080), 2000, QRect(16, 12, 1904, 1056)},
        {"kept from a bigger monitor, on 800x600", QRect(0, 0, 800, 600), 1000, QRect(16, 12, 784, 576)},
        {"narrower than the layout needs", QRect(0, 0, 1440, 900), 120, QRect(1160, 12, 280, 876)},
        {"fits", QRect(0, 0, 1440, 900), 400, QRect(1040, 12, 400, 876)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.screens.list = {FakeScreens::make(QStringLiteral("ONLY"), c.screen)};
        fake.screens.pointer = c.screen.center();
        // Announces the new screen before the setting changes, so the width is judged against the
        // screen of this case.
        fake.screens.changed();
        changeSettings([&](Settings &s) { s.panelSize = c.panelSize; });
        controller->show();
        EXPECT_EQ(panel()->geometry(), c.shown);
        EXPECT_EQ(settings().panelSize, c.panelSize) << "showing changes no setting";
        // Holds because SetUp removed the file and changeSettings works in memory, so a file here
        // could only come from showing the panel.
        EXPECT_FALSE(QFile::exists(Settings::configPath())) << "nor the file";
        controller->hide();
    }
}

TEST_F(PanelControllerTest, GripDragAcrossAMonitorBoundaryKeepsThePanelOnItsScreen)
{
    struct Case {
        const char *name;
        Edge edge;
        QPoint opensAt;   // the pointer when the panel opens
        int dragTo;       // where the grip is dragged, on the other monitor
        QRect duringDrag; // the panel while the pointer is there
        double stored;
    };
    const Case cases[] = {
        // Docked right on the external monitor, dragged far onto the laptop: the panel stays on
        // the external monitor, as wide as it can be there.
        {"right edge of the right monitor", Edge::right, QPoint(2000, 500), 200, QRect(1456, 12, 1904, 1056),
         1904},
        // Docked left on the laptop, dragged onto the external monitor.
        {"left edge of the left monitor", Edge::left, QPoint(700, 400), 3000, QRect(0, 37, 1424, 851), 1424},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the file as well: the release writes the width into what config.json holds.
        QFile::remove(Settings::configPath());
        ASSERT_TRUE(updateSettings([&](Settings &s) {
            s.edge = c.edge;
            s.panelSize = 400;
            s.animationDuration = 0;
        }));
        fake.screens.pointer = c.opensAt;
        controller->show();
        auto *grip = panel()->findChild<ResizeGrip *>();
        ASSERT_NE(grip, nullptr);
        const QPoint press(8, 28);
        const QPoint pressOnScreen = grip->mapToGlobal(press);
        QTest::mousePress(grip, Qt::LeftButton, {}, press);
        // The drag crosses the boundary in steps; the screen under the pointer changes on the way.
        for (const int x : {(pressOnScreen.x() + c.dragTo) / 2, c.dragTo}) {
            fake.screens.pointer = QPoint(x, pressOnScreen.y());
            QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(QPointF(fake.screens.pointer)),
                             QPointF(fake.screens.pointer), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grip, &move);
        }
        EXPECT_EQ(panel()->geometry(), c.duringDrag);
        const QPoint end = grip->mapFromGlobal(fake.screens.pointer);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, end);
        EXPECT_EQ(panel()->geometry(), c.duringDrag) << "the release places it on the same screen";
        EXPECT_EQ(settings().panelSize, c.stored);
        varnel::WriteQueue::shared().settle();
        EXPECT_EQ(Settings::load().settings.panelSize, c.stored) << "the drag stores what the screen shows";
        controller->hide();
    }
}

TEST_F(PanelControllerTest, ShowingDuringTheSlideOutTurnsRoundWhereThePanelIs)
{
    changeSettings([](Settings &s) { s.animationDuration = 0.6; });
    controller->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel()->x() == 1040; }, 3000));
    controller->hide();
    // Lets the panel travel well away from 1040 before turning round, so a restart from either end
    // would show as a jump.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel()->x() > 1100; }, 3000));
    const int turnedAt = panel()->x();
    ASSERT_LT(turnedAt, 1444) << "still on its way out";
    controller->show();
    EXPECT_LE(panel()->x(), turnedAt) << "no jump to the hidden frame";
    int farthest = panel()->x();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Samples the position on each poll and keeps the largest x, so a move outward is
            // caught even if the panel ends in the right place.
            farthest = std::max(farthest, panel()->x());
            return panel()->x() == 1040;
        },
        3000));
    EXPECT_LE(farthest, turnedAt) << "it only came back in";
    EXPECT_TRUE(panel()->isVisible());
}

// Any menu of the panel holds it open; letting go with the pointer outside runs the exit
// rule then, as if the pointer had just left.
TEST_F(PanelControllerTest, AnOpenMenuHoldsThePanelAndClosingItOutsideRunsTheExitRule)
{
    struct Case {
        const char *name;
        bool hideOnPointerExit;
        // (200, 400) is left of the panel and (1200, 400) is over it, as it covers x from 1040 to
        // 1440.
        QPoint pointerAtClose;
        bool hides;
    };
    const Case cases[] = {
        {"closed outside", true, QPoint(200, 400), true},
        {"closed over the panel", true, QPoint(1200, 400), false},
        {"closed outside, typing panel without exit hiding", false, QPoint(200, 400), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        changeSettings([&](Settings &s) { s.hideOnPointerExit = c.hideOnPointerExit; });
        controller->show();
        // The last case stays open because the panel has the keyboard, so being active is a
        // precondition and is asserted before the menu opens.
        QApplication::setActiveWindow(panel());
        ASSERT_TRUE(panel()->isKey());
        pointerEnters();
        auto *menu = new QMenu(root());
        menu->addAction(QStringLiteral("Copy as Markdown"));
        // popup returns at once, unlike exec, so the test can go on while the menu is open.
        menu->popup(panel()->mapToGlobal(QPoint(100, 100)));
        // The popup takes the pointer from the panel.
        pointerLeaves();
        fake.screens.pointer = QPoint(200, 400);
        // Outlasts the exit grace with the pointer outside, so the open menu is what holds the
        // panel in the cases with exit hiding on.
        QTest::qWait(700);
        EXPECT_TRUE(controller->isShown()) << "held while the menu is open";

        // Set before closing, because the controller reads the pointer's place when the menu lets
        // go; no new leave event is sent.
        fake.screens.pointer = c.pointerAtClose;
        menu->close();
        EXPECT_EQ(waitUntilHidden(1500), c.hides);
        EXPECT_EQ(controller->isShown(), !c.hides);
        // The menu's parent is the root view, which outlives this round, so without this each case
        // would leave its menu behind.
        delete menu;
        controller->hide();
        // Lets the event loop handle what closing and hiding have queued before the next case
        // shows the same window again.
        QTest::qWait(10);
    }
}

} // namespace
