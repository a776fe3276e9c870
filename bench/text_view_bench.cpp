#include "model/Checkbox.h"
#include "model/Markdown.h"
#include "model/TextLines.h"
#include "support/LargeNote.h"
#include "support/WidgetBenchmarks.h"
#include "views/NoteCard.h"
#include "views/NoteHighlighter.h"
#include "views/NoteTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTextBlock>
#include <benchmark/benchmark.h>

using namespace varnel;
using varnel::bench::LargeNote;

// Typing into a shown note editor holding the 1 MiB note, the way a card in the sheet holds
// it: as wide as a card, as tall as its text (the sheet scrolls, the editor never does).
// Each keystroke goes through the editor's key handling, then asks for the document's size
// as the card does to follow its height. The edit is taken back outside the timing.
namespace {

const QString &note()
{
    static const QString text = LargeNote::text();
    return text;
}

qsizetype paragraphPosition()
{
    return LargeNote::paragraphPosition(note());
}

qsizetype fencePosition()
{
    return LargeNote::fencePosition(note());
}

qsizetype taskEndPosition()
{
    return LargeNote::taskEndPosition(note());
}

constexpr int cardWidth = 340;

class Sheet {
public:
    Sheet()
    {
        m_scroll.setWidgetResizable(false);
        m_scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view = new NoteTextView;
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->resize(cardWidth, 400);
        m_scroll.setWidget(m_view);
        m_scroll.resize(cardWidth + 20, 700);
        m_scroll.show();
        QApplication::processEvents();
    }

    NoteTextView *view() const { return m_view; }

    // Sets the text as a card showing a note does: what the sheet then needs is the height
    // and the first frame.
    qreal show(const QString &text)
    {
        m_view->setPlainText(text);
        m_view->highlighter()->refreshMarkers();
        const qreal h = height();
        (void)m_scroll.grab();
        return h;
    }

    // Sets the text and lays all of it out (the page count needs the whole layout).
    qreal load(const QString &text)
    {
        m_view->setPlainText(text);
        m_view->highlighter()->refreshMarkers();
        (void)m_view->document()->pageCount();
        return height();
    }

    qreal height() const { return m_view->document()->documentLayout()->documentSize().height(); }

    // The card follows its text's height.
    void followHeight() { m_view->resize(cardWidth, int(std::ceil(height()))); }

private:
    QScrollArea m_scroll;
    NoteTextView *m_view;
};

// The same note in a card of the sheet, which styles its Markdown as it is typed and follows
// its text's height.
class CardSheet {
public:
    CardSheet() : m_card(new NoteCard(QStringLiteral("large"), ListStyle::rail, QApplication::font(), 3))
    {
        m_scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_card->resize(cardWidth + 40, 400);
        m_scroll.setWidget(m_card);
        m_scroll.resize(cardWidth + 60, 700);
        m_scroll.show();
        m_card->materialize();
        QApplication::processEvents();
    }

    NoteCard *card() const { return m_card; }
    NoteTextView *view() const { return m_card->textView(); }

    qreal load(const QString &text)
    {
        m_card->setText(text, true);
        (void)view()->document()->pageCount();
        m_card->updateHeight();
        return m_card->height();
    }

private:
    QScrollArea m_scroll;
    NoteCard *m_card;
};

CardSheet &cardSheet()
{
    static CardSheet *shared = [] {
        auto *s = new CardSheet;
        s->load(note());
        return s;
    }();
    return *shared;
}

Sheet &sheet()
{
    static Sheet *shared = [] {
        auto *s = new Sheet;
        s->load(note());
        s->followHeight();
        return s;
    }();
    return *shared;
}

void type(QWidget *view, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &release);
}

// Types `typed` at `position` and asks for what follows it: the editor's text height, or the
// card's height when a card holds the editor.
void keystroke(benchmark::State &state, NoteTextView *view, NoteCard *card, qsizetype position, int key,
               const QString &typed)
{
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(int(position));
    view->setTextCursor(cursor);
    view->setFocus();
    QApplication::processEvents();
    QAbstractTextDocumentLayout *layout = view->document()->documentLayout();
    const int blocks = view->document()->blockCount();
    qreal height = 0;
    for (auto _ : state) {
        type(view, key, typed);
        height = card ? card->height() : layout->documentSize().height();
        benchmark::DoNotOptimize(height);
        state.PauseTiming();
        QApplication::processEvents();
        type(view, Qt::Key_Backspace, QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (view->document()->blockCount() != blocks || view->noteText() != note())
        state.SkipWithError("the edit was not taken back");
    state.counters["height"] = height;
    state.counters["blocks"] = blocks;
}

void keystroke(benchmark::State &state, qsizetype position, int key, const QString &typed)
{
    keystroke(state, sheet().view(), nullptr, position, key, typed);
}

void cardKeystroke(benchmark::State &state, qsizetype position, int key, const QString &typed)
{
    keystroke(state, cardSheet().view(), cardSheet().card(), position, key, typed);
}

void BM_LetterInParagraph(benchmark::State &state)
{
    keystroke(state, paragraphPosition(), Qt::Key_E, u"e"_qs);
}

void BM_LetterInFence(benchmark::State &state)
{
    keystroke(state, fencePosition(), Qt::Key_E, u"e"_qs);
}

void BM_NewlineAfterTask(benchmark::State &state)
{
    keystroke(state, taskEndPosition(), Qt::Key_Return, u"\r"_qs);
}

void BM_Card_LetterInParagraph(benchmark::State &state)
{
    cardKeystroke(state, paragraphPosition(), Qt::Key_E, u"e"_qs);
}

void BM_Card_LetterInFence(benchmark::State &state)
{
    cardKeystroke(state, fencePosition(), Qt::Key_E, u"e"_qs);
}

void BM_Card_NewlineAfterTask(benchmark::State &state)
{
    cardKeystroke(state, taskEndPosition(), Qt::Key_Return, u"\r"_qs);
}

// The card given the whole note and its height measured with all of it laid out.
void BM_Card_SetText(benchmark::State &state)
{
    CardSheet s;
    qreal height = 0;
    for (auto _ : state) {
        height = s.load(note());
        benchmark::DoNotOptimize(height);
        state.PauseTiming();
        s.card()->setText(QString(), true);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["height"] = height;
}

// Setting the whole text, as a card does when it shows the note: until the height is known and
// the first frame painted, or until all of it is laid out.
void firstLayout(benchmark::State &state, bool whole, const QString &text = note())
{
    Sheet s;
    qreal height = 0;
    for (auto _ : state) {
        height = whole ? s.load(text) : s.show(text);
        benchmark::DoNotOptimize(height);
        state.PauseTiming();
        s.view()->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["height"] = height;
}

void BM_FirstFrame(benchmark::State &state)
{
    firstLayout(state, false);
}

void BM_FirstLayout(benchmark::State &state)
{
    firstLayout(state, true);
}

// The first 32 KiB of the note: still laid out whole when it is set.
void BM_FirstFrame_32KiB(benchmark::State &state)
{
    static const QString text = note().left(note().lastIndexOf(u'\n', 32 * 1024 - 1) + 1);
    firstLayout(state, false, text);
    state.counters["characters"] = double(text.size());
}

// The whole note styled and measured again, as when nothing is known about what changed:
// what a keystroke would cost without the incremental path.
void BM_RestyleWhole(benchmark::State &state)
{
    Sheet &s = sheet();
    QTextDocument *doc = s.view()->document();
    for (auto _ : state) {
        s.view()->highlighter()->rehighlight();
        doc->markContentsDirty(0, doc->characterCount());
        (void)doc->pageCount();
        benchmark::DoNotOptimize(s.height());
    }
}

BENCHMARK(BM_LetterInParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterInFence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewlineAfterTask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card_LetterInParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card_LetterInFence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card_NewlineAfterTask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card_SetText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestyleWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstFrame_32KiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return varnel::bench::runWidgetBenchmarks(argc, argv, false);
}
