#include "panel/PanelSearch.h"

#include "PanelOnFolder.h"
#include "fakes/FakePlatform.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "model/Timestamp.h"
#include "model/WriteQueue.h"
#include "panel/Announcement.h"
#include "panel/KeyAction.h"
#include "panel/NoteEdits.h"
#include "panel/NotePanel.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "panel/PanelPreview.h"
#include "panel/SearchBar.h"
#include "views/FadingClipView.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"
#include "views/PanelChrome.h"
#include "views/PanelRootView.h"
#include "views/PreviewView.h"
#include "views/SearchField.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// A controller on a notes folder of its own: A holds "milk" four times, B three times, C
// not at all. A is long enough to collapse.
class PanelSearchTest : public PanelOnFolder {
protected:
    void SetUp() override
    {
        PanelOnFolder::SetUp();
        // The mixed case is deliberate: "milk", "Milk" and "MILK" all count, two in the first line
        // and two in the last, which gives A its four matches and the folder seven.
        QByteArray a = "milk and Milk\n";
        for (int i = 0; i < 40; ++i)
            a += "line " + QByteArray::number(i) + "\n";
        a += "more milk, MILK\n";
        write("A", a);
        write("B", "milk\nmilk\nmilk\n");
        write("C", "bread\n");
        // The order decides how matches are numbered: 1 to 4 lie in A, 5 to 7 in B.
        writeIndex(
            {NoteRef(QStringLiteral("A")), NoteRef(QStringLiteral("B")), NoteRef(QStringLiteral("C"))});
    }

    NoteCard *card(const char *id) const { return controller->sheet().card(QString::fromLatin1(id)); }
    SearchField *field() const { return controller->chrome().searchField(); }

    // Gives one "id=opacity" string for each visible note, in the sheet's order. QString::number
    // writes 1.0 as "1", so a note that is not dimmed reads "A=1".
    QStringList opacities() const
    {
        // Every note's card, made now where the sheet had none: it has to come as dimmed.
        QStringList out;
        for (const QString &id : controller->sheet().visibleNoteIDs())
            out << id + QLatin1Char('=') + QString::number(controller->sheet().card(id)->opacity());
        return out;
    }

    // A focused widget gets the key only if it belongs to the panel's window. Otherwise the panel
    // gets it, so the tests also work when the focus is elsewhere or nowhere.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == controller->panel() ? target : controller->panel(), key,
                        modifiers);
    }
};

} // namespace

TEST_F(PanelSearchTest, StatusCountsMatchesAndDimsNotesWithout)
{
    PanelController &panel = start();
    panel.searchBar().performSearch(QStringLiteral("milk"));
    EXPECT_EQ(panel.searchBar().statusText(), QStringLiteral("1 of 7"));
    panel.searchBar().nextResult();
    EXPECT_EQ(panel.searchBar().statusText(), QStringLiteral("2 of 7"));
    EXPECT_EQ(panel.chrome().statusText(), QStringLiteral("7 matches in 2 notes"));
    EXPECT_EQ(opacities(), QStringList({"A=1", "B=1", "C=0.4"}));
    EXPECT_TRUE(panel.searchBar().isOpen());

    // The current match and the others, in the editor of the note holding them.
    const QList<QTextEdit::ExtraSelection> shown = card("A")->textView()->extraSelections();
    ASSERT_EQ(shown.size(), 5); // four matches and the current one over them
    EXPECT_EQ(shown.last().cursor.selectionStart(), 9);
    EXPECT_EQ(shown.last().cursor.selectedText(), QStringLiteral("Milk"));
    EXPECT_NE(shown.last().format.background(), shown.first().format.background());

    struct Case {
        const char *query;
        const char *status;
        const char *footer;
        QStringList opacities;
    };
    const Case cases[] = {
        {"bread", "1 of 1", "1 match in 1 note", {"A=0.4", "B=0.4", "C=1"}},
        {"cheese", "No results", "0 matches in 0 notes", {"A=0.4", "B=0.4", "C=0.4"}},
        // Blank space is no query: nothing shows and nothing is dimmed.
        {"   ", "", "3 notes", {"A=1", "B=1", "C=1"}},
        {" \n\t", "", "3 notes", {"A=1", "B=1", "C=1"}},
    };
    for (const Case &c : cases) {
        panel.searchBar().performSearch(QString::fromLatin1(c.query));
        EXPECT_EQ(panel.searchBar().statusText(), QString::fromLatin1(c.status)) << c.query;
        EXPECT_EQ(field()->countLabel()->isHidden(), QString::fromLatin1(c.status).isEmpty()) << c.query;
        EXPECT_EQ(panel.chrome().statusText(), QString::fromLatin1(c.footer)) << c.query;
        EXPECT_EQ(opacities(), c.opacities) << c.query;
    }
}

TEST_F(PanelSearchTest, TypingWaitsForAPauseButClearingDoesNot)
{
    PanelController &panel = start();
    panel.show();
    panel.searchBar().open();
    ASSERT_EQ(controller->panel()->focusWidget(), field()->editor());
    QTest::keyClicks(field()->editor(), QStringLiteral("brea"));
    EXPECT_TRUE(panel.search().isPending());
    EXPECT_EQ(panel.searchBar().statusText(), QString());
    QTest::keyClick(field()->editor(), Qt::Key_D);
    // Each keystroke restarts the pause; the search runs once, after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.search().isPending(); }, 1000));
    EXPECT_EQ(panel.searchBar().statusText(), QStringLiteral("1 of 1"));
    EXPECT_EQ(panel.sheet().focusedCard(), card("C"));
    // The keyboard stays in the field while the match is shown.
    EXPECT_EQ(controller->panel()->focusWidget(), field()->editor());

    field()->editor()->selectAll();
    QTest::keyClick(field()->editor(), Qt::Key_Backspace);
    EXPECT_FALSE(panel.search().isPending());
    EXPECT_EQ(opacities(), QStringList({"A=1", "B=1", "C=1"}));
    EXPECT_EQ(panel.chrome().statusText(), QStringLiteral("3 notes"));
}

TEST_F(PanelSearchTest, ACollapsedNoteOpensWhileItHoldsTheCurrentMatch)
{
    PanelController &panel = start();
    NoteCard *a = card("A");
    a->setCollapsed(true);
    ASSERT_TRUE(a->canCollapse());
    ASSERT_TRUE(a->isShowingCollapsed());

    panel.searchBar().performSearch(QStringLiteral("milk"));
    for (int step = 0; step < 7; ++step) {
        const bool inA = step < 4;
        EXPECT_EQ(a->isSearchRevealed(), inA) << "match " << step + 1;
        EXPECT_EQ(a->isShowingCollapsed(), !inA) << "match " << step + 1;
        EXPECT_EQ(panel.sheet().focusedCard(), inA ? a : card("B")) << "match " << step + 1;
        panel.searchBar().nextResult();
    }
    // Round to the first match, which is in A again; closing the search folds it.
    EXPECT_TRUE(a->isSearchRevealed());
    panel.searchBar().close();
    EXPECT_TRUE(a->isShowingCollapsed());
    EXPECT_TRUE(a->isCollapsed());
    EXPECT_TRUE(a->textView()->extraSelections().isEmpty());
}

TEST_F(PanelSearchTest, ResultKeysStepRoundAndAreUsedUpWithoutMatches)
{
    PanelController &panel = start();
    const KeyAction next{KeyAction::Kind::nextResult};
    const KeyAction previous{KeyAction::Kind::previousResult};
    // No matches: the key does nothing, and is not passed on.
    EXPECT_TRUE(panel.perform(next));
    EXPECT_EQ(panel.searchBar().statusText(), QString());

    write("C", "x y x y x");
    panel.sheet().reloadNotes(false);
    panel.searchBar().performSearch(QStringLiteral("x"));
    ASSERT_EQ(panel.search().hitCount(), 3);
    panel.search().focusResult(2);
    EXPECT_TRUE(panel.perform(next));
    EXPECT_EQ(panel.search().currentIndex(), 0);
    EXPECT_TRUE(panel.perform(previous));
    EXPECT_EQ(panel.search().currentIndex(), 2);
    EXPECT_EQ(panel.searchBar().statusText(), QStringLiteral("3 of 3"));
    EXPECT_FALSE(panel.perform(KeyAction{}));
}

TEST_F(PanelSearchTest, EscapeTakesTheConfirmationThenTheSearchThenThePanel)
{
    write("A", "milk\n");
    PanelController &panel = start();
    panel.show();
    ASSERT_TRUE(panel.isShown());
    const int fullHeight = 900 - int(settings().marginStart + settings().marginEnd);
    EXPECT_LT(panel.panel()->height(), fullHeight);
    panel.searchBar().performSearch(QStringLiteral("milk"));
    panel.sheet().confirmDelete(QStringLiteral("B"));
    ASSERT_TRUE(panel.sheet().isConfirmingDelete());
    // An engaged search gives the panel the full height.
    EXPECT_EQ(panel.panel()->height(), fullHeight);

    press(Qt::Key_Escape);
    EXPECT_FALSE(panel.sheet().isConfirmingDelete());
    EXPECT_TRUE(panel.searchBar().isOpen());
    EXPECT_TRUE(panel.isShown());

    press(Qt::Key_Escape);
    EXPECT_FALSE(panel.searchBar().isOpen());
    EXPECT_EQ(field()->query(), QString());
    EXPECT_EQ(opacities(), QStringList({"A=1", "B=1", "C=1"}));
    EXPECT_EQ(panel.chrome().statusText(), QStringLiteral("3 notes"));
    EXPECT_TRUE(panel.isShown());
    QApplication::processEvents();
    EXPECT_LT(panel.panel()->height(), fullHeight);

    press(Qt::Key_Escape);
    EXPECT_FALSE(panel.isShown());
}

TEST_F(PanelSearchTest, HidingEndsTheSearchAndThePreview)
{
    PanelController &panel = start();
    panel.show();
    panel.searchBar().performSearch(QStringLiteral("milk"));
    panel.preview().toggle();
    ASSERT_TRUE(panel.preview().isShown());
    panel.hide();
    EXPECT_FALSE(panel.preview().isShown());
    EXPECT_FALSE(panel.searchBar().isOpen());
    EXPECT_FALSE(panel.chrome().notesScroll()->isHidden());
    EXPECT_EQ(opacities(), QStringList({"A=1", "B=1", "C=1"}));
}

TEST_F(PanelSearchTest, ThePreviewIsASnapshotOfTheFocusedNote)
{
    write("C", "# Heading\n**bold** &copy; 2024\n");
    PanelController &panel = start();
    panel.show();
    panel.sheet().focusNote(2);
    QTextEdit *preview = panel.chrome().previewView();

    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(panel.preview().isShown());
    EXPECT_TRUE(panel.chrome().notesScroll()->isHidden());
    EXPECT_EQ(preview->toPlainText(), QStringLiteral("Heading\nbold \u00A9 2024\n"));
    // The text keeps its distance from the panel's sides.
    EXPECT_EQ(preview->document()->rootFrame()->frameFormat().leftMargin(), 16);
    EXPECT_EQ(preview->document()->rootFrame()->frameFormat().topMargin(), 10);
    // Typing afterwards does not reach it.
    card("C")->textView()->textCursor().insertText(QStringLiteral("more "));
    EXPECT_EQ(preview->toPlainText(), QStringLiteral("Heading\nbold \u00A9 2024\n"));

    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(panel.preview().isShown());
    EXPECT_FALSE(panel.chrome().notesScroll()->isHidden());
    EXPECT_EQ(controller->panel()->focusWidget(), card("C")->textView());
}

TEST_F(PanelSearchTest, ATimestampIsOneEditToUndoAndIsSavedLikeTyping)
{
    PanelController &panel = start();
    panel.show();
    panel.sheet().focusNote(2);
    NoteTextView *view = card("C")->textView();
    QTextCursor caret = view->textCursor();
    caret.setPosition(5);
    view->setTextCursor(caret);

    press(Qt::Key_T, Qt::ControlModifier);
    const QString expected =
        QStringLiteral("bread") + formatTimestamp(now, settings().timestampFormat) + "\n";
    EXPECT_EQ(card("C")->text(), expected);
    EXPECT_TRUE(panel.saver().isDirty(QStringLiteral("C")));
    panel.saver().flushAndWait();
    QFile file(folder.filePath(QStringLiteral("C.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);

    view->undo();
    EXPECT_EQ(card("C")->text(), QStringLiteral("bread\n"));
}

TEST_F(PanelSearchTest, FontSizeStepsStayWithinEightToFortyEight)
{
    PanelController &panel = start();
    panel.show();
    struct Step {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double before;
        double after;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Step steps[] = {
        {"Ctrl+=", Qt::Key_Equal, ctrl, 13, 14},
        {"Ctrl++", Qt::Key_Plus, ctrl | Qt::ShiftModifier, 14, 15},
        {"Ctrl+-", Qt::Key_Minus, ctrl, 15, 14},
        {"Ctrl+0", Qt::Key_0, ctrl, 30, 13},
        {"Ctrl+- at 8", Qt::Key_Minus, ctrl, 8, 8},
        {"Ctrl+= at 48", Qt::Key_Equal, ctrl, 48, 48},
    };
    for (const Step &step : steps) {
        panel.edits().setFontSize(step.before);
        press(step.key, step.modifiers);
        EXPECT_EQ(settings().fontSize, step.after) << step.name;
        EXPECT_EQ(card("C")->baseFont().pixelSize(), int(step.after)) << step.name;
    }
    panel.edits().setFontSize(3);
    EXPECT_EQ(settings().fontSize, 8);
    panel.edits().setFontSize(100);
    EXPECT_EQ(settings().fontSize, 48);

    // A malformed config.json takes nothing, but the size holds for this run.
    varnel::WriteQueue::shared().settle();
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("{ not json");
    config.close();
    panel.edits().setFontSize(20);
    EXPECT_EQ(settings().fontSize, 20);
    EXPECT_EQ(card("A")->baseFont().pixelSize(), 20);
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readAll(), QByteArray("{ not json"));
}

TEST_F(PanelSearchTest, ACheckboxKeyOnALineWithoutOneIsAnnounced)
{
    write("C", "- [ ] eggs\nbread\n");
    PanelController &panel = start();
    panel.show();
    panel.sheet().focusNote(2);
    NoteTextView *view = card("C")->textView();

    // The key acts on the line holding the caret, which is the first one here, and ticks its box.
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(card("C")->text(), QStringLiteral("- [x] eggs\nbread\n"));

    QTextCursor caret = view->textCursor();
    // The end of the document is the empty line after the last newline, so there is no box to tick
    // and the user is told instead.
    caret.movePosition(QTextCursor::End);
    view->setTextCursor(caret);
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Announcement::last(), QStringLiteral("No checkbox on this line"));
}

TEST_F(PanelSearchTest, ANoteMadeDuringASearchIsShownAsTheSearchSaysAndEditorsComeDimmed)
{
    PanelController &panel = start();
    panel.searchBar().performSearch(QStringLiteral("milk"));
    // The sheet is built anew (another program changed the folder): the new cards take the
    // search's look, without a search of their own.
    write("D", "no match");
    panel.sheet().reloadNotes(false);
    NoteCard *d = card("D");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->opacity(), 0.4);
    EXPECT_EQ(card("A")->opacity(), 1);
    EXPECT_EQ(panel.sheet().searchPresentation().currentNote, QStringLiteral("A"));
    // A dimmed card shows it once it has an editor to dim.
    d->materialize();
    EXPECT_NE(d->graphicsEffect(), nullptr);
    panel.searchBar().close();
    EXPECT_EQ(d->opacity(), 1);
    EXPECT_EQ(d->graphicsEffect(), nullptr);
}

TEST_F(PanelSearchTest, AnEngagedSearchKeepsThePanelWhenThePointerLeaves)
{
    Settings s = settings();
    s.hideOnPointerExit = true;
    setSettings(s);
    PanelController &panel = start();
    panel.show();
    PanelRootView *root = panel.panel()->findChild<PanelRootView *>();
    ASSERT_TRUE(root);
    const QPointF inside(10, 10);
    QEnterEvent enter(inside, inside, panel.panel()->mapToGlobal(inside));
    QApplication::sendEvent(root, &enter);

    panel.searchBar().performSearch(QStringLiteral("milk"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    QTest::qWait(700);
    EXPECT_TRUE(panel.isShown()) << "the search holds the panel";

    // Closing the search lets the pointer's absence count again.
    QApplication::sendEvent(root, &enter);
    panel.searchBar().close();
    QApplication::sendEvent(root, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isShown(); }, 2000));
}
