// The panel's chrome: the rows and the grip mirrored with the edge, the status line,
// resizing by the grip and following a change of settings.
#include "views/PanelChrome.h"

#include "TextsRead.h"
#include "fakes/FakePlatform.h"
#include "model/NoteIndex.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/NotePanel.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "views/Access.h"
#include "views/FadingClipView.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"
#include "views/ResizeGrip.h"
#include "views/SheetCanvas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// The positions expected below come from this size: a 400-wide panel docked right starts at 1440 -
// 400 = 1040, and 12 free above and below leave 876 of the 900 for its height.
const QRect screenFrame(0, 0, 1440, 900);

// The change is made on a copy and handed over in one call, so a running controller sees several
// altered fields as one change. Values out of range are corrected by validated() on the way.
void changeSettings(const std::function<void(Settings &)> &change)
{
    Settings s = settings();
    change(s);
    setSettings(s.validated());
}

// panelSize as config.json holds it; nothing when the file has no such key.
std::optional<double> storedPanelSize()
{
    varnel::WriteQueue::shared().settle();
    QFile file(Settings::configPath());
    if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains("panelSize"))
        return std::nullopt;
    return Settings::load().settings.panelSize;
}

class PanelChromeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(Settings::defaultNotesDirectory()).removeRecursively();
        QDir().mkpath(Settings::defaultNotesDirectory());
        Settings s = Settings::defaults();
        // Without animation the panel is in its final place when show() returns, so geometry can
        // be read straight away. The test of the slide-out turns it on again.
        s.animationDuration = 0;
        setSettings(s);
        fake.screens.list = {FakeScreens::make(QStringLiteral("LAPTOP"), screenFrame)};
        fake.screens.pointer = QPoint(700, 400);
        // Dark mode and increased contrast are then read from the fake, where a test can switch
        // them.
        Access::setDesktopSettings(&fake.desktop);
    }

    void TearDown() override
    {
        // The controller follows changes of settings, so it has to go before the settings are
        // reset and the folder is removed. Otherwise it would react to both.
        controller.reset();
        setSettings(Settings::defaults());
        QDir(Settings::defaultNotesDirectory()).removeRecursively();
    }

    PanelController &start()
    {
        controller = std::make_unique<PanelController>(fake.platform());
        EXPECT_TRUE(textsRead(controller.get()));
        return *controller;
    }

    NotePanel *panel() const { return controller->panel(); }

    static QString notesFolder() { return Settings::defaultNotesDirectory(); }
    static QString notePath(const QString &id)
    {
        return QDir(notesFolder()).filePath(id + QStringLiteral(".md"));
    }
    static void writeNote(const QString &id, const QByteArray &text)
    {
        QFile file(notePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Every later write of the note fails: a folder stands in the file's place.
    static void breakNote(const QString &id)
    {
        QFile::remove(notePath(id));
        QDir().mkpath(notePath(id));
    }
    static void type(NoteCard *card, const QString &text)
    {
        NoteTextView *editor = card->textView();
        QTextCursor caret = editor->textCursor();
        caret.movePosition(QTextCursor::End);
        editor->setTextCursor(caret);
        editor->insertPlainText(text);
    }
    QMessageBox *refusal() const
    {
        varnel::WriteQueue::shared().settle();
        QCoreApplication::processEvents();
        return panel()->findChild<QMessageBox *>(QStringLiteral("refusalAlert"));
    }
    template <typename T = QWidget> T *view(const char *name) const
    {
        return panel()->findChild<T *>(QLatin1String(name));
    }
    QWidget *root() const { return view("grip")->parentWidget(); }
    // The top row's views from left to right.
    QStringList topRowOrder() const
    {
        QList<QWidget *> views{view("newNoteButton"), view("searchField"), view("settingsButton")};
        std::sort(views.begin(), views.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        QStringList names;
        for (QWidget *v : views)
            names << v->objectName();
        return names;
    }

    // Declared before the controller and therefore destroyed after it, as the controller works
    // with the platform the fake supplies.
    FakePlatform fake;
    std::unique_ptr<PanelController> controller;
};

} // namespace

TEST(StatusLine, Texts)
{
    // With no query the line shows the note count, or the warning if the index could not be
    // written. A query takes precedence even over the warning, as the case with three matches
    // shows. Both nouns follow their own number, and zero takes the plural.
    struct Case {
        const char *query;
        qsizetype hits, notesWithHits;
        bool indexWriteFailed;
        qsizetype notes;
        const char *text;
    };
    const Case cases[] = {
        {"", 0, 0, false, 0, "0 notes"},
        {"", 0, 0, false, 1, "1 note"},
        {"", 0, 0, false, 2, "2 notes"},
        {"", 0, 0, false, 12, "12 notes"},
        {"", 0, 0, true, 2, "\u26A0\uFE0E Note order could not be saved"},
        {"milk", 2, 1, false, 3, "2 matches in 1 note"},
        {"milk", 1, 1, false, 3, "1 match in 1 note"},
        {"milk", 3, 2, true, 3, "3 matches in 2 notes"},
        {"milk", 0, 0, false, 3, "0 matches in 0 notes"},
    };
    for (const Case &c : cases) {
        // The expected texts are UTF-8, and the warning sign takes more than one byte, so they are
        // converted explicitly.
        EXPECT_EQ(PanelChrome::statusLine(QString::fromUtf8(c.query), c.hits, c.notesWithHits,
                                          c.indexWriteFailed, c.notes),
                  QString::fromUtf8(c.text))
            << c.text;
    }
}

TEST_F(PanelChromeTest, StatusRowStartsWithTheNoteCountAndNoHiddenNotesButton)
{
    start().show();
    EXPECT_EQ(controller->chrome().statusText(), QStringLiteral("0 notes"));
    EXPECT_FALSE(view("hiddenButton")->isVisible());
    EXPECT_EQ(view("hiddenButton")->toolTip(), QStringLiteral("Notes removed from the scroll"));
    EXPECT_EQ(view("pinButton")->size(), QSize(22, 22));
    EXPECT_EQ(view("newNoteButton")->toolTip(), QStringLiteral("New note (Ctrl+N)"));
    EXPECT_EQ(view("settingsButton")->toolTip(), QStringLiteral("Settings (Ctrl+,)"));
}

TEST_F(PanelChromeTest, RowsGripAndInsetsMirrorWithTheEdge)
{
    struct Case {
        Edge edge;
        QStringList order;
        int gripX;   // in the root view of a 400-point panel
        int columnX; // where the column starts
        QString gripFrame;
    };
    // The grip lies on the side away from the docked edge. It takes 16 of the 400 points, leaving
    // 384 for the column: docked right, the grip is at 0 and the column starts at 16; docked left,
    // the column starts at 0 and the grip is at 384.
    const Case cases[] = {
        {Edge::right, {"newNoteButton", "searchField", "settingsButton"}, 0, 16, "16x56@0"},
        {Edge::left, {"settingsButton", "searchField", "newNoteButton"}, 384, 0, "16x56@384"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.edge).toStdString());
        changeSettings([&](Settings &s) { s.edge = c.edge; });
        start().show();
        ASSERT_EQ(panel()->width(), 400);
        EXPECT_EQ(topRowOrder(), c.order);
        EXPECT_EQ(view("grip")->geometry(), QRect(c.gripX, 96, 16, 56));
        EXPECT_EQ(view<ResizeGrip>("grip")->edge(), c.edge);
        EXPECT_EQ(view("column")->geometry(), QRect(c.columnX, 0, 384, panel()->height()));
        // The description reads width x height @ x, so it has to agree with the geometry checked
        // above.
        EXPECT_EQ(controller->chrome().gripFrameDescription(), c.gripFrame);
        // The top row: 28-point chips, 14 above and 10 below, 20 in from the sides.
        EXPECT_EQ(view("topRow")->height(), 52);
        EXPECT_EQ(view("newNoteButton")->height(), 28);
        EXPECT_EQ(view("settingsButton")->size(), QSize(28, 28));
        // The button that comes first depends on the edge, but the distance from the side must be
        // the same for both.
        const int firstX = c.edge == Edge::right ? view("newNoteButton")->x() : view("settingsButton")->x();
        EXPECT_EQ(firstX, 20);
        controller.reset();
    }
}

TEST_F(PanelChromeTest, ChangingTheEdgeMirrorsTheShownPanel)
{
    start().show();
    changeSettings([](Settings &s) { s.edge = Edge::left; });
    // The new order of the row is applied by the layout when events run, so positions are read
    // after this.
    QApplication::processEvents();
    EXPECT_EQ(panel()->x(), 0);
    EXPECT_EQ(topRowOrder(), QStringList({"settingsButton", "searchField", "newNoteButton"}));
    EXPECT_EQ(controller->chrome().gripFrameDescription(), QStringLiteral("16x56@384"));
    EXPECT_EQ(view("column")->x(), 0);

    changeSettings([](Settings &s) { s.edge = Edge::right; });
    QApplication::processEvents();
    EXPECT_EQ(panel()->x(), 1040);
    EXPECT_EQ(topRowOrder(), QStringList({"newNoteButton", "searchField", "settingsButton"}));
    EXPECT_EQ(controller->chrome().gripFrameDescription(), QStringLiteral("16x56@0"));
}

// The second argument of resizePanel() marks the end of a drag. Then the width is limited, rounded
// and written to the file: 100 becomes the minimum of 280, 3000 becomes 1440 - 16 = 1424, and
// 400.6 becomes 401.
TEST_F(PanelChromeTest, ResizingClampsAndStoresTheWholeWidthOnRelease)
{
    struct Case {
        double width;
        int shown;
        double stored;
    };
    // The screen is 1440 wide: a drag stops where the grip still has room beside the panel.
    const Case cases[] = {{100, 280, 280}, {3000, 1424, 1424}, {400.6, 401, 401}, {555, 555, 555}};
    start().show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        controller->resizePanel(c.width, true);
        EXPECT_EQ(panel()->width(), c.shown);
        // The window, the settings in memory and the file must agree once the drag is over.
        EXPECT_EQ(settings().panelSize, c.stored);
        EXPECT_EQ(storedPanelSize(), c.stored);
    }
}

TEST_F(PanelChromeTest, DraggingMovesOnlyByWholePointsAndWritesNothingUntilTheEnd)
{
    start().show();
    ASSERT_EQ(panel()->width(), 400);
    controller->resizePanel(400.6, false);
    EXPECT_EQ(panel()->width(), 400) << "less than a point: the window stays";
    // The setting keeps the fraction during the drag although the window did not move, so small
    // steps are not lost to rounding.
    EXPECT_EQ(settings().panelSize, 400.6);
    controller->resizePanel(450, false);
    EXPECT_EQ(panel()->width(), 450);
    // Docked right, the panel grows to the left: its right side stays at 1440 and x becomes 990.
    EXPECT_EQ(panel()->x(), 1440 - 450);
    EXPECT_EQ(storedPanelSize(), std::nullopt);
}

TEST_F(PanelChromeTest, GripDragResizesAwayFromTheDockedEdge)
{
    struct Case {
        Edge edge;
        int dx;
        int width;
    };
    // Docked right, pulling left widens the panel: 400 + 30 = 430, and pulling right narrows it to
    // 370. Docked left the directions are swapped.
    const Case cases[] = {{Edge::right, -30, 430}, {Edge::right, 30, 370}, {Edge::left, 30, 430}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dx);
        // The case before has left its own width in the settings, so 400 is set again for the sums
        // to hold.
        changeSettings([&](Settings &s) {
            s.edge = c.edge;
            s.panelSize = 400;
        });
        // The release in the case before has written the width. Without removing the file, the
        // check during the drag would find that old value.
        QFile::remove(Settings::configPath());
        start().show();
        auto *grip = view<ResizeGrip>("grip");
        // The middle of the 16 by 56 grip. From here on the name hides the fixture's start(),
        // which has already been called.
        const QPoint start(8, 28);
        const QPoint startOnScreen = grip->mapToGlobal(start);
        QTest::mousePress(grip, Qt::LeftButton, {}, start);
        // Half the distance first, so that the panel is resized in mid-drag and the grip may be
        // somewhere else when the button is released.
        QTest::mouseMove(grip, start + QPoint(c.dx / 2, 0));
        EXPECT_EQ(storedPanelSize(), std::nullopt) << "nothing written while dragging";
        // The window (and the grip with it) may have moved under the pointer: the release is
        // placed on the screen, where the grip measures.
        const QPoint end = grip->mapFromGlobal(startOnScreen + QPoint(c.dx, 0));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, end);
        EXPECT_EQ(panel()->width(), c.width);
        EXPECT_EQ(storedPanelSize(), c.width);
        controller.reset();
    }
}

TEST_F(PanelChromeTest, ShortSheetGivesAShortPanelAndAnEmptyOneTakesTheRoom)
{
    // No note was written, so the sheet is empty.
    start().show();
    // An empty sheet has nothing to measure: the panel takes the room between the margins.
    EXPECT_EQ(panel()->height(), 900 - 24);
}

TEST_F(PanelChromeTest, SettingsButtonOpensTheSettings)
{
    start().show();
    int opened = 0;
    // Opening a settings window is left to whoever listens to the signal, so counting the signals
    // is enough, and exactly one is expected for a click.
    QObject::connect(controller.get(), &PanelController::settingsRequested, [&] { ++opened; });
    view<QPushButton>("settingsButton")->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(PanelChromeTest, PinButtonFollowsThePinnedSetting)
{
    start().show();
    auto *pin = view<QPushButton>("pinButton");
    EXPECT_FALSE(pin->isChecked());
    EXPECT_EQ(pin->toolTip(), QStringLiteral("Pin the panel so it stays open when you click elsewhere"));
    // The click changes the setting, and the button's state and texts follow from it.
    pin->click();
    EXPECT_TRUE(settings().pinned);
    EXPECT_TRUE(pin->isChecked());
    EXPECT_EQ(pin->toolTip(), QStringLiteral("Pinned — the panel stays open when you click elsewhere"));
    // The tooltip describes the present state, while the accessible name says what the next click
    // will do.
    EXPECT_EQ(pin->accessibleName(), QStringLiteral("Unpin panel"));
    pin->click();
    EXPECT_FALSE(settings().pinned);
    EXPECT_FALSE(pin->isChecked());
}

TEST_F(PanelChromeTest, LayoutReportNamesTheSheetsFrames)
{
    start().show();
    QApplication::processEvents();
    // The scroll area starts at 53, which is the 52 of the top row and one for the rule, and its
    // 384 is the 400 of the panel less the 16 of the grip.
    const QString layout = controller->chrome().layoutDebugDescription();
    // No card; the search field sits in the top row, 14 below its top and 28 high; the
    // sheet's scroll area sits below the top row and its rule, as wide as the column.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^bar\\[\\d+,14 \\d+x28\\] scroll\\[0,53 384x"))
                    .match(layout)
                    .hasMatch())
        << layout.toStdString();
    EXPECT_TRUE(layout.endsWith(QStringLiteral("] card0[nil]"))) << layout.toStdString();
    // The visible part and the document are equally wide and both start at 0,0, so the sheet is
    // unscrolled and does not run out sideways.
    EXPECT_TRUE(layout.contains(QStringLiteral("] clip[0,0 384x"))) << layout.toStdString();
    EXPECT_TRUE(layout.contains(QStringLiteral("] doc[0,0 384x"))) << layout.toStdString();
}

TEST_F(PanelChromeTest, NarrowestPanelKeepsTheGripOnTheInnerSide)
{
    // In the file as well: the release writes the width into what config.json holds, and the
    // panel follows the settings that result.
    ASSERT_TRUE(updateSettings([](Settings &s) { s.edge = Edge::left; }));
    start().show();
    controller->resizePanel(50, true);
    QApplication::processEvents();
    EXPECT_EQ(panel()->width(), 280);
    // At the minimum of 280, the grip of 16 starts at 264.
    EXPECT_EQ(controller->chrome().gripFrameDescription(), QStringLiteral("16x56@264"));
    // QRect::right() is the last column inside, so a 264-wide column starting at 0 gives 263 and
    // ends right before the grip.
    EXPECT_EQ(view("column")->geometry().right(), 263);
}

TEST_F(PanelChromeTest, AtTheNarrowestWidthTheRowsAndTheCardsStillLayOut)
{
    writeNote(QStringLiteral("a"), "# Groceries\n\n- [ ] milk\n- [x] bread");
    writeNote(QStringLiteral("b"), "hidden");
    // The list styles lay a card out differently, so the room for its text is checked in each of
    // the three.
    for (const ListStyle style : {ListStyle::rail, ListStyle::railRight, ListStyle::airy}) {
        SCOPED_TRACE(rawValue(style).toStdString());
        changeSettings([&](Settings &s) { s.listStyle = rawValue(style); });
        start().show();
        // One note is put away so that the status row is measured in the state with a hidden note,
        // not just with the count.
        controller->sheet().hideNote(QStringLiteral("b"));
        controller->resizePanel(50, true);
        QApplication::processEvents();
        ASSERT_EQ(panel()->width(), 280);

        // Both rows show every item whole, side by side, inside the column.
        const QRect column = view("column")->rect();
        for (const char *rowName : {"topRow", "statusRow"}) {
            QWidget *row = view(rowName);
            // The row's position is mapped into the column's coordinates first, because the two
            // may have different parents.
            EXPECT_TRUE(column.contains(QRect(row->mapTo(view("column"), QPoint()), row->size()))) << rowName;
            QList<QWidget *> items;
            // Direct children only: the inner parts of a compound widget have coordinates of their
            // own and would break the comparison from left to right.
            for (QWidget *item : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                // Expanding items give up their width when room is short, so they may be narrower
                // than their size hint. The search field gets its own minimum below.
                if (item->isVisible() && item->sizePolicy().horizontalPolicy() != QSizePolicy::Expanding)
                    items << item;
            }
            std::sort(items.begin(), items.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
            for (qsizetype i = 0; i < items.size(); ++i) {
                QWidget *item = items[i];
                EXPECT_GE(item->width(), item->sizeHint().width()) << item->objectName().toStdString();
                EXPECT_TRUE(row->rect().contains(item->geometry())) << item->objectName().toStdString();
                if (i > 0) {
                    // right() is the last column of the item on the left, so a greater x means
                    // that they share no pixel.
                    EXPECT_GT(item->x(), items[i - 1]->geometry().right())
                        << item->objectName().toStdString();
                }
            }
        }
        EXPECT_GE(view("searchField")->width(), 60) << "room for the search field";

        // The card's text column holds about sixteen characters.
        NoteCard *card = controller->sheet().cards().value(0);
        ASSERT_TRUE(card);
        const QFontMetricsF metrics(card->baseFont());
        // Measured with m, one of the widest letters, so ordinary text gets more than sixteen
        // characters on a line.
        EXPECT_GE(card->textView()->width(), 16 * metrics.horizontalAdvance(QLatin1Char('m')));
        controller.reset();
    }
}

TEST_F(PanelChromeTest, StatusLineCountsTheNotesAndWarnsWhileTheIndexCannotBeWritten)
{
    start().show();
    EXPECT_EQ(controller->chrome().statusText(), QStringLiteral("0 notes"));
    controller->sheet().createNote(QStringLiteral("one"));
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(controller->chrome().statusText(), QStringLiteral("1 note"));

    // notes.json cannot be replaced while a folder stands in its place.
    const QString index = QDir(notesFolder()).filePath(QStringLiteral("notes.json"));
    QFile::remove(index);
    QDir().mkpath(index);
    controller->sheet().createNote(QStringLiteral("two"));
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(controller->chrome().statusText(),
              QStringLiteral("\u26A0\uFE0E Note order could not be saved"));

    QDir(index).removeRecursively();
    controller->sheet().createNote(QStringLiteral("three"));
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(controller->chrome().statusText(), QStringLiteral("3 notes"));
}

TEST_F(PanelChromeTest, ChangingTheEdgeKeepsTheCards)
{
    writeNote(QStringLiteral("a"), "first");
    writeNote(QStringLiteral("b"), "second");
    start().show();
    // Kept to compare the pointers later: equal lists mean the same card objects in the same
    // order, so typing, caret and undo history in them survive the change of edge.
    const QList<NoteCard *> before = controller->sheet().cards();
    ASSERT_EQ(before.size(), 2);
    changeSettings([](Settings &s) { s.edge = Edge::left; });
    QApplication::processEvents();
    EXPECT_EQ(controller->sheet().cards(), before);
    EXPECT_EQ(controller->chrome().gripFrameDescription(), QStringLiteral("16x56@384"));
    EXPECT_EQ(topRowOrder(), QStringList({"settingsButton", "searchField", "newNoteButton"}));
}

TEST_F(PanelChromeTest, FontAndRowsReachEveryCardWithoutARebuild)
{
    writeNote(QStringLiteral("a"), "first");
    start().show();
    NoteCard *card = controller->sheet().cards().value(0);
    ASSERT_TRUE(card);
    changeSettings([](Settings &s) {
        s.fontSize = 17;
        s.defaultNoteRows = 4;
    });
    // The same pointer proves that the card was updated and not replaced. No events are processed
    // in between: the change takes effect within setSettings().
    EXPECT_EQ(controller->sheet().cards().value(0), card);
    EXPECT_EQ(card->baseFont().pixelSize(), 17);
    EXPECT_EQ(card->defaultRows(), 4);
}

TEST_F(PanelChromeTest, AnotherListStyleOrFolderRebuildsTheSheet)
{
    writeNote(QStringLiteral("a"), "first");
    start().show();
    ASSERT_EQ(controller->sheet().cards().size(), 1);
    // Chosen to differ from whatever style the card has now, so the test does not depend on the
    // default.
    const ListStyle other =
        controller->sheet().cards()[0]->style() == ListStyle::airy ? ListStyle::rail : ListStyle::airy;
    changeSettings([&](Settings &s) { s.listStyle = rawValue(other); });
    // The size is asserted first because the line after it indexes the list, and that is undefined
    // for an empty one.
    ASSERT_EQ(controller->sheet().cards().size(), 1);
    EXPECT_EQ(controller->sheet().cards()[0]->style(), other);

    QTemporaryDir elsewhere;
    QFile note(QDir(elsewhere.path()).filePath(QStringLiteral("b.md")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("there");
    // Closing writes out the buffered text, so the controller finds the complete note when it
    // reads the folder.
    note.close();
    changeSettings([&](Settings &s) { s.notesDirectory = elsewhere.path(); });
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(refusal(), nullptr);
}

// Changing the folder or the list style replaces the cards, and with them any typing that is not
// in a file yet. The test holds such typing back on purpose and checks that the rebuild does not
// take place.
TEST_F(PanelChromeTest, ARebuildIsRefusedWhileANoteCannotBeSaved)
{
    struct Case {
        bool folder;
        const char *message;
        const char *change;
    };
    const Case cases[] = {{true, "Cannot switch folders yet", "switching folders"},
                          {false, "Cannot change the list style yet", "changing the list style"}};
    QTemporaryDir elsewhere;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Undoes the folder or style chosen by the case before, while no controller exists that
        // could react to it.
        setSettings([] {
            Settings s = Settings::defaults();
            s.animationDuration = 0;
            return s;
        }());
        // The case before left a folder named a.md, which would stop the note from being written.
        QDir(notesFolder()).removeRecursively();
        QDir().mkpath(notesFolder());
        writeNote(QStringLiteral("a"), "first");
        start();
        // Shown before the save breaks: opening the panel reconciles with the folder, and
        // the broken file is no note file any more.
        controller->show();
        NoteCard *card = controller->sheet().cards().value(0);
        ASSERT_TRUE(card);
        breakNote(QStringLiteral("a"));
        // The typing comes after the break, so that the card holds text which cannot reach its
        // file.
        type(card, QStringLiteral(" typed"));
        const ListStyle style = card->style();

        // The font changes together with the folder or style, which shows that only the part
        // needing a rebuild is held back.
        changeSettings([&](Settings &s) {
            s.fontSize = 16;
            if (c.folder)
                s.notesDirectory = elsewhere.path();
            else
                s.listStyle = rawValue(style == ListStyle::airy ? ListStyle::rail : ListStyle::airy);
        });

        QMessageBox *alert = refusal();
        ASSERT_TRUE(alert);
        EXPECT_TRUE(controller->isShown());
        EXPECT_EQ(alert->icon(), QMessageBox::Warning);
        EXPECT_EQ(alert->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(
            alert->informativeText(),
            QStringLiteral("At least one note could not be saved, and ") + QString::fromUtf8(c.change) +
                QStringLiteral(" would rebuild the panel and lose it.\n\nYour typing is still on screen. "
                               "Copy it somewhere safe, or fix what is stopping the save, then try again."));
        // The sheet stays as it is, typing included; the font of the same change applies.
        EXPECT_EQ(controller->sheet().cards().value(0), card);
        // The text on screen is the one place where " typed" exists, as the alert tells the user.
        EXPECT_EQ(card->text(), QStringLiteral("first typed"));
        EXPECT_EQ(card->style(), style);
        EXPECT_EQ(card->baseFont().pixelSize(), 16);
        // Deleted so that the next search by name finds a new alert and not this one.
        delete alert;

        // Every attempt is refused until the save goes through.
        changeSettings([](Settings &s) { s.fontSize = 15; });
        EXPECT_TRUE(refusal());
        delete refusal();
        controller.reset();
    }
}

TEST_F(PanelChromeTest, AShortSheetGivesAShortPanel)
{
    writeNote(QStringLiteral("a"), "one line");
    start().show();
    QApplication::processEvents();
    NoteCard *card = controller->sheet().cards().value(0);
    ASSERT_TRUE(card);
    // The top row is 52 high, the status row 32, the rules a point each.
    EXPECT_EQ(panel()->height(), std::max(200, card->height() + 52 + 32 + 2));

    // The notes are added while the panel is hidden, because showing it is what compares the sheet
    // with the folder.
    controller->hide();
    for (int i = 0; i < 30; ++i)
        writeNote(QStringLiteral("n%1").arg(i), QByteArray("line\n").repeated(8));
    controller->show();
    QApplication::processEvents();
    EXPECT_EQ(panel()->height(), 900 - 24) << "a long sheet takes the room between the margins";
}

TEST_F(PanelChromeTest, ResizingDuringTheSlideOutLetsThePanelGo)
{
    // The slide needs a real duration here, or the panel would be gone before it could be resized.
    changeSettings([](Settings &s) { s.animationDuration = 0.3; });
    start().show();
    // Waits for the slide-in to reach 1440 - 400, so that the resize below can only meet the
    // slide-out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel()->x() == 1040; }, 2000));
    controller->hide();
    // A resize sets the window's geometry and could cut the running slide short, leaving the panel
    // on screen. The panel must still go, and the new width must still be stored.
    controller->resizePanel(500, true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !panel()->isVisible(); }, 2000));
    EXPECT_EQ(storedPanelSize(), 500);
    controller->show();
    // The next opening uses the new width: 1440 - 500 = 940, with 12 above and 876 for the height.
    EXPECT_TRUE(QTest::qWaitFor([this] { return panel()->geometry() == QRect(940, 12, 500, 876); }, 2000))
        << panel()->geometry().x() << " " << panel()->geometry().width();
}

TEST_F(PanelChromeTest, IncreasedContrastReachesTheChromeAtOnce)
{
    start().show();
    auto *chip = view<QPushButton>("newNoteButton");
    // The chip border: black at 0.12, halfway to opaque with increased contrast.
    EXPECT_TRUE(chip->styleSheet().contains(QStringLiteral("rgba(0, 0, 0, 0.120)")))
        << chip->styleSheet().toStdString();
    // Halfway to opaque from 0.12 is 0.12 + 0.88 / 2 = 0.56. The style sheet is read right after
    // notify(), with no events processed in between.
    fake.desktop.contrast = true;
    fake.desktop.notify();
    EXPECT_TRUE(chip->styleSheet().contains(QStringLiteral("rgba(0, 0, 0, 0.560)")))
        << chip->styleSheet().toStdString();
    fake.desktop.contrast = false;
    fake.desktop.notify();
}

TEST_F(PanelChromeTest, AnAlertOnThePanelDoesNotHideIt)
{
    start().show();
    // Activated directly, so that the test does not depend on how a window manager hands out the
    // keyboard.
    QApplication::setActiveWindow(panel());
    ASSERT_TRUE(panel()->isKey());
    // The panel is the alert's parent, which sets it apart from the unrelated window further down.
    // Both take the keyboard from the panel, but only the second may close it.
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"), QStringLiteral("x"),
                                  QMessageBox::Ok, panel());
    alert->setWindowModality(Qt::WindowModal);
    alert->show();
    QApplication::setActiveWindow(alert);
    EXPECT_TRUE(controller->isShown());
    delete alert;

    // Another window taking the keyboard still hides it.
    QWidget other;
    other.show();
    // The panel needs the keyboard back first, or there would be nothing for it to lose to the
    // other window. It is not pinned, so the loss hides it.
    QApplication::setActiveWindow(panel());
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(controller->isShown());
}

// Over the bottom edge of a sheet with more below, the content fades into the slab: at the
// edge only the slab shows, as it does with no content; halfway the two are blended; above
// the band the content is as painted. Opaque and translucent slabs alike.
TEST_F(PanelChromeTest, TheSheetFadesIntoTheSlabOverAHiddenRest)
{
    for (const bool opaque : {true, false}) {
        changeSettings([](Settings &s) { s.opacity = 0.5; });
        PanelChrome chrome(opaque);
        // As the panel's window is where it can be translucent.
        chrome.setAttribute(Qt::WA_TranslucentBackground, !opaque);
        chrome.resize(400, 600);
        SheetCanvas *canvas = chrome.sheetCanvas();
        auto *block = new QWidget(canvas);
        block->setAutoFillBackground(true);
        QPalette red = block->palette();
        red.setColor(QPalette::Window, QColor(200, 0, 0));
        block->setPalette(red);
        canvas->setContentHeight(5000);
        chrome.show();
        QCoreApplication::processEvents();
        block->setGeometry(canvas->rect());
        const QWidget *viewport = chrome.notesScroll()->viewport();
        ASSERT_EQ(chrome.notesScroll()->currentFade().bottom, FadingClipView::fadeLength);
        // The last row of the viewport, halfway into the band, and just above it.
        const QPoint edge = viewport->mapTo(&chrome, QPoint(viewport->width() / 2, viewport->height() - 1));
        const QImage shown = chrome.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        block->hide();
        const QImage slab = chrome.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        const auto near = [](QRgb a, QRgb b, int tolerance) {
            return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
                   std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
        };
        const auto half = [](QRgb a, QRgb b) {
            return qRgba((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2,
                         (qAlpha(a) + qAlpha(b)) / 2);
        };
        const QRgb content = qRgb(200, 0, 0);

        const QPoint middle = edge - QPoint(0, int(FadingClipView::fadeLength / 2));
        const QPoint above = edge - QPoint(0, int(FadingClipView::fadeLength) + 2);
        EXPECT_TRUE(near(shown.pixel(edge), slab.pixel(edge), 8))
            << opaque << " " << std::hex << shown.pixel(edge) << " " << slab.pixel(edge);
        EXPECT_TRUE(near(shown.pixel(middle), half(content, slab.pixel(middle)), 8))
            << opaque << " " << std::hex << shown.pixel(middle) << " " << slab.pixel(middle);
        EXPECT_EQ(shown.pixel(above), content) << opaque;
        EXPECT_NE(slab.pixel(edge), content);
    }
}
