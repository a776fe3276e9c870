#include "SheetOnFolder.h"
#include "panel/PanelPreview.h"
#include "panel/PanelSearch.h"
#include "panel/SearchBar.h"
#include "views/KeycapView.h"
#include "views/PointerButton.h"
#include "views/SearchField.h"

#include <QLabel>
#include <QLineEdit>

// A search stays right while the notes change under it and while the user steps through it
// from the field: the highlights and the count follow typing, the match shown is the match
// itself (in a note taller than the panel), and the field's keys and buttons behave.
namespace {

class SearchKeepsUpTest : public SheetTest {
protected:
    static constexpr int tallLines = 160;

    // "tall" holds milk on its first and its last line, far below the panel's height; "three"
    // holds it three times; "task" is a task whose text starts with it; "bread" has none.
    void startPanel()
    {
        QByteArray tall = "milk on top\n";
        for (int i = 0; i < tallLines; ++i)
            tall += "line " + QByteArray::number(i) + "\n";
        tall += "milk at the bottom\n";
        writeNote(QStringLiteral("tall"), tall);
        writeNote(QStringLiteral("three"), "milk\nmilk\nmilk\n");
        writeNote(QStringLiteral("task"), "- [ ] milk the goat\n");
        writeNote(QStringLiteral("bread"), "bread\n");
        writeIndex({NoteRef(QStringLiteral("tall")), NoteRef(QStringLiteral("three")),
                    NoteRef(QStringLiteral("task")), NoteRef(QStringLiteral("bread"))});
        start();
        controller->show();
        controller->panel()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->panel()));
        settle();
    }

    SearchField *field() const { return controller->chrome().searchField(); }
    QWidget *viewport() const { return controller->chrome().notesScroll()->viewport(); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == controller->panel() ? target : controller->panel(), key,
                        modifiers);
        settle();
    }
    // Where the highlights of a note's editor start, in the order they are drawn.
    QList<int> highlightStarts(const char *id) const
    {
        QList<int> starts;
        for (const QTextEdit::ExtraSelection &shown : card(id)->textView()->extraSelections())
            starts << shown.cursor.selectionStart();
        return starts;
    }
    // The place `position` in a note's text lies wholly inside the sheet's viewport.
    bool onScreen(const char *id, int position) const
    {
        NoteTextView *view = card(id)->textView();
        QTextCursor at(view->document());
        at.setPosition(position);
        const QRect rect = view->cursorRect(at);
        const QPoint top = view->viewport()->mapTo(viewport(), rect.topLeft());
        return card(id)->isVisible() && top.y() >= 0 && top.y() + rect.height() <= viewport()->height();
    }
    NoteCard *card(const char *id) const { return controller->sheet().card(QString::fromLatin1(id)); }
    int tallBottomMatch() const { return int(card("tall")->text().lastIndexOf(QStringLiteral("milk"))); }
};

} // namespace

TEST_F(SearchKeepsUpTest, HighlightsAndTheCountFollowTyping)
{
    startPanel();
    controller->searchBar().performSearch(QStringLiteral("milk"));
    ASSERT_EQ(controller->searchBar().statusText(), QStringLiteral("1 of 6"));
    // The second match of "three" is current.
    controller->search().focusResult(3);
    NoteTextView *three = card("three")->textView();
    QTextCursor caret(three->document());
    caret.insertText(QStringLiteral("milk! "));
    EXPECT_EQ(controller->searchBar().statusText(), QStringLiteral("5 of 7"))
        << "the current match moved along";
    // The three old matches moved on by six, the current one drawn last over them.
    EXPECT_EQ(highlightStarts("three"), QList<int>({0, 6, 11, 16, 11}));

    caret.select(QTextCursor::Document);
    caret.insertText(QStringLiteral("no more"));
    EXPECT_EQ(controller->searchBar().statusText(), QStringLiteral("3 of 3"));
    EXPECT_TRUE(highlightStarts("three").isEmpty());
    EXPECT_EQ(card("three")->opacity(), SearchPresentation::dimmedOpacity);
    EXPECT_EQ(controller->chrome().statusText(), QStringLiteral("3 matches in 2 notes"));

    // Another program's change, read again when the panel opens, counts the same way.
    controller->hide();
    writeNote(QStringLiteral("bread"), "bread and milk\n", 5);
    controller->sheet().reloadChangedOnDisk();
    controller->searchBar().performSearch(QStringLiteral("milk"));
    EXPECT_EQ(controller->searchBar().statusText(), QStringLiteral("1 of 4"));
}

TEST_F(SearchKeepsUpTest, ANoteMadeDuringASearchIsNotDimmedWhileTypedIn)
{
    startPanel();
    controller->searchBar().performSearch(QStringLiteral("milk"));
    press(Qt::Key_N, Qt::ControlModifier);
    NoteCard *made = controller->sheet().focusedCard();
    ASSERT_TRUE(made);
    ASSERT_EQ(made->text(), QString());
    QTest::keyClicks(made->textView(), QStringLiteral("eggs"));
    settle();
    EXPECT_EQ(made->opacity(), 1);
    EXPECT_EQ(made->graphicsEffect(), nullptr);
    EXPECT_EQ(card("bread")->opacity(), SearchPresentation::dimmedOpacity);
    // The new note moved every other one down; stepping still finds the same six matches.
    EXPECT_EQ(controller->searchBar().statusText(), QStringLiteral("1 of 6"));
    controller->searchBar().nextResult();
    EXPECT_EQ(controller->sheet().focusedCard(), card("tall"));
    EXPECT_EQ(controller->searchBar().statusText(), QStringLiteral("2 of 6"));
    // Writing the query into it makes it a note with a match like any other.
    QTest::keyClicks(made->textView(), QStringLiteral(" milk"));
    EXPECT_EQ(controller->searchBar().statusText(), QStringLiteral("3 of 7"));
}

TEST_F(SearchKeepsUpTest, TheMatchItselfComesIntoViewWithTheCaretAtIt)
{
    startPanel();
    ASSERT_GT(card("tall")->height(), 2 * viewport()->height());
    controller->searchBar().open();
    QTest::keyClicks(field()->editor(), QStringLiteral("bottom"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->search().isPending(); }, 1000));
    settle();
    const int bottom = int(card("tall")->text().indexOf(QStringLiteral("bottom")));
    EXPECT_TRUE(onScreen("tall", bottom)) << "a new search";
    EXPECT_EQ(card("tall")->textView()->textCursor().position(), bottom);
    EXPECT_EQ(QApplication::focusWidget(), field()->editor()) << "the keyboard stays in the field";

    controller->searchBar().performSearch(QStringLiteral("milk"));
    for (const int step : {1, 2, 3, 4, 5, 0}) {
        controller->searchBar().nextResult();
        settle();
        const SearchHit hit = *controller->search().currentHit();
        const QByteArray id = controller->search().noteIDs().value(hit.tab).toLatin1();
        EXPECT_TRUE(onScreen(id.constData(), int(hit.range.location))) << "match " << step + 1;
        EXPECT_EQ(card(id.constData())->textView()->textCursor().position(), hit.range.location)
            << "match " << step + 1;
    }
    // Back from the search, the keyboard is in the note at the match it showed.
    controller->search().focusResult(1);
    settle();
    controller->searchBar().close();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), card("tall")->textView());
    EXPECT_EQ(card("tall")->textView()->textCursor().position(), tallBottomMatch());
    EXPECT_TRUE(controller->sheet().isCaretOnScreen());
}

TEST_F(SearchKeepsUpTest, EnterStepsForwardAndShiftEnterBack)
{
    startPanel();
    controller->searchBar().open();
    QTest::keyClicks(field()->editor(), QStringLiteral("milk"));
    ASSERT_TRUE(controller->search().isPending());
    // Enter before the pause is over searches at once.
    press(Qt::Key_Return);
    EXPECT_FALSE(controller->search().isPending());
    EXPECT_EQ(controller->searchBar().statusText(), QStringLiteral("1 of 6"));
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *status;
    };
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, "2 of 6"},    {Qt::Key_Enter, Qt::KeypadModifier, "3 of 6"},
        {Qt::Key_Return, Qt::ShiftModifier, "2 of 6"}, {Qt::Key_Return, Qt::ShiftModifier, "1 of 6"},
        {Qt::Key_Return, Qt::ShiftModifier, "6 of 6"},
    };
    for (const Step &step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(controller->searchBar().statusText(), QString::fromLatin1(step.status));
        EXPECT_EQ(QApplication::focusWidget(), field()->editor());
    }
    EXPECT_EQ(field()->query(), QStringLiteral("milk"));
}

TEST_F(SearchKeepsUpTest, TheClearButtonKeepsTheKeyboardInTheField)
{
    startPanel();
    controller->searchBar().open();
    QTest::keyClicks(field()->editor(), QStringLiteral("milk"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->search().isPending(); }, 1000));
    ASSERT_TRUE(field()->clearButton()->isVisible());
    QTest::mouseClick(field()->clearButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(field()->query(), QString());
    EXPECT_EQ(QApplication::focusWidget(), field()->editor());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bread"));
    EXPECT_EQ(field()->query(), QStringLiteral("bread"));
}

TEST_F(SearchKeepsUpTest, SearchKeysLeaveThePreview)
{
    startPanel();
    controller->searchBar().performSearch(QStringLiteral("milk"));
    controller->searchBar().close();
    const std::function<void()> keys[] = {
        [this] { press(Qt::Key_F, Qt::ControlModifier); },
        [this] { press(Qt::Key_G, Qt::ControlModifier); },
        [this] { press(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier); },
    };
    for (const auto &key : keys) {
        controller->searchBar().performSearch(QStringLiteral("milk"));
        controller->preview().toggle();
        ASSERT_TRUE(controller->preview().isShown());
        const int before = controller->search().currentIndex();
        key();
        EXPECT_FALSE(controller->preview().isShown());
        EXPECT_FALSE(controller->chrome().notesScroll()->isHidden());
        EXPECT_TRUE(controller->search().currentIndex() != before ||
                    QApplication::focusWidget() == field()->editor());
        controller->searchBar().close();
    }
}

TEST_F(SearchKeepsUpTest, TheCurrentMatchLeavesAHiddenTaskMarkerAlone)
{
    startPanel();
    // "] milk" starts inside the task's hidden "- [ ] ", which ends at 6.
    controller->searchBar().performSearch(QStringLiteral("] milk"));
    ASSERT_EQ(controller->searchBar().statusText(), QStringLiteral("1 of 1"));
    const QList<QTextEdit::ExtraSelection> shown = card("task")->textView()->extraSelections();
    ASSERT_FALSE(shown.isEmpty());
    for (const QTextEdit::ExtraSelection &part : shown) {
        EXPECT_GE(part.cursor.selectionStart(), 6);
        EXPECT_EQ(part.cursor.selectionEnd(), 10);
    }
}

TEST_F(SearchKeepsUpTest, TheCountIsNeverCutOff)
{
    startPanel();
    controller->searchBar().open();
    field()->setQuery(QStringLiteral("milk"));
    for (const int width : {int(Settings::defaults().panelSize), 280}) {
        Settings s = settings();
        s.panelSize = width;
        setSettings(s);
        settle();
        ASSERT_EQ(controller->panel()->width(), width);
        for (const char *status : {"50 of 5000", "No results", "4817 of 12345"}) {
            field()->setSearchStatusText(QString::fromLatin1(status));
            settle();
            QLabel *count = field()->countLabel();
            ASSERT_TRUE(count->isVisible()) << width << " " << status;
            const QString shown = count->text();
            EXPECT_GE(count->width(), count->fontMetrics().horizontalAdvance(shown))
                << width << " " << status;
            // Nothing else in the field is drawn over it.
            for (QWidget *neighbour : {static_cast<QWidget *>(field()->activeKeycap()),
                                       static_cast<QWidget *>(field()->clearButton())}) {
                if (neighbour->isVisible()) {
                    EXPECT_LT(count->geometry().right(), neighbour->geometry().left())
                        << width << " " << status;
                }
            }
            EXPECT_LT(field()->editor()->geometry().right(), count->geometry().left())
                << width << " " << status;
            // What shows says the same, perhaps shorter.
            EXPECT_TRUE(
                shown == QString::fromLatin1(status) ||
                shown == QString::fromLatin1(status).replace(QStringLiteral(" of "), QStringLiteral("/")) ||
                (QString::fromLatin1(status) == QStringLiteral("No results") &&
                 shown == QStringLiteral("None")))
                << width << " " << shown.toStdString();
            EXPECT_EQ(controller->searchBar().statusText(), QString::fromLatin1(status));
        }
    }
}

// A search over many notes runs a slice at a time, and a newer query drops the older one
// before it has read every note; what it counts in the end is the newer query's alone.
TEST(PanelSearchSlices, ANewerQueryDropsAnOlderOneStillRunning)
{
    QStringList ids;
    QStringList texts;
    for (int i = 0; i < 400; ++i) {
        ids << QStringLiteral("n%1").arg(i);
        texts << (i % 4 == 0 ? QStringLiteral("a b a") : QStringLiteral("a a a"));
    }
    QHash<QString, int> counted; // notes read, by query
    QString lastQuery;
    PanelSearch search(PanelSearch::Notes{[&] { return ids; },
                                          [&](const Search::Pattern &pattern, qsizetype at) {
                                              ++counted[lastQuery];
                                              return pattern.count(texts[at]);
                                          },
                                          [&](const Search::Pattern &pattern, const QString &id) {
                                              return pattern.ranges(texts[ids.indexOf(id)]);
                                          },
                                          {}});
    // Every slice reads as few notes as it may.
    search.setSlice(std::chrono::milliseconds(0));
    int searches = 0;
    QObject::connect(&search, &PanelSearch::searched, [&] { ++searches; });

    lastQuery = QStringLiteral("a");
    search.searchNow(lastQuery);
    EXPECT_TRUE(search.isPending()) << "the search gives the event loop a turn";
    QCoreApplication::processEvents();
    EXPECT_TRUE(search.isPending());
    EXPECT_EQ(searches, 0) << "nothing is shown of a search half done";
    lastQuery = QStringLiteral("b");
    search.queryEdited(lastQuery);
    search.searchNow(lastQuery);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !search.isPending(); }, 5000));
    EXPECT_LT(counted.value(QStringLiteral("a")), ids.size()) << "the older query stopped early";
    EXPECT_EQ(counted.value(QStringLiteral("b")), ids.size());
    EXPECT_EQ(search.hitCount(), 100);
    EXPECT_EQ(search.notesWithHits(), 100);
    EXPECT_EQ(search.statusText(), QStringLiteral("1 of 100"));
    ASSERT_TRUE(search.currentHit());
    EXPECT_EQ(search.currentHit()->range, (TextRange{2, 1}));
    // Stepping finds the ranges of the note stepped into again.
    search.previousResult();
    EXPECT_EQ(search.currentHit()->tab, 396);
    EXPECT_EQ(searches, 1);
}
