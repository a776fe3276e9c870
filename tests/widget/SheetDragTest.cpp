#include "SheetOnFolder.h"

// Reordering notes by dragging a card, and the auto-scroll near the edges.
namespace {

TEST_F(SheetDragTest, DraggingACardBelowItsNeighbourWritesTheOrderWithHiddenNotesInTheirPlace)
{
    startWithExampleSheet();
    NoteCard *a = card("A");
    emit a->dragBegan(a);
    emit a->dragMoved(a, a->height() * 1.5);
    emit a->dragEnded(a);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G", "A"}));
    EXPECT_EQ(storedOrder(), (QStringList{"B", "E", "G", "D", "A"}));
}

TEST_F(SheetDragTest, DraggingFarNeverLeavesTheSection)
{
    startWithExampleSheet();
    NoteCard *b = card("B");
    emit b->dragBegan(b);
    emit b->dragMoved(b, b->height() * 10);
    emit b->dragEnded(b);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"E", "B", "A", "G"}));
    NoteCard *g = card("G");
    emit g->dragBegan(g);
    emit g->dragMoved(g, -g->height() * 10);
    emit g->dragEnded(g);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"E", "B", "G", "A"}));
    EXPECT_EQ(storedOrder(), (QStringList{"E", "B", "G", "D", "A"}));
}

TEST_F(SheetDragTest, TheDropFollowsThePointerIntoTheDocumentWhenTheSheetScrolls)
{
    startWithEqualNotes(30);
    NoteCard *dragged = controller->sheet().cards().first();
    const QString id = dragged->id();
    const int h = dragged->height();
    emit dragged->dragBegan(dragged);
    emit dragged->dragMoved(dragged, 2);
    // A turn of the wheel under the resting pointer: the pointer is now three and a quarter
    // cards further down the sheet.
    QWheelEvent wheel(QPointF(50, 50), viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    ASSERT_GT(bar()->value(), 0) << "the wheel scrolls the sheet during the drag";
    bar()->setValue(3 * h + h / 4 - 2);
    EXPECT_EQ(indexOf(id), 3) << "the card moves while the pointer rests";
    emit dragged->dragEnded(dragged);
    EXPECT_EQ(storedOrder().indexOf(id), 3);
}

TEST(AutoScroll, FasterTheCloserTheDragIsToAnEdge)
{
    struct Case {
        double y;
        int step;
    };
    // A viewport 800 high: the bands are the 48 points at either edge.
    const Case cases[] = {
        {400, 0}, {48, 0},   {752, 0},              // outside the bands
        {47, -1}, {24, -12}, {0, -24},  {-30, -24}, // the top band, then above the viewport
        {753, 1}, {776, 12}, {800, 24}, {900, 24},  // the bottom band, then below
    };
    for (const Case &c : cases)
        EXPECT_EQ(SheetDrag::autoScrollStep(c.y, 800), c.step) << c.y;
    EXPECT_EQ(SheetDrag::autoScrollStep(5, 40), -12) << "a short viewport has narrower bands";
    EXPECT_EQ(SheetDrag::autoScrollStep(20, 40), 0) << "and keeps its middle free";
}

TEST_F(SheetDragTest, ADragRestingNearAnEdgeScrollsAndCarriesTheCardAlong)
{
    startWithEqualNotes(30);
    NoteCard *dragged = controller->sheet().cards().first();
    const QString id = dragged->id();
    // Without a press on the handle the pointer holds the card at its middle.
    const int grabbedAt = dragged->height() / 2;
    emit dragged->dragBegan(dragged);
    emit dragged->dragMoved(dragged, viewport()->height() - 6 - grabbedAt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return indexOf(id) >= 6; }, 10000))
        << "held at the bottom edge it passed " << indexOf(id) << " cards";
    EXPECT_GT(bar()->value(), 0);

    // Back in the middle the sheet rests; at the top edge it scrolls back up.
    emit dragged->dragMoved(dragged, viewport()->height() / 2 - grabbedAt);
    const int resting = bar()->value();
    QTest::qWait(200);
    EXPECT_EQ(bar()->value(), resting);
    emit dragged->dragMoved(dragged, 4 - grabbedAt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar()->value() == 0; }, 10000));
    EXPECT_EQ(indexOf(id), 0);
    emit dragged->dragEnded(dragged);
    QTest::qWait(100);
    EXPECT_EQ(bar()->value(), 0) << "the drop stops the scrolling";
}

TEST_F(SheetDragTest, HidingThePanelCancelsADrag)
{
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    NoteCard *a = card("A");
    emit a->dragBegan(a);
    a->setLifted(true); // what the handle does
    emit a->dragMoved(a, a->height() * 1.5);
    ASSERT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G", "A"}));

    controller->hide();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet) << "the card is back in its place";
    EXPECT_FALSE(a->isLifted());
    EXPECT_FALSE(controller->sheet().isDraggingNote());
    // The release that comes after the hide changes nothing.
    emit a->dragMoved(a, a->height() * 1.5);
    emit a->dragEnded(a);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));

    // A note that goes while it is dragged (automation deletes it) takes its drag along.
    NoteCard *g = card("G");
    emit g->dragBegan(g);
    controller->sheet().deleteNote(QStringLiteral("G"));
    EXPECT_FALSE(controller->sheet().isDraggingNote());

    // Pointer-exit hiding works again.
    Settings s = settings();
    s.hideOnPointerExit = true;
    setSettings(s);
    controller->show();
    auto *root = controller->panel()->findChild<PanelChrome *>();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), root->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(root, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->isShown(); }, 2000));
}

TEST_F(SheetDragTest, AHideDuringADragByTheHandleWaitsForTheReleaseBeforeTheWindowGoes)
{
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    NoteCard *a = card("A");
    a->setHovered(true); // the handle shows on hover
    auto *handle = a->findChild<QWidget *>(QStringLiteral("dragHandle"));
    ASSERT_NE(handle, nullptr);
    const QPoint press = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    ASSERT_TRUE(controller->sheet().isDraggingNote());
    const QPointF down(press.x(), press.y() + a->height() * 1.5);
    QMouseEvent move(QEvent::MouseMove, down, handle->mapToGlobal(down), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    ASSERT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "G", "A"}));

    controller->hide();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_FALSE(a->isLifted());
    // The button is still down: the window waits beyond the screen's edge for its release.
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_FALSE(controller->panel()->geometry().intersects(QRect(0, 0, 1920, 1080)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, down.toPoint());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->panel()->isVisible(); }, 1000));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet) << "the release drops nothing";
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "D", "E"}));
}

TEST_F(LongSheetTest, AFarCardCanBeFocusedCollapsedAndDragged)
{
    startWithLongSheet();
    const int far = count - 10;
    const QString id = idAt(far);
    sheet().focusNote(far);
    NoteCard *c = sheet().existingCard(id);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->textView()->hasFocus() || !controller->panel()->isActiveWindow());
    EXPECT_EQ(sheet().visibleTab(), far);
    EXPECT_EQ(bar()->value(), sheetY(c) - 8) << "the focused card's top is 8 points below the top";
    expectCardsWhereTheSheetPlacesThem("after focusing far down");

    // Collapsing: the index keeps it, the card and the report show it.
    ASSERT_TRUE(c->canCollapse());
    sheet().toggleCollapsed(id);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet().collapsedNoteIDs().contains(id));
    EXPECT_TRUE(storedIndex().notes[far].collapsed);
    expectCardsWhereTheSheetPlacesThem("after collapsing");

    // Dragging it up until its middle is above the middles of two neighbours, which come from
    // the arithmetic.
    const int passed = c->height() / 2 + sheet().noteHeight(far - 1) + sheet().noteHeight(far - 2) / 2 + 4;
    emit c->dragBegan(c);
    emit c->dragMoved(c, -passed);
    emit c->dragEnded(c);
    EXPECT_EQ(sheet().visibleNoteIDs().indexOf(id), far - 2);
    EXPECT_EQ(storedOrder().indexOf(id), far - 2);
    QCoreApplication::processEvents();
    expectCardsWhereTheSheetPlacesThem("after the drag");
}

TEST_F(TallSheetTest, TheLastNoteCanBeFocusedIntoViewAndDragged)
{
    startWithTallSheet();
    const qsizetype last = sheet().noteCount() - 1;
    const QString id = sheet().visibleNoteIDs()[last];
    ASSERT_EQ(id, QStringLiteral("t000"));
    sheet().focusNote(last);
    QCoreApplication::processEvents();
    NoteCard *c = sheet().existingCard(id);
    ASSERT_TRUE(c);
    ASSERT_GT(sheet().noteTop(last), QWIDGETSIZE_MAX);
    EXPECT_EQ(bar()->value(), std::min(sheet().noteTop(last) - 8, bar()->maximum()));
    EXPECT_EQ(sheetY(c), sheet().noteTop(last));
    EXPECT_TRUE(viewport()->rect().contains(QRect(c->mapTo(viewport(), QPoint()), c->size())))
        << "the short last card is wholly on screen";
    EXPECT_TRUE(c->isVisible() && c->isMaterialized());
    expectCardsWhereTheSheetPlacesThem("after focusing the last note");

    // Dragged up past the middle of its neighbour, whose height comes from the arithmetic.
    emit c->dragBegan(c);
    emit c->dragMoved(c, -(c->height() / 2 + sheet().noteHeight(last - 1) / 2 + 4));
    emit c->dragEnded(c);
    EXPECT_EQ(sheet().visibleNoteIDs().indexOf(id), last - 1);
    EXPECT_EQ(storedOrder().indexOf(id), last - 1);
    QCoreApplication::processEvents();
    expectCardsWhereTheSheetPlacesThem("after the drag");
}

} // namespace
