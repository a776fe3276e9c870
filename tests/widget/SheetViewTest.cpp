#include "SheetOnFolder.h"

// The cards on the sheet: which exist, where they sit, and the sheet scrolling under them.
namespace {

using SheetViewTest = SheetDragTest;

// Narrower images make the note shorter. When that is just enough to drop the sheet's scroll
// bar, the note widens, its images grow and the bar comes back; the layout must settle
// instead of taking turns until the stack runs out.
TEST_F(SheetViewTest, ANoteWhoseImagesDecideTheScrollBarSettles)
{
    QDir(folder.path()).mkdir(QStringLiteral("attachments"));
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("attachments/x.png"))));
    writeNote(QStringLiteral("note"), "Line one\n![](attachments/x.png)\nLine two");
    start();
    controller->show();
    QTest::qWait(100);
    controller->sheet().clickNoteText(QStringLiteral("note"));
    NoteTextView *view = card("note")->textView();
    ASSERT_TRUE(view);
    for (const QString &key :
         {QStringLiteral("end"), QStringLiteral("return"), QStringLiteral("backspace")}) {
        SCOPED_TRACE(key.toStdString());
        if (key == QStringLiteral("end"))
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        else
            QTest::keyClick(view, key == QStringLiteral("return") ? Qt::Key_Return : Qt::Key_Backspace);
        QTest::qWait(50);
        (void)controller->panel()->grab();
        // The image fits the note's column.
        const NoteHighlighter *layout = view->highlighter();
        ASSERT_EQ(layout->images().size(), 1);
        EXPECT_LE(layout->imageRect(layout->images()[0]).right(), view->viewport()->width());
    }
    EXPECT_EQ(view->noteText(), QStringLiteral("Line one\n![](attachments/x.png)\nLine two"));
}

TEST_F(SheetViewTest, OnlyCardsNearTheVisiblePartHoldAnEditor)
{
    QByteArray text;
    for (int line = 0; line < 30; ++line)
        text += "line of a long note\n";
    for (int i = 0; i < 60; ++i)
        writeNote(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), text, 1000 - i);
    start();
    QCoreApplication::processEvents();
    NoteSheet &sheet = controller->sheet();
    ASSERT_EQ(sheet.noteCount(), 60);
    const QStringList ids = sheet.visibleNoteIDs();
    ASSERT_TRUE(sheet.existingCard(ids.first()));
    EXPECT_TRUE(sheet.existingCard(ids.first())->isMaterialized());
    const QList<NoteCard *> cards = sheet.cards();
    const auto materialized =
        std::count_if(cards.begin(), cards.end(), [](NoteCard *c) { return c->isMaterialized(); });
    EXPECT_LT(materialized, 20);
    EXPECT_TRUE(!sheet.existingCard(ids.last()) || !sheet.existingCard(ids.last())->isMaterialized());

    sheet.focusNote(59);
    ASSERT_TRUE(sheet.existingCard(ids.last()));
    EXPECT_TRUE(sheet.existingCard(ids.last())->isMaterialized());
    EXPECT_EQ(sheet.visibleTab(), 59);
}

TEST_F(SheetViewTest, ScrollingToACardLeavesItsTopEightPointsBelowTheTopAndBuildsEditorsOnTheWay)
{
    for (int i = 0; i < 40; ++i)
        writeNote(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), "short", 1000 - i);
    start();
    controller->show();
    auto *scroll = controller->panel()->findChild<FadingClipView *>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    NoteSheet &sheet = controller->sheet();
    QCoreApplication::processEvents();
    const QStringList ids = sheet.visibleNoteIDs();
    const NoteCard *last = sheet.existingCard(ids.last());
    EXPECT_TRUE(!last || !last->isMaterialized());

    sheet.focusNote(20);
    NoteCard *twentieth = sheet.existingCard(ids[20]);
    ASSERT_TRUE(twentieth);
    EXPECT_EQ(twentieth->mapTo(scroll->viewport(), QPoint()).y(), 8);
    EXPECT_TRUE(twentieth->isMaterialized());
    sheet.focusNote(0);
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet.existingCard(ids.last()));
    EXPECT_TRUE(sheet.existingCard(ids.last())->isMaterialized());
}

TEST_F(SheetViewTest, DraggingTheScrollBarThumbBuildsTheCardsItPassesAtOnce)
{
    QByteArray text;
    for (int line = 0; line < 12; ++line)
        text += "line of a long note\n";
    for (int i = 0; i < 120; ++i)
        writeNote(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), text, 1000 - i);
    start();
    controller->show();
    QCoreApplication::processEvents();
    QScrollBar *scroller = bar();
    QStyleOptionSlider option;
    option.initFrom(scroller);
    option.orientation = Qt::Vertical;
    option.minimum = scroller->minimum();
    option.maximum = scroller->maximum();
    option.sliderPosition = option.sliderValue = scroller->value();
    option.pageStep = scroller->pageStep();
    option.singleStep = scroller->singleStep();
    const QRect thumb = scroller->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                          QStyle::SC_ScrollBarSlider, scroller);
    ASSERT_TRUE(thumb.isValid());
    QTest::mousePress(scroller, Qt::LeftButton, {}, thumb.center());
    // A long, quick drag: nothing else runs between the moves.
    for (int step = 1; step <= 8; ++step) {
        const QPointF at(thumb.center().x(), thumb.center().y() + step * scroller->height() / 16);
        QMouseEvent move(QEvent::MouseMove, at, scroller->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(scroller, &move);
        ASSERT_GT(scroller->value(), 0);
        for (NoteCard *c : controller->sheet().cards()) {
            const QRect inView =
                viewport()->rect().intersected(QRect(c->mapTo(viewport(), QPoint(0, 0)), c->size()));
            if (!inView.isEmpty()) {
                EXPECT_TRUE(c->isMaterialized()) << c->id().toStdString() << " at step " << step;
            }
        }
    }
    QTest::mouseRelease(scroller, Qt::LeftButton, {}, thumb.center());
}

TEST_F(SheetViewTest, AfterBookmarkingTheCardThatMovedAwayIsNoLongerHighlighted)
{
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    NoteCard *a = card("A");
    const QPoint pointer = a->mapToGlobal(QPoint(a->width() / 2, a->height() / 2));
    QCursor::setPos(pointer);
    QEnterEvent enter(QPointF(a->width() / 2, a->height() / 2), QPointF(a->width() / 2, a->height() / 2),
                      QPointF(pointer));
    QApplication::sendEvent(a, &enter);
    ASSERT_TRUE(a->isHovered());

    controller->sheet().toggleBookmark(QStringLiteral("A")); // A goes to the top
    QCoreApplication::processEvents();
    ASSERT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"A", "B", "E", "G"}));
    for (NoteCard *c : controller->sheet().cards()) {
        if (!c->rect().contains(c->mapFromGlobal(pointer))) {
            EXPECT_FALSE(c->isHovered()) << c->id().toStdString();
        }
    }
    EXPECT_FALSE(a->isHovered());
}

TEST_F(SheetViewTest, TheNoteMenuHoldsAPanelThatHidesOnPointerExit)
{
    Settings s = settings();
    s.hideOnPointerExit = true;
    setSettings(s);
    startWithExampleSheet();
    controller->show();
    QCoreApplication::processEvents();
    auto *root = controller->panel()->findChild<PanelChrome *>();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), root->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(root, &enter);
    NoteCard *a = card("A");
    a->setHovered(true);
    auto *menuButton = a->findChild<QPushButton *>(QStringLiteral("menuButton"));
    ASSERT_NE(menuButton, nullptr);
    menuButton->click();
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = a->findChild<QMenu *>()) && menu->isVisible(); }, 1000));
    // The menu's popup takes the pointer from the panel.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    QTest::qWait(700);
    EXPECT_TRUE(controller->isShown()) << "Copy as Markdown and Delete stay in reach";
    menu->close();
}

TEST_F(LongSheetTest, OnlyCardsNearTheVisiblePartExistAndEachSitsWhereTheArithmeticPlacesIt)
{
    startWithLongSheet();
    ASSERT_EQ(sheet().noteCount(), count);
    EXPECT_LT(sheet().cards().size(), 100);
    EXPECT_EQ(sheet().existingCard(idAt(count - 1)), nullptr);
    expectCardsWhereTheSheetPlacesThem("at the top");

    // Down the sheet a screen at a time, then jumps, then back to the top.
    const int screen = viewportHeight();
    const QList<int> stops = {screen,           2 * screen,           3 * screen, bar()->maximum() / 2,
                              bar()->maximum(), bar()->maximum() / 3, 0};
    for (const int stop : stops) {
        bar()->setValue(stop);
        QCoreApplication::processEvents();
        expectCardsWhereTheSheetPlacesThem("scrolled to " + std::to_string(stop));
        EXPECT_LT(sheet().cards().size(), 150) << "scrolled to " << stop;
    }
}

TEST_F(LongSheetTest, AHeightThatChangesAboveTheViewportMovesNothingOnScreen)
{
    startWithLongSheet();
    bar()->setValue(bar()->maximum() / 2);
    QCoreApplication::processEvents();
    const QString topID = idAtY(bar()->value());
    const qsizetype top = sheet().visibleNoteIDs().indexOf(topID);
    const int onScreen = sheet().noteTop(top) - bar()->value();
    // A card far above: made now, with a text that makes it much taller than it was.
    NoteCard *above = sheet().card(sheet().visibleNoteIDs()[top - 30]);
    above->materialize();
    above->setText(QString(QStringLiteral("more\n")).repeated(80), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet().noteTop(top) - bar()->value(), onScreen);
    EXPECT_EQ(sheetY(sheet().existingCard(topID)) - bar()->value(), onScreen);
    expectCardsWhereTheSheetPlacesThem("after the change above");
}

TEST_F(TallSheetTest, TheScrollRangeReachesTheLastNoteAndEachCardSitsWhereTheArithmeticPlacesIt)
{
    startWithTallSheet();
    ASSERT_GT(contentHeight(), QWIDGETSIZE_MAX) << "the notes are long enough";
    EXPECT_EQ(bar()->maximum(), contentHeight() - viewportHeight());
    EXPECT_LT(sheet().cards().size(), 60);
    const int beyond = QWIDGETSIZE_MAX + 1000;
    for (const int stop : {bar()->maximum() / 2, beyond, bar()->maximum() - 5000, bar()->maximum(), 0}) {
        bar()->setValue(stop);
        QCoreApplication::processEvents();
        // Off only by what the cards made there measure beyond their estimates: the note at
        // the top stays put on screen when heights above it change.
        EXPECT_NEAR(bar()->value(), stop, viewportHeight() / 4);
        expectCardsWhereTheSheetPlacesThem("scrolled to " + std::to_string(stop));
        EXPECT_EQ(bar()->maximum(), contentHeight() - viewportHeight()) << stop;
    }
}

} // namespace
