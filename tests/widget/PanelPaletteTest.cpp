#include "panel/PanelPalette.h"

#include "PanelOnFolder.h"
#include "fakes/FakePlatform.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/DismissalPolicy.h"
#include "panel/NotePanel.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "views/CommandPalette.h"
#include "views/NoteCard.h"
#include "views/PaletteRow.h"
#include "views/PaletteWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// A controller on a folder of its own: P is bookmarked, A long enough to collapse, B and C
// short.
class PanelPaletteTest : public PanelOnFolder {
protected:
    void SetUp() override
    {
        PanelOnFolder::SetUp();
        QByteArray a = "Alpha\n";
        for (int i = 0; i < 40; ++i)
            a += "line " + QByteArray::number(i) + "\n";
        write("P", "Pinned\n");
        write("A", a);
        write("B", "Beta\n");
        write("C", "Gamma\n");
        NoteRef pinned(QStringLiteral("P"));
        pinned.pinned = true;
        writeIndex({pinned, NoteRef(QStringLiteral("A")), NoteRef(QStringLiteral("B")),
                    NoteRef(QStringLiteral("C"))});
        start().show();
        ASSERT_TRUE(controller->isShown());
    }
    void focus(const char *id)
    {
        controller->sheet().focusNote(controller->sheet().visibleNoteIDs().indexOf(id));
    }
    CommandPalette &palette() const { return controller->palette(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target =
            palette().isOpen() ? static_cast<QWidget *>(palette().field()) : QApplication::focusWidget();
        QTest::keyClick(target ? target : static_cast<QWidget *>(controller->panel()), key, modifiers);
    }
    // Opens the palette, types, and runs the row with that title.
    void choose(const QString &typed, const QString &title)
    {
        controller->togglePalette();
        ASSERT_TRUE(palette().isOpen());
        QTest::keyClicks(palette().field(), typed);
        const auto &items = palette().items();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&title](const PaletteItem &item) { return item.title == title; });
        ASSERT_NE(found, items.end()) << title.toStdString();
        QTest::mouseClick(palette().rows()[int(found - items.begin())], Qt::LeftButton);
        EXPECT_FALSE(palette().isOpen());
    }
    QStringList indexCollapsed() const
    {
        varnel::WriteQueue::shared().settle();
        QStringList out;
        for (const NoteRef &ref : storedIndex().notes) {
            if (ref.collapsed)
                out << ref.id;
        }
        return out;
    }
};

} // namespace

TEST_F(PanelPaletteTest, TheContextFollowsTheFocusedNote)
{
    struct Case {
        const char *focused;
        PaletteContext context;
    };
    const Case cases[] = {
        // Bookmarked and alone among the bookmarked: it moves nowhere.
        {"P", {.hasNote = true, .focusedNoteIsPinned = true, .canCollapseAny = true}},
        // First of the others: a bookmarked note above does not let it move up.
        {"A", {.hasNote = true, .canMoveDown = true, .canCollapseFocused = true, .canCollapseAny = true}},
        {"C", {.hasNote = true, .canMoveUp = true, .canCollapseAny = true}},
    };
    for (const Case &c : cases) {
        focus(c.focused);
        EXPECT_EQ(controller->panelPalette().context(), c.context) << c.focused;
    }
    controller->sheet().setAllCollapsed(true);
    focus("A");
    EXPECT_EQ(controller->panelPalette().context(),
              (PaletteContext{
                  .hasNote = true, .canMoveDown = true, .canExpandFocused = true, .canExpandAny = true}));
}

TEST_F(PanelPaletteTest, OnlyEscapeAndCtrlKReachThePanelWhileItIsOpen)
{
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(controller->isPaletteOpen());
    EXPECT_TRUE(controller->dismissal().holdsOpen());
    // Ctrl+N goes to the palette's field here and must not make a note in the panel behind it: the
    // count stays at 4.
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(controller->sheet().noteCount(), 4);
    // The first Escape is used up by closing the palette; the panel stays.
    press(Qt::Key_Escape);
    EXPECT_FALSE(controller->isPaletteOpen());
    EXPECT_TRUE(controller->isShown());
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(controller->isPaletteOpen());
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(controller->isPaletteOpen());
    EXPECT_TRUE(controller->isShown());
    // Hiding the panel closes the palette.
    controller->togglePalette();
    controller->hide();
    EXPECT_FALSE(controller->isPaletteOpen());
}

TEST_F(PanelPaletteTest, CommandsActOnTheFocusedNote)
{
    focus("B");
    choose(QStringLiteral("copy"), QStringLiteral("Copy note as Markdown"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Beta\n"));
    choose(QStringLiteral("reveal"), QStringLiteral("Reveal note in file manager"));
    EXPECT_EQ(fake.workspace.revealed, QStringList{folder.filePath(QStringLiteral("B.md"))});
    choose(QStringLiteral("up"), QStringLiteral("Move note up"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), QStringList({"P", "B", "A", "C"}));
    choose(QStringLiteral("book"), QStringLiteral("Bookmark note"));
    EXPECT_EQ(controller->sheet().visibleNoteIDs().first(2), QStringList({"P", "B"}));
    varnel::WriteQueue::shared().settle();
    EXPECT_TRUE(storedIndex().isPinned(QStringLiteral("B")));
    choose(QStringLiteral("groceries for the week"),
           QStringLiteral("New note \u201Cgroceries for \u2026\u201D"));
    EXPECT_EQ(controller->sheet().noteCount(), 5);
    EXPECT_EQ(controller->sheet().currentText(), QStringLiteral("groceries for the week"));
}

TEST_F(PanelPaletteTest, CollapsingAllWritesTheIndexAndAJumpOpensTheNote)
{
    focus("C");
    choose(QStringLiteral("collapse all"), QStringLiteral("Collapse all notes"));
    // Only the note long enough to collapse.
    EXPECT_EQ(indexCollapsed(), QStringList{"A"});
    EXPECT_EQ(controller->sheet().collapsedNoteIDs(), QStringList{"A"});

    controller->togglePalette();
    QTest::keyClicks(palette().field(), QStringLiteral("alph"));
    ASSERT_EQ(palette().items().front().id, QStringLiteral("A"));
    press(Qt::Key_Return);
    // A stands second, after P, hence tab 1. The jump also expands it, and the index on disk must
    // follow.
    EXPECT_EQ(controller->sheet().visibleTab(), 1);
    EXPECT_TRUE(indexCollapsed().isEmpty());

    // Collapses again directly on the sheet, so that the expand command has something to undo.
    controller->sheet().setAllCollapsed(true);
    choose(QStringLiteral("expand all"), QStringLiteral("Expand all notes"));
    EXPECT_TRUE(indexCollapsed().isEmpty());
    EXPECT_TRUE(controller->sheet().collapsedNoteIDs().isEmpty());
}

TEST_F(PanelPaletteTest, TheTypedTextRowShowsAndSpeaksTheNewNoteKey)
{
    controller->togglePalette();
    QTest::keyClicks(palette().field(), QStringLiteral("milk"));
    const PaletteRow *typed = palette().rows().constLast();
    EXPECT_EQ(typed->displayedTitle(), QStringLiteral("New note \u201Cmilk\u2026\u201D"));
    EXPECT_EQ(typed->displayedAccessory(), QStringLiteral("Ctrl+N"));
    EXPECT_EQ(typed->spokenLabel(), QStringLiteral("New note \u201Cmilk\u2026\u201D, command, Control N"));
}
