/*
 * Checks a custom text layout by building the same document twice, once on NoteDocumentLayout and
 * once on Qt's built-in layout, and comparing positions block by block and line by line. Two tests
 * use a short sample text, one varying block formats and the other applying edits. The other two
 * use text well past the wholeLayoutCharacters threshold, where the layout starts from estimates
 * and finishes in the event loop. Those tests must look at the unfinished state before they
 * process events, because the work completes there.
 */
#include "views/NoteDocumentLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// With the document margin of 5 on either side, this leaves 290 for text, running from x = 5 to x
// = 295.
constexpr qreal width = 300;

// A document of the given width laid out by a NoteDocumentLayout, or by Qt's own layout.
std::unique_ptr<QTextDocument> makeDocument(const QString &text, bool ours = true)
{
    // The layout is installed and the margin and width are set before the text goes in, so the
    // text is first laid out under its final settings. The layout belongs to the document, so the
    // returned pointer covers both.
    auto doc = std::make_unique<QTextDocument>();
    if (ours)
        doc->setDocumentLayout(new NoteDocumentLayout(doc.get()));
    doc->setDocumentMargin(5);
    doc->setTextWidth(width);
    doc->setPlainText(text);
    return doc;
}

// Gives null for a document made with `ours` false, so callers that use the result directly must
// pass one that has the custom layout.
NoteDocumentLayout *layoutOf(const QTextDocument &doc)
{
    return qobject_cast<NoteDocumentLayout *>(doc.documentLayout());
}

// Starts from the block's current format because QTextCursor::setBlockFormat replaces the whole
// format; properties that `change` leaves alone survive. The block number must exist in the
// document.
void setBlockFormat(QTextDocument &doc, int blockNumber,
                    const std::function<void(QTextBlockFormat &)> &change)
{
    QTextCursor cursor(doc.findBlockByNumber(blockNumber));
    QTextBlockFormat format = cursor.blockFormat();
    change(format);
    cursor.setBlockFormat(format);
}

// Every block and line where `expected` has it, and the same size.
void expectSameLayout(const QTextDocument &actual, const QTextDocument &expected)
{
    // The loop below tests only x for validity, so unequal counts would let y run past its end. A
    // failed ASSERT returns from this helper alone, and the calling test goes on to its next case.
    ASSERT_EQ(actual.blockCount(), expected.blockCount());
    const QAbstractTextDocumentLayout *a = actual.documentLayout();
    const QAbstractTextDocumentLayout *e = expected.documentLayout();
    for (QTextBlock x = actual.begin(), y = expected.begin(); x.isValid(); x = x.next(), y = y.next()) {
        SCOPED_TRACE(QStringLiteral("block %1 \"%2\"").arg(x.blockNumber()).arg(x.text()).toStdString());
        // Asking for the rectangle comes before reading lines: it makes a layout that works on
        // demand lay the block out, and lineCount() is only meaningful after that.
        const QRectF rx = a->blockBoundingRect(x);
        const QRectF ry = e->blockBoundingRect(y);
        EXPECT_NEAR(rx.top(), ry.top(), 0.05);
        EXPECT_NEAR(rx.left(), ry.left(), 0.05);
        // Fatal on mismatch, since lineAt(i) below uses the same index in both blocks.
        ASSERT_EQ(x.layout()->lineCount(), y.layout()->lineCount());
        for (int i = 0; i < x.layout()->lineCount(); ++i) {
            const QTextLine lx = x.layout()->lineAt(i);
            const QTextLine ly = y.layout()->lineAt(i);
            EXPECT_EQ(lx.textStart(), ly.textStart());
            // Line positions are relative to their block, so a failure here points to spacing
            // inside the block, while one on the rectangle's top points to what precedes it. The
            // tolerance absorbs Qt's rounding to 1/64 of a unit.
            EXPECT_NEAR(lx.y(), ly.y(), 0.05);
            EXPECT_NEAR(lx.x(), ly.x(), 0.05);
            EXPECT_NEAR(lx.height(), ly.height(), 0.05);
        }
    }
    EXPECT_NEAR(a->documentSize().height(), e->documentSize().height(), 0.05);
    EXPECT_NEAR(a->documentSize().width(), e->documentSize().width(), 0.05);
}

// Makes ten blocks, numbered 0 to 9. The tests address them by number (1 is the wrapping
// paragraph, 3 the task, 5 the code line, 8 the picture line) and search for "with words", "a
// task" and "compute", so changes to the text must keep these in step.
const QString sample =
    QStringLiteral("# Title\n"
                   "A paragraph long enough to wrap over several lines at this width, with words of "
                   "every length and an unbreakable_stretch_of_characters_that_does_not_fit_in_one_line.\n"
                   "\n"
                   "- [ ] a task\n"
                   "```\n"
                   "    let value = compute(x) // a code line\n"
                   "```\n"
                   "\tTabbed line\n"
                   "![](attachments/picture.png)\n"
                   "The end.");

} // namespace

TEST(NoteDocumentLayout, LaysBlockFormatsOutAsQtDoes)
{
    struct Case {
        const char *name;
        std::function<void(QTextBlockFormat &)> format;
    };
    const Case cases[] = {
        {"plain", [](QTextBlockFormat &) {}},
        {"proportional 125",
         [](QTextBlockFormat &f) { f.setLineHeight(125, QTextBlockFormat::ProportionalHeight); }},
        {"proportional 135",
         [](QTextBlockFormat &f) { f.setLineHeight(135, QTextBlockFormat::ProportionalHeight); }},
        {"fixed 150", [](QTextBlockFormat &f) { f.setLineHeight(150, QTextBlockFormat::FixedHeight); }},
        {"minimum 40", [](QTextBlockFormat &f) { f.setLineHeight(40, QTextBlockFormat::MinimumHeight); }},
        {"indent and first-line indent",
         [](QTextBlockFormat &f) {
             f.setIndent(1);
             f.setTextIndent(12);
         }},
        {"left and right margins",
         [](QTextBlockFormat &f) {
             f.setLeftMargin(10);
             f.setRightMargin(20);
         }},
        {"centred", [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignHCenter); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto ours = makeDocument(sample);
        auto qt = makeDocument(sample, false);
        for (QTextDocument *doc : {ours.get(), qt.get()}) {
            // Formats only some blocks, so the unformatted ones after them also show whether a
            // changed height moves what follows by the right amount.
            for (int block : {1, 5, 8})
                setBlockFormat(*doc, block, c.format);
        }
        expectSameLayout(*ours, *qt);
        // Points on every line hit the same character.
        for (QTextBlock block = qt->begin(); block.isValid(); block = block.next()) {
            const QRectF rect = qt->documentLayout()->blockBoundingRect(block);
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                // The x values run from inside the left margin to near the right edge. With a
                // right margin of 20 the text area ends at 275, so 290 lies beyond it; FuzzyHit
                // still gives the nearest position there, where an exact hit would give -1.
                for (qreal x : {0.0, 40.0, 151.5, 290.0}) {
                    const QPointF point(x, rect.top() + line.y() + line.height() / 2);
                    EXPECT_EQ(ours->documentLayout()->hitTest(point, Qt::FuzzyHit),
                              qt->documentLayout()->hitTest(point, Qt::FuzzyHit))
                        << "at " << point.x() << ", " << point.y();
                }
            }
        }
    }
}

TEST(NoteDocumentLayout, EditsLeaveTheLayoutOfTheTextLaidOutAfresh)
{
    struct Case {
        const char *name;
        std::function<void(QTextDocument &)> edit;
    };
    // Without an anchor the cursor has no selection. With one, the selection runs from anchor to
    // position; 0 is a valid anchor, which is why the default is -1.
    auto at = [](QTextDocument &doc, int position, int anchor = -1) {
        QTextCursor cursor(&doc);
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        return cursor;
    };
    // Offsets in the string serve as document positions because each newline becomes one block
    // separator. They hold only for the unedited sample, so every case starts from new documents.
    const int paragraph = int(sample.indexOf(u"with words"));
    const int taskEnd = int(sample.indexOf(u"a task") + 6);
    const int code = int(sample.indexOf(u"compute"));
    const Case cases[] = {
        {"a letter in a wrapped paragraph", [&](QTextDocument &d) { at(d, paragraph).insertText("e"); }},
        {"a line break after a task", [&](QTextDocument &d) { at(d, taskEnd).insertBlock(); }},
        {"a line break that splits a paragraph", [&](QTextDocument &d) { at(d, paragraph).insertBlock(); }},
        {"joining two lines", [&](QTextDocument &d) { at(d, 8).deletePreviousChar(); }},
        {"deleting across blocks", [&](QTextDocument &d) { at(d, code, paragraph).removeSelectedText(); }},
        {"pasting lines", [&](QTextDocument &d) { at(d, code).insertText("one\ntwo words\n\nthree"); }},
        {"typing at the very end",
         [&](QTextDocument &d) { at(d, d.characterCount() - 1).insertText("\nx"); }},
        {"deleting everything",
         [&](QTextDocument &d) { at(d, d.characterCount() - 1, 0).removeSelectedText(); }},
        {"a taller line height on one block",
         [&](QTextDocument &d) {
             setBlockFormat(d, 3,
                            [](QTextBlockFormat &f) { f.setLineHeight(60, QTextBlockFormat::FixedHeight); });
         }},
        {"a new default font",
         [&](QTextDocument &d) {
             QFont font = d.defaultFont();
             font.setPointSizeF(font.pointSizeF() + 3);
             d.setDefaultFont(font);
         }},
        {"a new width", [&](QTextDocument &d) { d.setTextWidth(220); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto edited = makeDocument(sample);
        auto reference = makeDocument(sample, false);
        // Laid out and placed before the edit, so that the edit has something to keep or change.
        edited->documentLayout()->blockBoundingRect(edited->lastBlock());
        for (QTextDocument *doc : {edited.get(), reference.get()})
            c.edit(*doc);
        // Plain text carries no font, width or block formats, so these are copied over before
        // comparing.
        auto fresh = makeDocument(edited->toPlainText());
        fresh->setDefaultFont(edited->defaultFont());
        fresh->setTextWidth(edited->textWidth());
        for (QTextBlock from = edited->begin(), to = fresh->begin(); from.isValid();
             from = from.next(), to = to.next())
            QTextCursor(to).setBlockFormat(from.blockFormat());
        // Comparing with a fresh layout of the same class catches anything stale left by the edit;
        // comparing with Qt's catches a mistake that the class makes both ways.
        expectSameLayout(*edited, *fresh);
        expectSameLayout(*edited, *reference);
    }
}

TEST(NoteDocumentLayout, LongTextIsEstimatedThenLaidOutWithoutBlockingAndAnnouncedOnce)
{
    QString text;
    // The run of w's cycles through 0 to 39 letters, so line widths differ. The trailing newline
    // leaves an empty last block.
    for (int i = 0; text.size() <= NoteDocumentLayout::wholeLayoutCharacters * 2; ++i)
        text += QStringLiteral("Line %1 with a few words %2\n").arg(i).arg(QString(i % 40, u'w'));
    // Created empty so that the spy is connected before the long text arrives and catches the size
    // announced for the estimate.
    auto doc = makeDocument(QString());
    NoteDocumentLayout *layout = layoutOf(*doc);
    QSignalSpy sizes(layout, &QAbstractTextDocumentLayout::documentSizeChanged);
    doc->setPlainText(text);
    EXPECT_FALSE(layout->isComplete());
    EXPECT_GT(layout->documentSize().height(), 100);
    ASSERT_FALSE(sizes.isEmpty()); // the estimate
    // Taken before the on-demand requests below, so the later check for exactly one more signal
    // also covers them.
    const auto announced = sizes.size();

    // What is asked for is laid out at once, where the estimates around it put it.
    const QTextBlock middle = doc->findBlockByNumber(doc->blockCount() / 2);
    const QRectF rect = layout->blockBoundingRect(middle);
    EXPECT_GT(middle.layout()->lineCount(), 0);
    // The two bounds together mean that the hit lands inside the middle block, its separator
    // included.
    EXPECT_GE(layout->hitTest(rect.center(), Qt::FuzzyHit), middle.position());
    EXPECT_LT(layout->hitTest(rect.center(), Qt::FuzzyHit), middle.position() + middle.length());
    EXPECT_FALSE(layout->isComplete());

    // The rest follows from the event loop, each turn of it short.
    QElapsedTimer clock;
    clock.start();
    // The time limit turns a layout that never finishes into a failed assertion instead of a hang.
    while (!layout->isComplete() && clock.elapsed() < 20000)
        QApplication::processEvents();
    ASSERT_TRUE(layout->isComplete());
    ASSERT_EQ(sizes.size(), announced + 1);
    auto reference = makeDocument(text, false);
    reference->pageCount(); // all of it laid out
    EXPECT_NEAR(sizes.last().at(0).toSizeF().height(), reference->documentLayout()->documentSize().height(),
                0.05);
    expectSameLayout(*doc, *reference);
}

TEST(NoteDocumentLayout, BlockLaidOutOnDemandHasWhatFollowsItRepainted)
{
    // Short lines are estimated at their true height; the narrow letters of the long line
    // make its estimate too tall.
    QString text;
    // Each line is two characters, so the loop stops at wholeLayoutCharacters + 1 lines, just past
    // twice the threshold.
    while (text.size() <= NoteDocumentLayout::wholeLayoutCharacters * 2)
        text += QStringLiteral("x\n");
    // Blocks count from 0, so the number of newlines so far is the block number of the line
    // appended next.
    const int middle = int(text.count(u'\n'));
    text += QString(300, u'i') + u'\n' + text;
    auto doc = makeDocument(text);
    NoteDocumentLayout *layout = layoutOf(*doc);
    ASSERT_FALSE(layout->isComplete());
    QSignalSpy updates(layout, &QAbstractTextDocumentLayout::update);

    const QTextBlock block = doc->findBlockByNumber(middle);
    // 300 letters plus the block separator; this confirms that the long line was found.
    ASSERT_EQ(block.length(), 301);
    const qreal top = layout->blockBoundingRect(block).top();
    QElapsedTimer clock;
    clock.start();
    while (!layout->isComplete() && clock.elapsed() < 20000)
        QApplication::processEvents();
    // One more turn delivers what may still be queued when the layout reports itself complete.
    QApplication::processEvents();
    ASSERT_TRUE(layout->isComplete());
    ASSERT_FALSE(updates.isEmpty());
    const QRectF repainted = updates.first().at(0).toRectF();
    // The repainted area must start at the long line or slightly above it, within 50, so an update
    // of the whole document would fail. It must also reach below the final height, because the
    // text after the line moves up from its taller estimate and vacates space at the bottom.
    EXPECT_LE(repainted.top(), top);
    EXPECT_GT(repainted.top(), top - 50);
    EXPECT_GT(repainted.bottom(), layout->documentSize().height());
}
