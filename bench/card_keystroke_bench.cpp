#include "model/Checkbox.h"
#include "model/Markdown.h"
#include "model/TextLines.h"
#include "support/LargeNote.h"
#include "support/WidgetBenchmarks.h"
#include "views/NoteCard.h"
#include "views/NoteHighlighter.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace varnel;
using varnel::bench::LargeNote;

// One keystroke into a shown note card holding a 1 MiB note, through everything typing
// sets off: the insertion by the text cursor, the task and image lines kept current, the
// restyle of the edited scope, the overlay, the height measured again. Against it: the
// whole note restyled. Each keystroke is taken back (untimed) so that every iteration
// types into the same note.
namespace {

NoteCard &card()
{
    static NoteCard *card = [] {
        QFont font = QApplication::font();
        font.setPointSizeF(13);
        auto *sheet = new QWidget;
        auto *made = new NoteCard(QStringLiteral("large"), ListStyle::rail, font, 10, sheet);
        made->resize(440, made->height());
        made->setText(LargeNote::text(), true);
        made->materialize();
        sheet->resize(440, 800);
        sheet->show();
        QApplication::processEvents();
        return made;
    }();
    return *card;
}

void keystroke(benchmark::State &state, qsizetype (*where)(const QString &), const QString &typed)
{
    NoteCard &note = card();
    NoteTextView *view = note.textView();
    const qsizetype at = where(note.text());
    int edits = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&note, &NoteCard::edited, [&edits] { ++edits; });
    for (auto _ : state) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(at));
        view->setTextCursor(cursor);
        view->insertPlainText(typed);

        state.PauseTiming();
        cursor = view->textCursor();
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + typed.size()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (view->document()->availableUndoSteps() > 200)
            view->document()->clearUndoRedoStacks();
        state.ResumeTiming();
    }
    QObject::disconnect(counting);
    state.counters["edits"] = edits;
    state.counters["bytes"] = double(note.text().toUtf8().size());
}

void BM_Card_LetterInParagraph(benchmark::State &state)
{
    keystroke(state, &LargeNote::paragraphPosition, QStringLiteral("e"));
}

void BM_Card_LetterInFence(benchmark::State &state)
{
    keystroke(state, &LargeNote::fencePosition, QStringLiteral("e"));
}

void BM_Card_NewlineAfterTask(benchmark::State &state)
{
    keystroke(state, &LargeNote::taskEndPosition, QStringLiteral("\n"));
}

void BM_Card_WholeRestyle(benchmark::State &state)
{
    NoteCard &note = card();
    for (auto _ : state)
        note.refreshAccessibilityAppearance();
}

BENCHMARK(BM_Card_LetterInParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card_LetterInFence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card_NewlineAfterTask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card_WholeRestyle)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    return varnel::bench::runWidgetBenchmarks(argc, argv, false);
}
