#include "SheetOnFolder.h"

// The question a card asks before its note is deleted.
namespace {

using DeleteConfirmationTest = SheetDragTest;

TEST_F(DeleteConfirmationTest, CancellingTheDeletionOfAHiddenNoteHidesItAgainAndDeletingRemovesIt)
{
    startWithExampleSheet();
    controller->sheet().confirmDelete(QStringLiteral("D"));
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(controller->sheet().visibleNoteIDs().contains(QStringLiteral("D")));
    NoteCard *d = card("D");
    ASSERT_NE(d, nullptr);
    emit d->deleteCancelled(d);
    EXPECT_EQ(controller->sheet().hiddenNoteIDs(), QStringList{"D"});
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);

    controller->sheet().confirmDelete(QStringLiteral("D"));
    d = card("D");
    emit d->deleteRequested(d);
    varnel::WriteQueue::shared().settle();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("D"))));
    EXPECT_TRUE(controller->sheet().hiddenNoteIDs().isEmpty());
    EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "G", "E"}));
    // A later cancel of another note hides nothing.
    NoteCard *a = card("A");
    emit a->deleteCancelled(a);
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
}

TEST_F(DeleteConfirmationTest, OneConfirmationAtATimeAndEscapeHidesAHiddenNoteAgain)
{
    startWithExampleSheet();
    controller->sheet().confirmDelete(QStringLiteral("A"));
    EXPECT_TRUE(controller->isShown());
    EXPECT_EQ(controller->sheet().confirmingNoteIDs(), QStringList{"A"});
    controller->sheet().confirmDelete(QStringLiteral("D"));
    EXPECT_EQ(controller->sheet().confirmingNoteIDs(), QStringList{"D"});
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"B", "E", "A", "G", "D"}));

    controller->sheet().cancelAllConfirmations();
    EXPECT_TRUE(controller->sheet().confirmingNoteIDs().isEmpty());
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_EQ(controller->sheet().hiddenNoteIDs(), QStringList{"D"});

    // A visible note stays where it is when its confirmation is cancelled.
    controller->sheet().confirmDelete(QStringLiteral("G"));
    controller->sheet().cancelAllConfirmations();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), exampleSheet);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("G"))));
}

TEST_F(DeleteConfirmationTest, AConfirmationAnsweredWithThePointerOutsideLetsThePanelGo)
{
    Settings s = settings();
    s.hideOnPointerExit = true;
    setSettings(s);
    startWithExampleSheet();
    controller->show();
    auto *root = controller->panel()->findChild<PanelChrome *>();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), root->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(root, &enter);
    controller->sheet().confirmDelete(QStringLiteral("A"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    fake.screens.pointer = QPoint(200, 500);
    QTest::qWait(700);
    ASSERT_TRUE(controller->isShown()) << "held while the confirmation shows";

    controller->sheet().cancelAllConfirmations();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->isShown(); }, 1500));
}

} // namespace
