#include "SheetOnFolder.h"
#include "panel/NoteEdits.h"

#include <QAbstractTextDocumentLayout>
#include <functional>

// The caret of the note being typed in never leaves the screen: whatever moves it or changes
// the text, the sheet follows, in a note several times taller than the panel.
namespace {

class SheetCaretTest : public SheetTest {
protected:
    static constexpr int lineCount = 150;

    // A short note on top and a tall one below it, the tall one focused with the caret at
    // its start.
    void startWithTallNote()
    {
        QByteArray text;
        for (int i = 1; i <= lineCount; ++i) {
            text += i % 10 == 0 ? "- [ ] task " : "line ";
            text += QByteArray::number(i) + " of the tall note, long enough to wrap in a narrower panel\n";
        }
        text += "last line";
        writeNote(QStringLiteral("tall"), text, 600);
        writeNote(QStringLiteral("other"), "a short note", 100);
        start();
        controller->show();
        controller->panel()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->panel()));
        settle();
        controller->sheet().clickNoteText(QStringLiteral("tall"));
        settle();
        ASSERT_TRUE(view()->hasFocus());
        ASSERT_GT(card("tall")->height(), 3 * viewport()->height());
    }

    FadingClipView *scroll() const { return controller->panel()->findChild<FadingClipView *>(); }
    QScrollBar *bar() const { return scroll()->verticalScrollBar(); }
    QWidget *viewport() const { return scroll()->viewport(); }
    NoteTextView *view() const { return card("tall")->textView(); }

    // The caret's rectangle in the sheet's viewport.
    QRect caretOnScreen() const
    {
        const QRect caret = view()->cursorRect();
        return {view()->viewport()->mapTo(viewport(), caret.topLeft()), caret.size()};
    }
    bool caretInView() const
    {
        const QRect caret = caretOnScreen();
        return caret.top() >= 0 && caret.bottom() < viewport()->height();
    }
    // The queued work of a keystroke (placing the cards, following the caret) is done.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Scrolls the sheet so that the caret is off screen, at the far end from it.
    void scrollAway()
    {
        const int caretInSheet = caretOnScreen().top() + bar()->value();
        bar()->setValue(caretInSheet > bar()->maximum() / 2 ? 0 : bar()->maximum());
        settle();
        ASSERT_FALSE(caretInView()) << "the caret is still on screen";
    }
    void setCaretAtLine(int line)
    {
        QTextCursor caret(view()->document()->findBlockByNumber(line - 1));
        caret.movePosition(QTextCursor::EndOfBlock);
        view()->setTextCursor(caret);
        settle();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view(), key, modifiers);
    }
};

struct CaretCase {
    const char *name;
    // Puts the caret where the move starts (and the sheet, when the move needs it, away).
    std::function<void()> before;
    std::function<void()> move;
};

TEST_F(SheetCaretTest, EveryKindOfCaretMoveLeavesTheCaretOnScreen)
{
    startWithTallNote();
    const std::vector<CaretCase> cases{
        {"Ctrl+End", [] {}, [this] { key(Qt::Key_End, Qt::ControlModifier); }},
        {"Ctrl+Home", [] {}, [this] { key(Qt::Key_Home, Qt::ControlModifier); }},
        {"Down x60", [this] { key(Qt::Key_Home, Qt::ControlModifier); },
         [this] { key(Qt::Key_Down, Qt::NoModifier, 60); }},
        {"Up x40", [this] { key(Qt::Key_End, Qt::ControlModifier); },
         [this] { key(Qt::Key_Up, Qt::NoModifier, 40); }},
        {"Page Down x3", [this] { key(Qt::Key_Home, Qt::ControlModifier); },
         [this] { key(Qt::Key_PageDown, Qt::NoModifier, 3); }},
        {"Page Up x2", [this] { key(Qt::Key_End, Qt::ControlModifier); },
         [this] { key(Qt::Key_PageUp, Qt::NoModifier, 2); }},
        {"typing", [this] { setCaretAtLine(100), scrollAway(); },
         [this] { QTest::keyClicks(view(), QStringLiteral("CARET")); }},
        {"Return", [this] { setCaretAtLine(120), scrollAway(); }, [this] { key(Qt::Key_Return); }},
        {"paste",
         [this] {
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted\n").repeated(30));
             setCaretAtLine(5), scrollAway();
         },
         [this] { key(Qt::Key_V, Qt::ControlModifier); }},
        {"undo", [this] { scrollAway(); }, [this] { key(Qt::Key_Z, Qt::ControlModifier); }},
        {"redo", [this] { scrollAway(); },
         [this] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"checkbox toggle", [this] { setCaretAtLine(140), scrollAway(); },
         [this] { controller->edits().toggleCheckbox(); }},
        {"timestamp", [this] { setCaretAtLine(130), scrollAway(); },
         [this] { controller->edits().insertTimestamp(); }},
        {"the palette's jump",
         [this] {
             setCaretAtLine(110);
             controller->sheet().focusNote(0);
             settle();
         },
         [this] {
             controller->sheet().focusNote(1);
             ASSERT_TRUE(view()->hasFocus());
         }},
    };
    for (const CaretCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const QString before = view()->noteText();
        c.move();
        settle();
        EXPECT_TRUE(caretInView()) << "caret at " << caretOnScreen().top() << " in a viewport "
                                   << viewport()->height() << " tall";
        if (std::string_view(c.name) == "checkbox toggle" || std::string_view(c.name) == "timestamp") {
            EXPECT_NE(view()->noteText(), before) << "the move changed nothing";
        }
    }
}

TEST_F(SheetCaretTest, ContextLinesStayInViewAboveAndBelowTheCaret)
{
    startWithTallNote();
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::NoModifier, 80);
    settle();
    const QRect caret = caretOnScreen();
    // Moving down, the caret stops two lines above the bottom edge.
    EXPECT_GE(viewport()->height() - caret.bottom() - 1, 2 * caret.height() - 1);
    key(Qt::Key_Up, Qt::NoModifier, 60);
    settle();
    EXPECT_GE(caretOnScreen().top(), 2 * caret.height() - 1);
}

// One scroll a keystroke, done before the window paints: the frame painted for the key is
// the one that shows it, not a second frame after it.
TEST_F(SheetCaretTest, OneKeystrokeScrollsTheSheetOnceBeforeItsFrame)
{
    startWithTallNote();
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::NoModifier, 60);
    settle();
    int scrolls = 0;
    QObject::connect(bar(), &QScrollBar::valueChanged, [&scrolls] { ++scrolls; });
    // A line added at the bottom edge: the card grows and the caret moves, one scroll.
    key(Qt::Key_Return);
    // Only the window's paint, none of the work queued for the next turn.
    QCoreApplication::sendPostedEvents(controller->panel(), QEvent::UpdateRequest);
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(caretInView()) << "caret at " << caretOnScreen().top();
    settle();
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(caretInView());
}

TEST_F(SheetCaretTest, PageDownMovesTheCaretAndTheSheetByAPageOfTheSheet)
{
    startWithTallNote();
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::NoModifier, 3);
    settle();
    const int scrolledBefore = bar()->value();
    const int caretBefore = caretOnScreen().top();
    const int line = caretOnScreen().height();
    key(Qt::Key_PageDown);
    settle();
    // Not to the end of the note, which is the editor's own page: one page of the sheet.
    EXPECT_NEAR(bar()->value() - scrolledBefore, viewport()->height(), 2 * line);
    EXPECT_NEAR(caretOnScreen().top(), caretBefore, line);
    EXPECT_LT(view()->textCursor().blockNumber(), lineCount - 10);
    key(Qt::Key_PageUp);
    settle();
    EXPECT_EQ(bar()->value(), scrolledBefore);
    // Back by a page: where it started, give or take the line the page's edge falls on.
    EXPECT_NEAR(view()->textCursor().blockNumber(), 3, 2);
}

TEST_F(SheetCaretTest, ANewWidthKeepsTheCaretWhereItWasOnScreen)
{
    startWithTallNote();
    setCaretAtLine(90);
    // The caret in the middle of the viewport, well inside the context lines.
    bar()->setValue(bar()->value() + caretOnScreen().top() - viewport()->height() / 2);
    settle();
    const int before = caretOnScreen().top();
    const int wrappedBefore = view()->document()->documentLayout()->documentSize().height();
    for (double width : {320.0, 900.0}) {
        SCOPED_TRACE(width);
        controller->resizePanel(width, false);
        settle();
        EXPECT_NE(view()->document()->documentLayout()->documentSize().height(), wrappedBefore);
        EXPECT_NEAR(caretOnScreen().top(), before, 1);
    }
}

TEST_F(SheetCaretTest, AClickedCheckboxKeepsTheSheetStill)
{
    startWithTallNote();
    setCaretAtLine(2);
    bar()->setValue(bar()->maximum() / 2);
    settle();
    ASSERT_FALSE(caretInView());
    const NoteHighlighter *layout = view()->highlighter();
    const int scrolled = bar()->value();
    for (const CheckboxMarker &marker : layout->markers()) {
        const QRect box = layout->checkboxRect(marker).toRect();
        const QPoint inViewport = view()->viewport()->mapTo(viewport(), box.center());
        if (inViewport.y() < 40 || inViewport.y() > viewport()->height() - 40)
            continue;
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        settle();
        ASSERT_TRUE(view()->noteText().contains(QStringLiteral("- [x] task")));
        EXPECT_EQ(bar()->value(), scrolled);
        return;
    }
    FAIL() << "no box in view";
}

} // namespace
