#include "views/DragHandle.h"
#include "views/FadingClipView.h"
#include "views/KeycapView.h"
#include "views/PointerButton.h"
#include "views/PointerPopUpButton.h"
#include "views/ResizeGrip.h"
#include "views/RuleView.h"
#include "views/SheetCanvas.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// Delivers the event straight to the widget and returns once it is handled, so nothing has to be
// on screen. The point is global and mapped back to the widget. The button is the left one for
// every type, while buttons says what is held during the event, which is why a release passes
// none.
void sendMouse(QWidget *target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A 200-point view without frame or scroll bars over a sheet 1,000 points tall.
SheetCanvas *putSheetIn(FadingClipView &view)
{
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(200, 200);
    auto *sheet = new SheetCanvas;
    sheet->setContentHeight(1000);
    view.setSheet(sheet);
    return sheet;
}

} // namespace

TEST(ResizeGrip, SizeGrowsAwayFromTheDockedEdge)
{
    struct Case {
        Edge edge;
        qreal dx;
        qreal expected;
    };
    const Case cases[] = {
        {Edge::left, 30, 330}, {Edge::right, 30, 270}, {Edge::left, -50, 250}, {Edge::right, -50, 350}};
    // Only the sideways distance counts; the points also differ by 60 in height, with no effect.
    // Docked right, a move of 30 to the right narrows the panel to 300 - 30 = 270, and one of 50
    // to the left widens it to 350.
    for (const auto &c : cases)
        EXPECT_EQ(ResizeGrip::size(c.edge, 300, {500, 200}, {500 + c.dx, 260}), c.expected)
            << rawValue(c.edge).toStdString() << " " << c.dx;
}

TEST(ResizeGrip, ReportsEveryMoveAndTheFinalWidth)
{
    // The 300 of this window is the width the drag starts from.
    QWidget window;
    window.resize(300, 600);
    auto *grip = new ResizeGrip(&window);
    grip->setGeometry(0, 96, 16, 56);
    grip->setEdge(Edge::left);
    QList<std::pair<qreal, bool>> reports;
    QObject::connect(grip, &ResizeGrip::resizeDragged, [&](qreal width, bool finished) {
        reports.append({width, finished});
    });

    // Kept in global points, so that each later position is a plain offset from the press.
    const QPointF start = grip->mapToGlobal(QPointF(8, 20));
    sendMouse(grip, QEvent::MouseMove, start + QPointF(10, 0), Qt::NoButton); // not dragging: ignored
    sendMouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_TRUE(grip->isDragging());
    sendMouse(grip, QEvent::MouseMove, start + QPointF(12, 5), Qt::LeftButton);
    sendMouse(grip, QEvent::MouseButtonRelease, start + QPointF(30, 5), Qt::NoButton);
    EXPECT_FALSE(grip->isDragging());
    // Both widths are measured from the press, not from the last report: 300 + 12 while moving,
    // then 300 + 30 at the release, which alone is marked as finished. The move before the press
    // left no entry.
    const QList<std::pair<qreal, bool>> expected{{312, false}, {330, true}};
    EXPECT_EQ(reports, expected);
}

TEST(DragHandle, InvisibleHandleLetsClicksThroughToTheTextBeneath)
{
    QWidget card;
    card.resize(200, 100);
    auto *text = new QLabel(QStringLiteral("text"), &card);
    text->setGeometry(0, 0, 200, 100);
    auto *handle = new DragHandle(&card);
    handle->move(10, 10);
    // Lies over both the label and the handle, so childAt() has to choose between them.
    const QPoint inside(20, 20);

    handle->setAlpha(0);
    // At alpha 0 the handle is passed over, and the label beneath is what a click would reach.
    EXPECT_EQ(card.childAt(inside), text);
    handle->setAlpha(1);
    EXPECT_EQ(card.childAt(inside), handle);
    EXPECT_EQ(handle->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(handle->toolTip(), QStringLiteral("Drag to reorder"));
}

TEST(DragHandle, ReportsTheDistanceMovedDownTheScreen)
{
    DragHandle handle;
    // One list for all three signals, so their order is checked along with the distances.
    QStringList events;
    QObject::connect(&handle, &DragHandle::dragBegan, [&] { events << "began"; });
    QObject::connect(&handle, &DragHandle::dragMoved,
                     [&](qreal d) { events << QStringLiteral("moved %1").arg(d); });
    QObject::connect(&handle, &DragHandle::dragEnded, [&] { events << "ended"; });
    const QPointF start = handle.mapToGlobal(QPointF(10, 10));
    sendMouse(&handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(&handle, QEvent::MouseMove, start + QPointF(0, 25), Qt::LeftButton);
    // Now 7 above the press. The report has to be -7, the distance from the start, and not -32
    // from the move before; the 3 points sideways are left out.
    sendMouse(&handle, QEvent::MouseMove, start + QPointF(3, -7), Qt::LeftButton);
    sendMouse(&handle, QEvent::MouseButtonRelease, start, Qt::NoButton);
    EXPECT_EQ(events, QStringList({"began", "moved 25", "moved -7", "ended"}));
}

TEST(FadingClipView, EachEdgeFadesOverTheHiddenContentBeyondItAtMost28)
{
    struct Case {
        qreal scrolled, document, height;
        FadingClipView::Fade expected;
    };
    // Each fade is as long as the content hidden past that edge, up to 28. Scrolled to 790, 1000 -
    // 200 - 790 = 10 points remain below, so the bottom fade is 10. Content shorter than the view
    // hides nothing, and both fades are 0.
    const Case cases[] = {
        {0, 1000, 200, {0, 28}},    {10, 1000, 200, {10, 28}}, {50, 1000, 200, {28, 28}},
        {790, 1000, 200, {28, 10}}, {800, 1000, 200, {28, 0}}, {0, 100, 200, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FadingClipView::fade(c.scrolled, c.document, c.height), c.expected) << c.scrolled;
}

TEST(FadingClipView, FollowsScrolling)
{
    FadingClipView view;
    putSheetIn(view);
    view.show();
    // Lets the pending show and layout events run, so the scroll range is in place before it is
    // used.
    QApplication::processEvents();
    EXPECT_EQ(view.currentFade(), (FadingClipView::Fade{0, 28}));
    view.verticalScrollBar()->setValue(10);
    EXPECT_EQ(view.currentFade(), (FadingClipView::Fade{10, 28}));
    // The end of the range leaves nothing below, so the bottom fade disappears.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.currentFade(), (FadingClipView::Fade{28, 0}));
}

TEST(FadingClipView, BringsTheFieldTheFocusMovesToIntoView)
{
    FadingClipView view;
    SheetCanvas *sheet = putSheetIn(view);
    QScrollBar *bar = view.verticalScrollBar();
    // The content is placed by how far it is scrolled, as the note sheet places its cards.
    auto *first = new QPushButton(sheet);
    auto *second = new QPushButton(sheet);
    constexpr int secondTop = 700;
    auto place = [&] {
        first->move(0, 10 - bar->value());
        second->move(0, secondTop - bar->value());
    };
    QObject::connect(bar, &QScrollBar::valueChanged, &view, place);
    place();
    view.show();
    QApplication::processEvents();
    first->setFocus();

    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_EQ(view.focusWidget(), second);
    // Below the viewport: it comes up to 50 points above the bottom.
    EXPECT_EQ(bar->value(), secondTop + second->height() + 50 - 200);
    EXPECT_EQ(second->mapTo(view.viewport(), QPoint()).y(), 200 - 50 - second->height());
    QTest::keyClick(second, Qt::Key_Backtab);
    ASSERT_EQ(view.focusWidget(), first);
    EXPECT_EQ(bar->value(), 0);
}

TEST(SmallViews, RulesKeycapsAndPointerButtons)
{
    // The first argument chooses the direction: true fixes the width at 1, false the height.
    RuleView vertical(true, Qt::red);
    RuleView horizontal(false, Qt::blue);
    EXPECT_EQ(vertical.minimumWidth(), 1);
    EXPECT_EQ(vertical.maximumWidth(), 1);
    EXPECT_EQ(horizontal.maximumHeight(), 1);

    KeycapView keycap(QStringLiteral("esc"));
    EXPECT_EQ(keycap.label()->text(), QStringLiteral("esc"));
    EXPECT_GE(keycap.sizeHint().width(), keycap.label()->sizeHint().width() + 10);

    PointerButton button;
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);

    // With true the button is a pull-down, which keeps its own title; with false it is a pop-up,
    // which takes over the title of the chosen item.
    PointerPopUpButton pullDown(true);
    pullDown.setText(QStringLiteral("Hidden"));
    PointerPopUpButton popUp(false);
    for (auto *b : {&pullDown, &popUp}) {
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        // Triggering the action stands for picking it, without opening the menu.
        b->itemMenu()->addAction(QStringLiteral("First"))->trigger();
    }
    EXPECT_EQ(pullDown.text(), QStringLiteral("Hidden"));
    EXPECT_EQ(popUp.text(), QStringLiteral("First"));
}
