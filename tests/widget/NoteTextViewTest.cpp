#include "views/NoteTextView.h"

#include "model/AttachmentImages.h"
#include "model/NoteStore.h"
#include "views/NoteHighlighter.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// A shown text view of a fixed width with no frame, scroll bars or wrap surprises, and an
// attachments folder holding a 1000 × 500 and a 100 × 400 image.
struct TextViewFixture : ::testing::Test {
    // Declared before the view, so the folder is deleted after the view that reads images from it
    // has gone.
    QTemporaryDir folder;
    NoteTextView view;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkdir(QStringLiteral("attachments"));
        QImage wide(1000, 500, QImage::Format_ARGB32);
        wide.fill(Qt::darkCyan);
        ASSERT_TRUE(wide.save(folder.filePath(QStringLiteral("attachments/wide.png"))));
        QImage tall(100, 400, QImage::Format_ARGB32);
        tall.fill(Qt::darkMagenta);
        ASSERT_TRUE(tall.save(folder.filePath(QStringLiteral("attachments/tall.png"))));

        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.document()->setDocumentMargin(5);
        view.highlighter()->setAttachmentsBase(folder.path());
        view.resize(300, 900);
        view.show();
    }

    void setText(const QString &text)
    {
        view.setPlainText(text);
        view.highlighter()->refreshMarkers();
        settle();
    }

    void settle()
    {
        QApplication::processEvents();
        (void)view.grab(); // lays out and paints everything
        // The images it asked for are decoded on the loader's thread; their lines take
        // their size when they come.
        AttachmentImages::shared().settle();
        (void)view.grab();
    }

    // The x of a character's leading edge, in document coordinates.
    qreal xAt(qsizetype position)
    {
        // QTextLayout counts from the start of its block, so the document position is made
        // relative to it. In "plain\n- [ ] task", position 12 lies in the block that starts at 6
        // and becomes 6.
        const QTextBlock block = view.document()->findBlock(int(position));
        const QTextLayout *layout = block.layout();
        const int inBlock = int(position - block.position());
        // cursorToX() is relative to the layout, hence the layout's own x is added.
        return layout->position().x() + layout->lineForTextPosition(inBlock).cursorToX(inBlock);
    }

    qreal lineHeightAt(qsizetype position)
    {
        const QTextBlock block = view.document()->findBlock(int(position));
        return block.layout()->lineForTextPosition(int(position - block.position())).height();
    }

    QPointF viewportPoint(QPointF documentPoint)
    {
        // Scrolling moves the document under the viewport: with a vertical scroll value of 40, a
        // point at y 100 in the document is at 60 in the viewport.
        return documentPoint -
               QPointF(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    }

    void click(QPointF documentPoint)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                          viewportPoint(documentPoint).toPoint());
    }
};

// Mixes what must survive untouched: both list signs, an indented task, a checked task with no
// text after it, an image that exists and one whose file does not.
const QString mixedNote = QStringLiteral("# Title\n"
                                         "- [ ] milk\n"
                                         "  * [x] eggs done\n"
                                         "![](attachments/wide.png)\n"
                                         "text **bold**\n"
                                         "![](attachments/gone.png)\n"
                                         "- [x]\n");

} // namespace

TEST_F(TextViewFixture, HidingMarkersAndDrawingImagesNeverChangesTheText)
{
    setText(mixedNote);
    EXPECT_EQ(view.highlighter()->markers().size(), 3);
    EXPECT_EQ(view.highlighter()->images().size(), 2);
    view.resize(260, 900); // images re-laid out for the new width
    settle();
    EXPECT_EQ(view.toPlainText(), mixedNote);
    EXPECT_EQ(view.noteText(), mixedNote);
    EXPECT_FALSE(view.document()->isUndoAvailable());
    EXPECT_FALSE(view.document()->isModified());
}

TEST_F(TextViewFixture, TaskMarkerTakesTheBoxSlotOnly)
{
    setText(QStringLiteral("- [ ] milk\n  * [x] eggs"));
    const auto &markers = view.highlighter()->markers();
    ASSERT_EQ(markers.size(), 2);
    for (const CheckboxMarker &marker : markers) {
        const qreal start = xAt(marker.marker.location);
        EXPECT_DOUBLE_EQ(xAt(marker.marker.location + 1), start + 21);
        EXPECT_DOUBLE_EQ(xAt(marker.rest.location), start + 21);
        const QRectF box = view.highlighter()->checkboxRect(marker);
        EXPECT_EQ(box.size(), QSizeF(13, 13));
        EXPECT_DOUBLE_EQ(box.left(), start);
    }
    // The indentation before the second marker stays.
    EXPECT_GT(xAt(markers[1].marker.location), xAt(markers[1].marker.location - 2));
}

TEST_F(TextViewFixture, ImagesTakeTheirWidthOnALineOfTheirHeightAndPadding)
{
    setText(
        QStringLiteral("![](attachments/wide.png)\n![](attachments/tall.png)\n![](attachments/gone.png)\n"));
    const auto &images = view.highlighter()->images();
    ASSERT_EQ(images.size(), 3);
    const QSizeF expected[] = {{288, 144}, {55, 220}, {170, 30}};
    for (qsizetype i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i].path.toStdString());
        const QSizeF size = view.highlighter()->imageSize(images[i]);
        EXPECT_EQ(size, expected[i]);
        const qreal start = xAt(images[i].span.location);
        EXPECT_NEAR(xAt(images[i].span.end()), start + size.width(), 0.01);
        // The line is as tall as the image and its padding, or at most a point taller.
        const qreal height = lineHeightAt(images[i].span.location);
        EXPECT_GE(height, size.height() + 6);
        EXPECT_LE(height, size.height() + 7);
        const QRectF rect = view.highlighter()->imageRect(images[i]);
        EXPECT_EQ(rect.size(), size);
    }
}

TEST_F(TextViewFixture, MissingImageLabelStaysInsideItsBox)
{
    struct Case {
        const char *name;
        QString file;
        bool shortened;
    };
    const Case cases[] = {
        {"short name", QStringLiteral("gone.png"), false},
        {"name of a pasted image", QStringLiteral("2025-03-14-092653-0A1B2C.png"), true},
        {"very long name", QStringLiteral("a-very-long-name-that-no-placeholder-could-ever-hold.png"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setText(QStringLiteral("above\n![](attachments/") + c.file + QStringLiteral(")\nbelow"));
        ASSERT_EQ(view.highlighter()->images().size(), 1);
        const QRectF box = view.highlighter()->imageRect(view.highlighter()->images()[0]);
        ASSERT_EQ(box.size(), QSizeF(170, 30));

        const QFont font = NoteHighlighter::missingImageFont();
        const qreal room = box.width() - 2 * NoteHighlighter::missingLabelInset;
        const QString label = NoteHighlighter::missingImageLabel(c.file, font, room);
        EXPECT_TRUE(label.startsWith(QStringLiteral("Missing "))) << label.toStdString();
        EXPECT_EQ(label == QStringLiteral("Missing ") + c.file, !c.shortened) << label.toStdString();
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(label), room);

        // Right of the box, along its height, nothing but the background is drawn; inside it
        // the label is.
        const QImage shot = view.grab().toImage();
        const QPoint toViewport = viewportPoint({0, 0}).toPoint();
        const QRect drawn = box.toAlignedRect().translated(toViewport);
        const QRgb background = shot.pixel(shot.width() - 2, drawn.center().y());
        int outside = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            for (int x = drawn.right() + 1; x < shot.width(); ++x)
                outside += shot.pixel(x, y) != background;
        }
        EXPECT_EQ(outside, 0);
        int inside = 0;
        for (int y = drawn.top() + 3; y <= drawn.bottom() - 3; ++y) {
            for (int x = drawn.left() + 3; x <= drawn.right() - 3; ++x)
                inside += shot.pixel(x, y) != background;
        }
        EXPECT_GT(inside, 20);
    }
}

TEST_F(TextViewFixture, ClickOnTheBoxTargetTogglesAsOneUndoableEdit)
{
    struct Case {
        const char *name;
        QPointF offset; // from the box's top left corner
        bool toggles;
    };
    const Case cases[] = {
        {"centre", {6.5, 6.5}, true},
        {"4 left of the box", {-4, 6.5}, true},
        {"3 above the box", {6.5, -3}, true},
        {"3 right of the box", {16, 6.5}, true},
        {"5 left of the box", {-5.5, 6.5}, false},
        {"5 below the box", {6.5, 18}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("\n\n- [ ] milk\n\n");
        setText(text);
        view.setFocus();
        const QTextCursor caret = view.textCursor();
        const CheckboxMarker marker = view.highlighter()->markers().value(0);
        const QRectF box = view.highlighter()->checkboxRect(marker);
        ASSERT_FALSE(box.isNull());
        // Rounded towards the box for a hit and away from it for a miss.
        const QPointF exact = viewportPoint(box.topLeft() + c.offset);
        auto round = [&](qreal v, qreal offset) {
            const bool towards = c.toggles == (offset < 0);
            return int(towards ? std::ceil(v) : std::floor(v));
        };
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(round(exact.x(), c.offset.x()), round(exact.y(), c.offset.y())));
        settle();
        if (c.toggles) {
            EXPECT_EQ(view.toPlainText(), QStringLiteral("\n\n- [x] milk\n\n"));
            EXPECT_TRUE(view.highlighter()->markers().value(0).checked);
            EXPECT_EQ(view.textCursor().position(), caret.position()); // the caret stays
            view.undo();
            EXPECT_EQ(view.toPlainText(), text);
            EXPECT_FALSE(view.highlighter()->markers().value(0).checked);
        } else {
            EXPECT_EQ(view.toPlainText(), text);
        }
    }
}

TEST_F(TextViewFixture, CheckedBoxWritesASpaceAndReadOnlyRefuses)
{
    setText(QStringLiteral("* [X] done"));
    const CheckboxMarker marker = view.highlighter()->markers().value(0);
    click(view.highlighter()->checkboxRect(marker).center());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("* [ ] done"));

    view.setReadOnly(true);
    click(view.highlighter()->checkboxRect(marker).center());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("* [ ] done"));
}

TEST_F(TextViewFixture, CaretLineToggle)
{
    setText(QStringLiteral("plain\n- [ ] task"));
    QTextCursor cursor = view.textCursor();
    // Position 2 is inside "plain", which has no box, so the call reports false. The second line
    // starts at 6 and its marker is six characters long, so position 12 is just before "task": the
    // caret need not touch the box.
    cursor.setPosition(2);
    view.setTextCursor(cursor);
    EXPECT_FALSE(view.toggleCheckboxOnCaretLine());
    cursor.setPosition(12);
    view.setTextCursor(cursor);
    EXPECT_TRUE(view.toggleCheckboxOnCaretLine());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("plain\n- [x] task"));
}

TEST_F(TextViewFixture, PointingHandOverBoxes)
{
    setText(QStringLiteral("- [ ] milk"));
    const QRectF box = view.highlighter()->checkboxRect(view.highlighter()->markers().value(0));
    QTest::mouseMove(view.viewport(), viewportPoint(box.center()).toPoint());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view.viewport(), viewportPoint(box.center() + QPointF(60, 0)).toPoint());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(TextViewFixture, TypingKeepsTheListsCurrent)
{
    setText(QStringLiteral("milk\n"));
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("- [ ] "));
    EXPECT_EQ(view.highlighter()->markers().size(), 1);
    EXPECT_EQ(view.highlighter()->lastEditedRange, (TextRange{0, 6}));
    EXPECT_EQ(view.highlighter()->lastEditDelta, 6);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("![](attachments/tall.png)"));
    EXPECT_EQ(view.highlighter()->images().size(), 1);
    settle();
    EXPECT_EQ(xAt(6), xAt(0) + 21); // the new marker is hidden once laid out
    EXPECT_EQ(view.highlighter()->imageSpan(13).value_or(ImageSpan{}).path,
              QStringLiteral("attachments/tall.png"));
    EXPECT_FALSE(view.highlighter()->imageSpan(10).has_value());
    EXPECT_EQ(view.highlighter()->marker(5).value_or(CheckboxMarker{}).box, (TextRange{3, 1}));
    EXPECT_FALSE(view.highlighter()->marker(6).has_value());
}

TEST_F(TextViewFixture, EveryLineBreakReachesTheNoteAsALineFeed)
{
    // Qt's editor normally puts this character (U+2028) inside a paragraph for Shift+Enter. A note
    // has to hold plain line feeds instead, whichever key or paste made the break.
    const QString separator(QChar::LineSeparator);
    struct Case {
        const char *name;
        std::function<void()> breakLine;
    };
    const Case cases[] = {
        {"Enter", [this] { QTest::keyClick(&view, Qt::Key_Return); }},
        {"Shift+Enter", [this] { QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier); }},
        {"Shift+Enter on the keypad",
         [this] { QTest::keyClick(&view, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier); }},
        {"a pasted line separator",
         [this, &separator] {
             QApplication::clipboard()->setText(separator);
             view.paste();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setText(QStringLiteral("ab"));
        view.setFocus();
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(1);
        view.setTextCursor(cursor);
        c.breakLine();
        EXPECT_EQ(view.noteText(), QStringLiteral("a\nb"));
        // The document agrees: two lines, no separator inside one.
        EXPECT_EQ(view.document()->blockCount(), 2);
        // The raw text is examined because toPlainText() turns a line separator into a line feed
        // and would hide one left in the document.
        EXPECT_FALSE(view.document()->toRawText().contains(separator));
        EXPECT_EQ(view.textCursor().position(), 2);
    }

    // A separator that came in with a file is shown as a line break and leaves as one.
    setText(QStringLiteral("a") + separator + QStringLiteral("b"));
    EXPECT_EQ(view.noteText(), QStringLiteral("a\nb"));
}

TEST_F(TextViewFixture, ALetterWithAltOrSuperTypesNothingButAltGrTypes)
{
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString typed;
    };
    const Case cases[] = {
        {"plain", Qt::NoModifier, QStringLiteral("e"), QStringLiteral("e")},
        {"Shift", Qt::ShiftModifier, QStringLiteral("E"), QStringLiteral("E")},
        {"Alt", Qt::AltModifier, QStringLiteral("e"), QString()},
        {"Alt+Shift", Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("E"), QString()},
        {"Super", Qt::MetaModifier, QStringLiteral("e"), QString()},
        {"Ctrl+Alt", Qt::ControlModifier | Qt::AltModifier, QStringLiteral("e"), QString()},
        {"AltGr", Qt::GroupSwitchModifier, QStringLiteral("\u20AC"), QStringLiteral("\u20AC")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setText(QStringLiteral("ab"));
        view.setFocus();
        view.moveCursor(QTextCursor::End);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_E, c.modifiers, c.text);
        QApplication::sendEvent(&view, &press);
        EXPECT_EQ(view.noteText(), QStringLiteral("ab") + c.typed);
    }
}

namespace {

// The selection runs from selectionStart to selectionEnd, and equal values mean a bare caret. The
// caret field is the absolute position expected after the paste.
struct PasteCase {
    const char *name;
    QString text;
    int selectionStart;
    int selectionEnd;
    QString expected;
    int caret;
};

} // namespace

TEST_F(TextViewFixture, PastedImageGoesOnALineOfItsOwn)
{
    const QString ref = QStringLiteral("![](attachments/new.png)");
    const PasteCase cases[] = {
        {"end of a line with text", "hello", 5, 5, "hello\n" + ref + "\n", int(6 + ref.size() + 1)},
        {"empty note", "", 0, 0, ref + "\n", int(ref.size() + 1)},
        {"start of a line", "a\nb", 2, 2, "a\n" + ref + "\nb", int(2 + ref.size() + 1)},
        {"end of a line before another", "a\nb", 1, 1, "a\n" + ref + "\nb", int(2 + ref.size())},
        {"over a selection, which stays", "abc", 1, 2, "a\n" + ref + "\nbc", int(2 + ref.size() + 1)},
    };
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.text);
        QList<Attachments::Source> stored;
        view.storeImage = [&](const Attachments::Source &source,
                              std::function<void(std::optional<QString>)> done) {
            stored.append(source);
            done(QStringLiteral("new.png"));
        };
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(c.selectionStart);
        cursor.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), png);
        QApplication::clipboard()->setMimeData(mime);
        view.paste();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0], Attachments::Source::bytes(png));
        EXPECT_EQ(view.toPlainText(), c.expected);
        EXPECT_EQ(view.textCursor().position(), c.caret);
        EXPECT_EQ(view.highlighter()->images().size(), 1);
    }
}

// A large image takes a while to store; the note is edited meanwhile. The reference goes
// where the image was pasted, on a line of its own, and the text typed at the paste point
// follows it, as it would had the image been stored at once.
TEST_F(TextViewFixture, ImageStoredLaterGoesWhereItWasPasted)
{
    const QString ref = QStringLiteral("![](attachments/late.png)");
    // textCursor() returns a copy, so moving it has no effect on the view until it is set back.
    auto caretAt = [&](int position) {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(position);
        view.setTextCursor(cursor);
    };
    struct Case {
        const char *name;
        QString text;
        int pasteAt;
        std::function<void()> meanwhile;
        QString expected;
        // Where the user's caret ends up, counted from the end of the text.
        int caretFromEnd;
    };
    // The paste point must move with the edits. A line of 15 characters typed above moves it from
    // 8 to 23; deleting "abc " moves it from 4 to 0. In the last case the caret has gone to 0 and
    // must stay there: the distance from the end equals the length of the whole text.
    const Case cases[] = {
        {"a line typed above", QStringLiteral("Line one\nLine two"), 8,
         [&] {
             QTextCursor top(view.document());
             top.insertText(QStringLiteral("New first line\n"));
         },
         "New first line\nLine one\n" + ref + "\nLine two", 9},
        {"typing at the paste point", QStringLiteral("hello"), 5,
         [&] { view.insertPlainText(QStringLiteral(" world")); }, "hello\n" + ref + "\n world", 0},
        {"the text before it deleted", QStringLiteral("abc def"), 4,
         [&] {
             QTextCursor start(view.document());
             start.setPosition(4, QTextCursor::KeepAnchor);
             start.removeSelectedText();
         },
         ref + "\ndef", 3},
        {"caret moved away", QStringLiteral("a\nb"), 3, [&] { caretAt(0); }, "a\nb\n" + ref + "\n",
         int(4 + ref.size() + 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.text);
        caretAt(c.pasteAt);
        std::function<bool(std::optional<QString>)> pending;
        // Keeps the completion instead of calling it, which holds the paste open while the case
        // edits the note.
        view.storeImage = [&](const Attachments::Source &, std::function<bool(std::optional<QString>)> done) {
            pending = std::move(done);
        };
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        QApplication::clipboard()->setMimeData(mime);
        view.paste();
        ASSERT_TRUE(pending);
        // Nothing is inserted as a placeholder while the image is being stored.
        EXPECT_EQ(view.toPlainText(), c.text);

        c.meanwhile();
        // The completion returns true when the reference went into the note.
        EXPECT_TRUE(pending(QStringLiteral("late.png")));
        EXPECT_EQ(view.noteText(), c.expected);
        EXPECT_EQ(view.textCursor().position(), c.expected.size() - c.caretFromEnd);
        // One step to undo, apart from the edits around it.
        view.undo();
        EXPECT_FALSE(view.noteText().contains(ref));
    }
}

TEST_F(TextViewFixture, PasteWithoutAStoredImageOrImageDataIsAPlainPaste)
{
    setText(QStringLiteral("ab"));
    // The completion's bool result is of no interest here, so it is kept as a function returning
    // void, a conversion std::function allows.
    std::function<void(std::optional<QString>)> pending;
    view.storeImage = [&](const Attachments::Source &, std::function<void(std::optional<QString>)> done) {
        pending = std::move(done);
    };
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(1);
    view.setTextCursor(cursor);

    // A store function is set, but text on the clipboard must not go through it. The caret ends up
    // at 3, where the later paste continues.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    view.paste();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("aXYb"));

    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    QApplication::clipboard()->setMimeData(mime);
    view.paste();
    ASSERT_TRUE(pending);
    pending(std::nullopt); // storing failed: nothing is inserted
    EXPECT_EQ(view.toPlainText(), QStringLiteral("aXYb"));

    // With no store function the image is passed over, and the text offered beside it is pasted at
    // position 3. The T between XY and b also shows that the failed paste did not move the caret.
    view.storeImage = nullptr;
    auto *unstored = new QMimeData;
    unstored->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    unstored->setText(QStringLiteral("T"));
    QApplication::clipboard()->setMimeData(unstored);
    view.paste();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("aXYTb"));
}

TEST_F(TextViewFixture, CompletionAfterTheViewIsGoneDoesNothing)
{
    std::function<void(std::optional<QString>)> pending;
    {
        // The inner block destroys the view while its completion lives on in pending, as happens
        // when a note is closed before its image is stored.
        NoteTextView transient;
        transient.storeImage = [&](const Attachments::Source &,
                                   std::function<void(std::optional<QString>)> done) {
            pending = std::move(done);
        };
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        QApplication::clipboard()->setMimeData(mime);
        transient.paste();
    }
    ASSERT_TRUE(pending);
    pending(QStringLiteral("late.png")); // must not touch the destroyed view
}

// The text the note is saved from follows every kind of edit, at the note's end above all,
// where a new line's format reaches the document's last paragraph end.
TEST_F(TextViewFixture, TheNoteTextFollowsEveryEditAtTheEndAndInside)
{
    setText(QStringLiteral("# Title\n- [ ] milk\ntext"));
    const auto documentText = [this] {
        QString text = view.document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        return text;
    };
    const auto key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&view, key, modifiers);
    };
    const auto type = [this](const char *text) { QTest::keyClicks(&view, QString::fromUtf8(text)); };
    struct Step {
        const char *name;
        std::function<void()> edit;
    };
    const std::vector<Step> steps{
        {"Return at the end", [&] { key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_Return); }},
        {"typing on the new last line", [&] { type("x y"); }},
        {"Return twice", [&] { key(Qt::Key_Return), key(Qt::Key_Return); }},
        {"BackSpace over line ends", [&] { key(Qt::Key_Backspace), key(Qt::Key_Backspace); }},
        {"Shift+Return", [&] { key(Qt::Key_Return, Qt::ShiftModifier); }},
        {"a task line at the end", [&] { type("- [ ] eggs"); }},
        {"undo", [&] { key(Qt::Key_Z, Qt::ControlModifier); }},
        {"redo", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Return in the first line",
         [&] { key(Qt::Key_Home, Qt::ControlModifier), key(Qt::Key_End), key(Qt::Key_Return); }},
        {"the last line replaced",
         [&] { key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_Home, Qt::ShiftModifier), type("end"); }},
        {"the last character typed over", [&] { key(Qt::Key_Left, Qt::ShiftModifier), type("Z"); }},
        {"everything replaced", [&] { key(Qt::Key_A, Qt::ControlModifier), type("new"); }},
        {"Delete at the end", [&] { key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_Delete); }},
    };
    for (const Step &step : steps) {
        step.edit();
        EXPECT_EQ(view.noteText(), documentText()) << step.name;
    }
    EXPECT_EQ(view.noteText(), QStringLiteral("new"));
}

// A title taken from the text up to its first line with anything on it is the title taken
// from the whole text.
TEST_F(TextViewFixture, TheTextToTheFirstLineGivesTheWholeTextsTitle)
{
    const QString cases[] = {QString(),
                             QStringLiteral("\n\n"),
                             QStringLiteral("\n\n   \nsecond"),
                             QStringLiteral("# Title\nrest\nmore"),
                             QStringLiteral("first") + QChar::LineSeparator + QStringLiteral("second"),
                             QString(2, QChar::LineSeparator) + QStringLiteral("x\ny"),
                             QStringLiteral("\r\ntext"),
                             QStringLiteral("  \t ")};
    for (const QString &text : cases) {
        setText(text);
        const QString head = view.noteTextToFirstLine();
        EXPECT_TRUE(view.noteText().startsWith(head)) << text.toStdString();
        EXPECT_EQ(NoteStore::titleFrom(head, QStringLiteral("none")),
                  NoteStore::titleFrom(view.noteText(), QStringLiteral("none")))
            << text.toStdString();
    }
}
