#include "views/NoteCard.h"

#include "fakes/FakeDesktopSettings.h"
#include "model/AttachmentImages.h"
#include "views/Access.h"
#include "views/DragHandle.h"
#include "views/NoteHighlighter.h"
#include "views/PointerButton.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGraphicsEffect>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// Fixes the size at 13 points, from which the sizes expected below follow: 11 for code, 16 for a
// second-level heading and 14 for the fourth level and deeper.
QFont bodyFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(13);
    return font;
}

// A shown card 420 wide holding `text`.
std::unique_ptr<NoteCard> makeCard(const QString &text, ListStyle style = ListStyle::rail,
                                   int defaultRows = 10, bool materialize = true)
{
    auto card = std::make_unique<NoteCard>(QStringLiteral("note-1"), style, bodyFont(), defaultRows);
    // The width comes before the text, because it decides where lines wrap and so how tall the
    // card becomes.
    card->resize(420, card->height());
    card->setText(text, true);
    // Without this step the card keeps its text and state but has no editor, so textView() and
    // part() are for materialized cards.
    if (materialize)
        card->materialize();
    card->show();
    // Delivers the events that showing has queued, so that a test measures a settled card.
    QApplication::processEvents();
    return card;
}

// Numbered lines without a newline at the end, so that lines(3) makes exactly three rows and not a
// fourth, empty one.
QString lines(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("line %1").arg(i);
    return list.join(u'\n');
}

// The layout format the editor shows at `position` (the highlighter's formats of its block).
QTextCharFormat formatAt(NoteCard &card, qsizetype position)
{
    const QTextBlock block = card.textView()->document()->findBlock(int(position));
    // Format ranges count from the start of their block while the caller counts from the start of
    // the document: position 20 in a block that begins at 14 is 6.
    const int inBlock = int(position - block.position());
    QTextCharFormat format;
    // Several ranges may cover one character. They are merged in order, so a later range wins
    // where both set the same property.
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (inBlock >= range.start && inBlock < range.start + range.length)
            format.merge(range.format);
    return format;
}

// Every block's layout formats, for comparing two cards.
QList<QList<QTextLayout::FormatRange>> allFormats(NoteCard &card)
{
    // Comparing the results compares the starts and lengths of the ranges as well as their
    // formats, so the same look cut into different pieces counts as a difference.
    QList<QList<QTextLayout::FormatRange>> result;
    for (QTextBlock block = card.textView()->document()->begin(); block.isValid(); block = block.next())
        result.append(block.layout()->formats());
    return result;
}

// Puts the whole text in as one edit at the caret. Setting the position also drops any selection,
// so nothing is replaced.
void type(NoteCard &card, qsizetype position, const QString &text)
{
    QTextCursor cursor = card.textView()->textCursor();
    cursor.setPosition(int(position));
    card.textView()->setTextCursor(cursor);
    card.textView()->insertPlainText(text);
}

void erase(NoteCard &card, qsizetype position, qsizetype length)
{
    // This is a copy of the editor's cursor, so making the selection does not select anything in
    // the editor; the removal still changes the shared document.
    QTextCursor cursor = card.textView()->textCursor();
    cursor.setPosition(int(position));
    cursor.setPosition(int(position + length), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Finds a child by its object name and gives null when there is none, as on a card that has not
// been materialized.
template <typename T> T *part(NoteCard &card, const char *name)
{
    return card.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

TEST(NoteCard, StylingLeavesTheDocumentThePlainNote)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("attachments"));
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("attachments/a.png"))));
    const QString note = QStringLiteral("# Title **bold** *it* `code`\n"
                                        "```\nfenced **x**\n```\n"
                                        "- [x] done\n- [ ] open\n"
                                        "![](attachments/a.png)\n"
                                        "![](attachments/missing.png)\n");
    // Starts empty so that the attachments folder is known before a text that refers to images
    // arrives.
    auto card = makeCard(QString());
    card->setAttachmentsBase(folder.path());
    card->setText(note, true);
    QTextDocument *document = card->textView()->document();
    EXPECT_EQ(document->toPlainText(), note);
    EXPECT_EQ(document->availableUndoSteps(), 0);

    // Search highlights, a new font, a new width, changed accessibility settings and a repaint all
    // touch how the card looks. None of them may reach the text or the undo stack.
    card->setSearchHighlights({{2, 5}}, TextRange{9, 4});
    card->apply(bodyFont(), 4);
    card->resize(300, card->height());
    card->refreshAccessibilityAppearance();
    (void)card->grab();
    EXPECT_EQ(document->toPlainText(), note);
    EXPECT_EQ(card->text(), note);
    EXPECT_EQ(document->availableUndoSteps(), 0);

    // One typed letter is one undo step, and undoing it gives the note back.
    type(*card, 0, QStringLiteral("x"));
    EXPECT_EQ(card->text(), QStringLiteral("x") + note);
    // A single undo has to take back the letter. If styling counted as an edit, this would undo
    // the styling and leave the x in place.
    card->textView()->undo();
    EXPECT_EQ(card->text(), note);
    EXPECT_EQ(document->toPlainText(), note);
}

namespace {

// The looks a run can take. The fourth heading level stands for the deeper ones too, as the row
// with six hashes shows.
enum class Look { body, bold, italic, boldItalic, code, heading2, heading4, struck };

struct LookCase {
    const char *text;
    const char *at; // the look of the first character of this substring
    Look look;
};

} // namespace

// The marks themselves take the look of their run, so "**bold" is already bold at its first
// asterisk. Inside a closed fence the marks mean nothing and the text looks like code, but a fence
// that is never closed is no fence, and bold after it still works.
TEST(NoteCard, MarkdownRunsTakeTheirLookOutsideFencesOnly)
{
    const LookCase cases[] = {
        {"a **bold** b", "**bold", Look::bold},       {"a **bold** b", "bold", Look::bold},
        {"a **bold** b", " b", Look::body},           {"an *it* here", "*it", Look::italic},
        {"**a *both* b**", "both", Look::boldItalic}, {"say `x = 1` now", "`x", Look::code},
        {"say `x = 1` now", " now", Look::body},      {"## Two", "Two", Look::heading2},
        {"#### Four", "#", Look::heading4},           {"###### Six", "Six", Look::heading4},
        {"```\n**no**\n```", "**no", Look::code},     {"```\n## no\n```", "no", Look::code},
        {"```\n*no* `x`\n```", "*no", Look::code},    {"- [x] done task", "done", Look::struck},
        {"- [ ] open task", "open", Look::body},      {"```\nunclosed **bold**", "**bold", Look::bold},
    };
    const QFont base = bodyFont();
    // Two points below the body size but at least 8, so 11 here.
    const qreal code = std::max<qreal>(8, base.pointSizeF() - 2);
    for (const LookCase &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        auto card = makeCard(text);
        const qsizetype at = text.indexOf(QString::fromUtf8(c.at));
        // Catches a row whose substring does not occur in its text, where the position would be
        // -1.
        ASSERT_GE(at, 0);
        const QTextCharFormat format = formatAt(*card, at);
        // A format holds just the properties the styling set, so a weight is looked at only when
        // one is present.
        const bool bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold;
        const bool fixed =
            format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() == code && !bold;
        switch (c.look) {
        case Look::body:
            EXPECT_FALSE(bold);
            EXPECT_FALSE(format.fontItalic());
            // Body text has no size of its own at all and takes the editor's font, so even a size
            // equal to the body's would fail here.
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
            EXPECT_FALSE(format.fontStrikeOut());
            break;
        case Look::bold:
            EXPECT_TRUE(bold);
            EXPECT_FALSE(format.fontItalic());
            break;
        case Look::italic:
            EXPECT_TRUE(format.fontItalic());
            EXPECT_FALSE(bold);
            break;
        case Look::boldItalic:
            EXPECT_TRUE(format.fontItalic());
            EXPECT_TRUE(bold);
            break;
        case Look::code:
            EXPECT_TRUE(fixed);
            EXPECT_FALSE(format.fontItalic());
            EXPECT_TRUE(format.hasProperty(QTextFormat::BackgroundBrush));
            break;
        case Look::heading2:
            EXPECT_TRUE(bold);
            EXPECT_EQ(format.fontPointSize(), base.pointSizeF() + 3);
            break;
        case Look::heading4:
            EXPECT_TRUE(bold);
            EXPECT_EQ(format.fontPointSize(), base.pointSizeF() + 1);
            break;
        case Look::struck:
            EXPECT_TRUE(format.fontStrikeOut());
            break;
        }
    }
}

namespace {

// One edit to make on a card: remove characters at a position, then insert at that same position,
// and if undo is set take it back. Positions count characters from the start of the note.
struct EditCase {
    const char *name;
    const char *before;
    qsizetype at;
    qsizetype remove;
    const char *insert;
    bool undo = false;
};

} // namespace

// After any edit the styling is what styling the edited text from scratch gives.
TEST(NoteCard, EditsRestyleAsFarAsTheyReach)
{
    // The opening fence begins at 12, the code line at 16 and the closing fence at 25. So removing
    // 1 at 25 leaves two backquotes that close nothing, and removing 4 at 12 takes the opening
    // fence line together with its newline.
    const char *note = "intro **b**\n```\ncode *x*\n```\ntail *i*\n# head\n";
    const EditCase cases[] = {
        {"letter between asterisks", "a **bc** d", 4, 0, "x"},
        {"delete one asterisk", "a **bc** d", 2, 1, ""},
        {"open a fence above text", note, 0, 0, "```\n"},
        {"break the closing fence", note, 25, 1, ""},
        {"type inside a fence", note, 16, 0, "**y**"},
        {"join a heading to a line", note, 36, 1, ""},
        {"new line after a task", "- [ ] task\nafter", 10, 0, "\n"},
        {"check a task by typing", "- [ ] task\n", 3, 1, "x"},
        {"type into an empty note", "", 0, 0, "# a"},
        {"remove the opening fence line", note, 12, 4, ""},
        {"undo removing a fence line", note, 12, 4, "", true},
        {"undo opening a fence", note, 0, 0, "```\n", true},
        {"paste lines with a fence", "a\nb *c*\n", 2, 0, "```\nx\n```\n"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto card = makeCard(QString::fromUtf8(c.before));
        if (c.remove > 0)
            erase(*card, c.at, c.remove);
        if (*c.insert)
            type(*card, c.at, QString::fromUtf8(c.insert));
        if (c.undo) {
            // One undo is enough because the rows that ask for it either remove or insert, never
            // both.
            card->textView()->undo();
            EXPECT_EQ(card->text(), QString::fromUtf8(c.before));
        }
        // The reference is a new card with the same text, styled in one go. An edit that restyled
        // too little leaves old formats behind in the first card, and they show up as a
        // difference.
        auto fresh = makeCard(card->text());
        EXPECT_EQ(card->lastFences(), fresh->lastFences());
        EXPECT_EQ(allFormats(*card), allFormats(*fresh));
    }
}

TEST(NoteCard, HeightFollowsRowsAndCollapsing)
{
    auto oneLine = makeCard(QStringLiteral("one"));
    auto tenLines = makeCard(lines(10));
    auto elevenLines = makeCard(lines(11));
    // A short note is as tall as ten rows.
    EXPECT_EQ(oneLine->textHeight(), tenLines->textHeight());
    // Ten rows are the default minimum from makeCard, so the eleventh line is the first to make
    // the card grow.
    EXPECT_GT(elevenLines->textHeight(), tenLines->textHeight());
    EXPECT_EQ(oneLine->height(),
              int(oneLine->metrics().topPad + oneLine->textHeight() + oneLine->metrics().bottomPad));

    // Three rows hide nothing; four do.
    auto three = makeCard(lines(3), ListStyle::rail, 3);
    auto four = makeCard(lines(4), ListStyle::rail, 3);
    EXPECT_FALSE(three->canCollapse());
    EXPECT_TRUE(four->canCollapse());

    auto tall = makeCard(lines(20));
    const int full = tall->textHeight();
    tall->setCollapsed(true);
    EXPECT_TRUE(tall->isShowingCollapsed());
    // Collapsed, the card is three rows tall even though its default is ten, so the card with
    // exactly three lines serves as the measure.
    EXPECT_EQ(tall->textHeight(), three->textHeight());
    // The effect on the editor is there just while text is cut off; it goes when a search reveals
    // the text and comes back afterwards.
    EXPECT_NE(tall->textView()->graphicsEffect(), nullptr);
    // Revealing for a search shows the full text without clearing the collapsed state, which is
    // why switching it off returns the card to three rows.
    tall->setSearchRevealed(true);
    EXPECT_EQ(tall->textHeight(), full);
    EXPECT_EQ(tall->textView()->graphicsEffect(), nullptr);
    tall->setSearchRevealed(false);
    EXPECT_EQ(tall->textHeight(), three->textHeight());
    EXPECT_NE(tall->textView()->graphicsEffect(), nullptr);

    // Collapsing a short note changes nothing.
    oneLine->setCollapsed(true);
    EXPECT_FALSE(oneLine->isShowingCollapsed());
    EXPECT_EQ(oneLine->textHeight(), tenLines->textHeight());
}

TEST(NoteCard, CardMeasuredWhileHiddenWrapsAtItsOwnColumn)
{
    const QString paragraph = QStringLiteral("Words that wrap across the column of the card. ").repeated(4);
    // Built by hand because makeCard shows its card, and the point is to measure before that.
    // Three default rows keep the minimum height from hiding a wrong measurement.
    NoteCard card(QStringLiteral("note"), ListStyle::rail, bodyFont(), 3);
    card.resize(420, card.height());
    card.setText(QStringList(6, paragraph).join(u'\n'), true);
    card.materialize();
    const int measuredHidden = card.textHeight();
    card.show();
    QApplication::processEvents();
    (void)card.grab();
    EXPECT_EQ(card.textHeight(), measuredHidden);
    // The layout's height is fractional, and the card rounds it up so that the last line is not
    // cut.
    EXPECT_EQ(measuredHidden, int(std::ceil(card.textView()->document()->size().height())));
    // Makes sure the paragraphs did wrap: six short lines at the same width have to come out
    // lower, otherwise the checks above would prove nothing about the column.
    EXPECT_GT(
        measuredHidden,
        makeCard(QStringList(6, QStringLiteral("short")).join(u'\n'), ListStyle::rail, 3)->textHeight());
}

TEST(NoteCard, LongNoteTakesItsHeightOnceLaidOut)
{
    auto card = makeCard(lines(6000));
    QTextDocument *document = card->textView()->document();
    // Qt lays out a long document in portions from the event loop, so the height is polled: up to
    // 2000 waits of 5 ms, about ten seconds, ending as soon as card and document agree.
    for (int i = 0; i < 2000 && card->textHeight() != int(std::ceil(document->size().height())); ++i)
        QTest::qWait(5);
    EXPECT_EQ(card->textHeight(), int(std::ceil(document->size().height())));
    // Card and document could also agree partway through the layout, so the height is held against
    // a note a thousand lines shorter.
    EXPECT_GT(card->textHeight(), makeCard(lines(5000))->textHeight());
}

TEST(NoteCard, ImageLinesAreAsTallAsTheirImage)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("attachments"));
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    // A name of its own: the shared cache knows images by the text that names them.
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("attachments/card-line.png"))));
    for (const ListStyle style : {ListStyle::rail, ListStyle::airy}) {
        auto card = makeCard(QString(), style);
        card->setAttachmentsBase(folder.path());
        card->setText(QStringLiteral("above\n![](attachments/card-line.png)\nbelow"), true);
        (void)card->grab();
        // Decoded on the loader's thread; the line takes the image's height when it comes.
        AttachmentImages::shared().settle();
        (void)card->grab();
        // A line's height is how far down it puts the next one.
        const QTextBlock block = card->textView()->document()->findBlock(7);
        const QAbstractTextDocumentLayout *layout = card->textView()->document()->documentLayout();
        const qreal height =
            layout->blockBoundingRect(block.next()).top() - layout->blockBoundingRect(block).top();
        // Line heights come in whole pixels, stretched by the style's multiple.
        EXPECT_NEAR(height, 100 + 6, 2.5);
    }
}

TEST(NoteCard, TypingExpandsACollapsedCardButTogglingABoxDoesNot)
{
    auto card = makeCard(QStringLiteral("- [ ] task\n") + lines(20));
    card->setCollapsed(true);
    QStringList events;
    QObject::connect(card.get(), &NoteCard::collapseToggled, [&] { events << QStringLiteral("collapse"); });
    QObject::connect(card.get(), &NoteCard::edited, [&] { events << QStringLiteral("edit"); });

    card->textView()->toggle(card->textView()->highlighter()->markers().first());
    EXPECT_EQ(events, QStringList{QStringLiteral("edit")});
    EXPECT_TRUE(card->isCollapsed());
    EXPECT_TRUE(card->text().startsWith(QStringLiteral("- [x] task")));

    events.clear();
    type(*card, 12, QStringLiteral("a"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("collapse"), QStringLiteral("edit")}));
    EXPECT_FALSE(card->isCollapsed());
    EXPECT_FALSE(card->isShowingCollapsed());
}

TEST(NoteCard, ClickIntoACollapsedCardExpandsItAndIsConsumed)
{
    auto card = makeCard(lines(20));
    card->setCollapsed(true);
    int toggles = 0;
    QObject::connect(card.get(), &NoteCard::collapseToggled, [&] { ++toggles; });
    // The answer says whether the click was used up. The first one goes into expanding the card;
    // the second finds it expanded and is left to the editor.
    EXPECT_TRUE(card->textView()->onTextClick());
    EXPECT_FALSE(card->isCollapsed());
    EXPECT_FALSE(card->textView()->onTextClick());
    EXPECT_EQ(toggles, 1);
}

namespace {

// A card's state and the controls that should then show in its action row.
struct RowCase {
    const char *name;
    bool longNote;
    bool collapsed;
    bool pinned;
    bool hovered;
    bool confirming;
    // Expected visibility.
    bool hide, menu, collapse, pin, handle;
};

} // namespace

TEST(NoteCard, ActionRowFollowsHoverConfirmationAndLength)
{
    const RowCase cases[] = {
        {"short, away", false, false, false, false, false, false, false, false, false, false},
        {"short, hovered", false, false, false, true, false, true, true, false, true, true},
        {"long, hovered", true, false, false, true, false, true, true, true, true, true},
        {"long collapsed, away", true, true, false, false, false, false, false, true, false, false},
        {"long expanded, away", true, false, false, false, false, false, false, false, false, false},
        {"bookmarked, away", false, false, true, false, false, false, false, false, true, false},
        {"confirming, hovered", true, false, false, true, true, false, false, false, false, false},
        {"confirming bookmarked", false, false, true, true, true, false, false, false, false, false},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto card = makeCard(c.longNote ? lines(20) : QStringLiteral("short"));
        card->setCollapsed(c.collapsed);
        card->setBookmarked(c.pinned);
        card->setHovered(c.hovered);
        if (c.confirming)
            card->beginDeleteConfirmation();
        EXPECT_EQ(card->isConfirmingDelete(), c.confirming);
        EXPECT_EQ(part<QWidget>(*card, "hideButton")->isVisible(), c.hide);
        EXPECT_EQ(part<QWidget>(*card, "menuButton")->isVisible(), c.menu);
        EXPECT_EQ(part<QWidget>(*card, "collapseButton")->isVisible(), c.collapse);
        EXPECT_EQ(part<QWidget>(*card, "bookmarkButton")->isVisible(), c.pin);
        EXPECT_EQ(part<DragHandle>(*card, "dragHandle")->isActive(), c.handle);
    }
}

TEST(NoteCard, DeleteConfirmationReportsItsOutcome)
{
    struct Case {
        const char *button;
        const char *expected;
    };
    for (const Case c : {Case{"confirmCancelButton", "cancel"}, Case{"confirmDeleteButton", "delete"}}) {
        SCOPED_TRACE(c.button);
        auto card = makeCard(QStringLiteral("note"));
        QStringList events;
        QObject::connect(card.get(), &NoteCard::heightChanged, [&] { events << QStringLiteral("height"); });
        QObject::connect(card.get(), &NoteCard::deleteCancelled, [&] { events << QStringLiteral("cancel"); });
        QObject::connect(card.get(), &NoteCard::deleteRequested, [&] { events << QStringLiteral("delete"); });
        const int before = card->height();
        card->beginDeleteConfirmation();
        EXPECT_TRUE(card->isConfirmingDelete());
        // The confirmation needs room of its own, so the card grows while it is open.
        EXPECT_GT(card->height(), before);
        QTest::mouseClick(part<QWidget>(*card, c.button), Qt::LeftButton);
        EXPECT_FALSE(card->isConfirmingDelete());
        EXPECT_EQ(card->height(), before);
        // The first height report is the confirmation opening and the second its closing. The
        // outcome comes last, when the card is back at its old height.
        EXPECT_EQ(events, (QStringList{QStringLiteral("height"), QStringLiteral("height"),
                                       QString::fromLatin1(c.expected)}));
        // Even after the delete button the text is intact: the card just asks for the deletion and
        // leaves it to whoever listens.
        EXPECT_EQ(card->text(), QStringLiteral("note"));
    }
}

TEST(NoteCard, ReportsTheHandleDragAndTheEditorsDropSessionAsItsOwn)
{
    auto card = makeCard(QStringLiteral("note"));
    card->setHovered(true);
    QStringList events;
    // Each report names the card it is about.
    auto from = [&](NoteCard *reported) {
        // Adds a mark when the reported pointer is not this card, so a wrong sender shows up in
        // the event list compared at the end.
        return reported == card.get() ? QString() : QStringLiteral(" (other)");
    };
    QObject::connect(card.get(), &NoteCard::dragBegan,
                     [&](NoteCard *c) { events << QStringLiteral("began") + from(c); });
    QObject::connect(card.get(), &NoteCard::dragMoved, [&](NoteCard *c, qreal distance) {
        events << QStringLiteral("moved %1").arg(distance) + from(c);
    });
    QObject::connect(card.get(), &NoteCard::dragEnded,
                     [&](NoteCard *c) { events << QStringLiteral("ended") + from(c); });
    QObject::connect(card.get(), &NoteCard::dropSessionChanged,
                     [&](bool active) { events << QStringLiteral("drop %1").arg(active); });

    auto *handle = part<DragHandle>(*card, "dragHandle");
    ASSERT_TRUE(handle->isActive());
    // Kept in global coordinates, and turned into local ones anew for each event, so that the
    // distance stays 25 even if the handle moves during the drag.
    const QPointF start = handle->mapToGlobal(QPointF(10, 10));
    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        const QPointF local = handle->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_TRUE(card->isLifted());
    send(QEvent::MouseMove, start + QPointF(0, 25), Qt::LeftButton);
    // The release passes no buttons because an event lists those still held after it.
    send(QEvent::MouseButtonRelease, start + QPointF(0, 25), Qt::NoButton);
    EXPECT_FALSE(card->isLifted());

    QMimeData text;
    text.setText(QStringLiteral("dropped"));
    QWidget *viewport = card->textView()->viewport();
    // Sent to the viewport because a scrolling text editor receives drags there and not on its
    // frame. Entering opens the drop session and leaving closes it, with nothing dropped.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);

    EXPECT_EQ(events,
              (QStringList{QStringLiteral("began"), QStringLiteral("moved 25"), QStringLiteral("ended"),
                           QStringLiteral("drop 1"), QStringLiteral("drop 0")}));
}

TEST(NoteCard, NoteMenuCopiesTheRawTextAndAsksBeforeDeleting)
{
    const QString note = QStringLiteral("# Title\n- [x] **done**\n");
    auto card = makeCard(note);
    // The menu is handed over to the caller, which has to delete it.
    std::unique_ptr<QMenu> menu(card->makeNoteMenu());
    const QList<QAction *> actions = menu->actions();
    // The separator counts as an action, hence three entries for two commands.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Copy as Markdown"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Delete…"));
    actions[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), note);
    bool deleted = false;
    QObject::connect(card.get(), &NoteCard::deleteRequested, [&] { deleted = true; });
    // Choosing Delete just opens the confirmation in the card; the request is sent after the
    // confirm button is clicked.
    actions[2]->trigger();
    EXPECT_TRUE(card->isConfirmingDelete());
    EXPECT_FALSE(deleted);
}

TEST(NoteCard, AccessibilityLabelIsTheTitleAndBookmark)
{
    struct Case {
        const char *text;
        bool pinned;
        const char *label;
    };
    const Case cases[] = {
        {"", false, "Empty note"},
        {"\n\n  Groceries  \nmilk", false, "Groceries"},
        {"Plan", true, "Plan, bookmarked"},
        {"", true, "Empty note, bookmarked"},
    };
    for (const Case &c : cases) {
        auto card = makeCard(QString::fromUtf8(c.text));
        card->setBookmarked(c.pinned);
        EXPECT_EQ(card->textView()->accessibleName(), QString::fromUtf8(c.label)) << c.text;
    }
    auto card = makeCard(QStringLiteral("Old"));
    type(*card, 0, QStringLiteral("New "));
    EXPECT_EQ(card->textView()->accessibleName(), QStringLiteral("New Old"));
}

TEST(NoteCard, UnmaterializedCardIsCheapAndMaterializesToTheSameState)
{
    const QString note = lines(30);
    auto card = makeCard(note, ListStyle::rail, 10, false);
    card->setBookmarked(true);
    card->setCollapsed(true);
    card->setAge(QStringLiteral("3d"));
    EXPECT_FALSE(card->isMaterialized());
    EXPECT_TRUE(card->findChildren<QObject *>().isEmpty());
    EXPECT_EQ(card->text(), note);
    EXPECT_TRUE(card->isCollapsed());
    EXPECT_TRUE(card->isShowingCollapsed());
    const int estimated = card->height();

    auto reference = makeCard(note);
    reference->setCollapsed(true);
    card->materialize();
    EXPECT_TRUE(card->isMaterialized());
    EXPECT_EQ(card->text(), note);
    EXPECT_EQ(card->textView()->document()->toPlainText(), note);
    EXPECT_TRUE(card->isBookmarked());
    EXPECT_TRUE(card->isShowingCollapsed());
    EXPECT_EQ(card->height(), reference->height());
    EXPECT_EQ(card->height(), estimated);
    EXPECT_EQ(part<QLabel>(*card, "ageLabel")->text(), QStringLiteral("3d"));
    EXPECT_EQ(card->textView()->accessibleName(), QStringLiteral("line 1, bookmarked"));
    // A bookmarked card shows its bookmark without the pointer over it.
    EXPECT_FALSE(part<QWidget>(*card, "bookmarkButton")->isHidden());
}

TEST(NoteCard, EstimateOfAnUnmaterializedCardIsNearTheMeasuredHeight)
{
    const QString prose = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(12);
    for (const QString &note : {lines(40), QStringList(5, prose).join(u'\n')}) {
        auto lazy = makeCard(note, ListStyle::rail, 10, false);
        const int estimated = lazy->textHeight();
        lazy->materialize();
        // For an expanded note the estimate may be off by a fifth of the measured height: a text
        // measured at 1000 allows 800 to 1200.
        EXPECT_NEAR(estimated, lazy->textHeight(), lazy->textHeight() * 0.2);
    }
}

// The sheet places cards it has not made by the estimate from a text's line lengths; a card
// made later starts at its own estimate, and where the two differ the sheet would shift.
TEST(NoteCard, TheSheetsEstimateIsTheCardsOwnBeforeItsEditorIsBuilt)
{
    struct Case {
        const char *name;
        QString text;
        bool collapsed;
    };
    const QString prose = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(12);
    const Case cases[] = {
        {"empty", QString(), false},
        {"one line", QStringLiteral("one line"), false},
        {"past the default rows", lines(40), false},
        {"wrapping lines", QStringList(5, prose).join(u'\n'), false},
        {"characters of several bytes",
         QStringLiteral("caf\u00e9 na\u00efve \u0142\u00f3d\u017a ").repeated(40), false},
        {"empty lines", QStringLiteral("\n\n\nend\n"), false},
        {"collapsed", lines(40), true},
        {"collapsed but short", lines(2), true},
    };
    for (const ListStyle style : {ListStyle::rail, ListStyle::airy}) {
        for (const Case &c : cases) {
            auto lazy = makeCard(c.text, style, 10, false);
            lazy->setCollapsed(c.collapsed);
            const CardMetrics::Estimate estimate = CardMetrics::estimator(
                style, bodyFont(), 10, lazy->width())(CardMetrics::lineLengths(c.text.toUtf8()), c.collapsed);
            EXPECT_EQ(estimate.height, lazy->height()) << c.name;
            EXPECT_EQ(estimate.hasHiddenText, lazy->canCollapse()) << c.name;
        }
    }
}

TEST(NoteCard, LineHeightSurvivesPastingLines)
{
    auto card = makeCard(QStringLiteral("start"));
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree"));
    QTextCursor cursor = card->textView()->textCursor();
    cursor.movePosition(QTextCursor::End);
    card->textView()->setTextCursor(cursor);
    card->textView()->paste();
    EXPECT_EQ(card->text(), QStringLiteral("startone\ntwo\nthree"));
    for (QTextBlock block = card->textView()->document()->begin(); block.isValid(); block = block.next())
        EXPECT_DOUBLE_EQ(NoteHighlighter::lineHeightMultiple(block), 1.25) << block.text().toStdString();
}

TEST(NoteCard, LiftScalesOnlyWithoutReducedMotionAndFlashEnds)
{
    FakeDesktopSettings desktop;
    // Installed for the whole program by pointer, so it has to be taken out again before the local
    // object goes away.
    Access::setDesktopSettings(&desktop);
    auto card = makeCard(QStringLiteral("note"));
    for (const bool reduce : {false, true}) {
        // Changed while the same card lives on, so the setting has to be read at the time of each
        // lift and not once when the card is made.
        desktop.reduce = reduce;
        card->setLifted(true);
        EXPECT_TRUE(card->isLifted());
        EXPECT_EQ(card->graphicsEffect() != nullptr, !reduce) << reduce;
        card->setLifted(false);
        EXPECT_EQ(card->graphicsEffect(), nullptr);
    }
    Access::setDesktopSettings(nullptr);

    card->flash();
    EXPECT_TRUE(card->isFlashing());
    // Longer than the flash lasts, with the event loop running so that it can end.
    QTest::qWait(900);
    EXPECT_FALSE(card->isFlashing());
}

TEST(NoteCard, SearchHighlightsComeAndGoWithoutTouchingTheText)
{
    const QString note = QStringLiteral("milk and more milk");
    auto card = makeCard(note);
    card->setSearchHighlights({{0, 4}, {14, 4}}, TextRange{14, 4});
    const auto shown = card->textView()->extraSelections();
    // Two matches and the current one, which is added as a third selection and comes last.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.last().cursor.selectedText(), QStringLiteral("milk"));
    EXPECT_EQ(shown.last().cursor.selectionStart(), 14);
    // A match beyond the text (the note changed since the search) is left out.
    card->setSearchHighlights({{0, 4}, {16, 10}}, std::nullopt);
    EXPECT_EQ(card->textView()->extraSelections().size(), 1);
    card->setSearchHighlights({}, std::nullopt);
    EXPECT_TRUE(card->textView()->extraSelections().isEmpty());
    type(*card, 0, QStringLiteral("x"));
    // Typing must not bring back highlights that were cleared.
    EXPECT_TRUE(card->textView()->extraSelections().isEmpty());
    EXPECT_EQ(card->textView()->document()->toPlainText(), QStringLiteral("x") + note);
}

TEST(NoteCard, TypedLinesGrowTheCardWithoutScrollingItsText)
{
    // Ten lines fill the default rows exactly, so the first Return already needs a taller card.
    auto card = makeCard(lines(10));
    const int before = card->textHeight();
    card->textView()->setFocus();
    card->textView()->moveCursor(QTextCursor::End);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(card->textView(), Qt::Key_Return);
        QTest::keyClick(card->textView(), Qt::Key_A);
    }
    QApplication::processEvents();
    EXPECT_GT(card->textHeight(), before);
    // An editor scrolls to keep its caret in view when it is too short. A value of 0 shows that
    // the card grew in time and the first line did not slip out at the top.
    EXPECT_EQ(card->textView()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(card->textView()->height(), card->textHeight());
    EXPECT_EQ(card->text(), lines(10) + QStringLiteral("\na").repeated(4));
}
