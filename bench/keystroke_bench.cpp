/*
 * Prepares three one-character insertions, each built once together with the fences, markers and
 * image spans of the text before the edit, and times each of them in two ways. The incremental
 * path carries those old results over to the new text, while the full path works from the new text
 * alone. The shared Keystroke values are const and get built while the helper's argument is
 * evaluated, ahead of its timed loop, so preparing them is not measured.
 */
#include "model/Checkbox.h"
#include "model/InlineImage.h"
#include "model/Markdown.h"
#include "model/TextLines.h"
#include "support/LargeNote.h"

#include <benchmark/benchmark.h>

using namespace varnel;
using varnel::bench::LargeNote;

// One keystroke in a 1 MiB note: what the editor's rules cost per edit on the
// incremental path (shift the known fences, markers and image lines; match the run
// patterns over the restyle scope only) against finding everything afresh.
namespace {

// The three lists describe `before`, while `edited` is a range in `after`. Mixing the two up would
// misplace everything behind the insertion by `delta`.
struct Keystroke {
    QString before;
    QString after;
    TextRange edited;
    qsizetype delta = 0;
    QList<TextRange> fences;
    QList<CheckboxMarker> markers;
    QList<ImageSpan> spans;
};

const QString &note()
{
    static const QString text = LargeNote::text();
    return text;
}

Keystroke keystroke(qsizetype location, const QString &typed)
{
    Keystroke k;
    k.before = note();
    k.after = k.before;
    // The insertion detaches this copy, so `before` keeps the old text for the scans below. An "e"
    // typed at 500 gives edited {500, 1} and delta 1; nothing is removed here, so delta equals the
    // length of the edited range.
    k.after.insert(location, typed);
    k.edited = {location, typed.size()};
    k.delta = typed.size();
    k.fences = Markdown::fencedCodeRanges(k.before);
    k.markers = Checkbox::markers(k.before);
    k.spans = InlineImage::spans(k.before);
    return k;
}

// A letter in the middle of a prose line halfway through the note.
const Keystroke &letterInParagraph()
{
    static const Keystroke k = keystroke(LargeNote::paragraphPosition(note()), u"e"_qs);
    return k;
}

// A letter in the second line of the middle fenced block.
const Keystroke &letterInFence()
{
    static const Keystroke k = keystroke(LargeNote::fencePosition(note()), u"e"_qs);
    return k;
}

// A line break at the end of the middle task line.
const Keystroke &newlineAfterTask()
{
    static const Keystroke k = keystroke(LargeNote::taskEndPosition(note()), u"\n"_qs);
    return k;
}

void incremental(benchmark::State &state, const Keystroke &k)
{
    qsizetype scopeLength = 0;
    bool shifted = false;
    for (auto _ : state) {
        const QString &text = k.after;
        const TextRange scan = Checkbox::editScan(k.edited, text);
        // An empty result means the old fences could not be carried over, and the whole text is
        // then scanned inside the timed loop. The fencesShifted counter tells which of the two
        // cases was measured.
        std::optional<QList<TextRange>> fences = Markdown::updatedFences(k.fences, scan, k.delta, text);
        shifted = fences.has_value();
        if (!fences)
            fences = Markdown::fencedCodeRanges(text);
        const TextRange editedLine = TextLines::lineRange(text, k.edited);
        // Has to follow the fallback above, since it dereferences the new fences. The three
        // pattern matches below are confined to this scope.
        const TextRange scope = Markdown::restyleScope(editedLine, *fences, k.fences, text);
        const auto markers = Checkbox::updated(k.markers, k.edited, k.delta, text);
        const auto spans = InlineImage::updated(k.spans, k.edited, k.delta, text);
        const auto bold = Markdown::runs(Markdown::boldRunPattern(), text, scope);
        const auto italic = Markdown::runs(Markdown::italicRunPattern(), text, scope);
        const auto code = Markdown::runs(Markdown::codeRunPattern(), text, scope);
        // Marks the results as used, so that the compiler cannot drop the work that made them.
        benchmark::DoNotOptimize(markers.data());
        benchmark::DoNotOptimize(spans.data());
        benchmark::DoNotOptimize(bold.data());
        benchmark::DoNotOptimize(italic.data());
        benchmark::DoNotOptimize(code.data());
        scopeLength = scope.length;
    }
    // Comes from the last iteration, which can speak for the others because they all get the same
    // input.
    state.counters["scope"] = double(scopeLength);
    state.counters["fencesShifted"] = shifted ? 1 : 0;
}

void fullRescan(benchmark::State &state, const Keystroke &k)
{
    for (auto _ : state) {
        const QString &text = k.after;
        const auto fences = Markdown::fencedCodeRanges(text);
        const auto markers = Checkbox::markers(text);
        const auto spans = InlineImage::spans(text);
        // These calls take no scope, so the patterns run over the whole note.
        const auto bold = Markdown::inlineBoldRuns(text);
        const auto italic = Markdown::inlineItalicRuns(text);
        const auto code = Markdown::inlineCodeRuns(text);
        benchmark::DoNotOptimize(fences.data());
        benchmark::DoNotOptimize(markers.data());
        benchmark::DoNotOptimize(spans.data());
        benchmark::DoNotOptimize(bold.data());
        benchmark::DoNotOptimize(italic.data());
        benchmark::DoNotOptimize(code.data());
    }
    // Encoded after the loop, which keeps the conversion out of the measured time.
    state.counters["bytes"] = double(k.after.toUtf8().size());
}

void BM_LetterInParagraph_Incremental(benchmark::State &state)
{
    incremental(state, letterInParagraph());
}
void BM_LetterInParagraph_Full(benchmark::State &state)
{
    fullRescan(state, letterInParagraph());
}
void BM_LetterInFence_Incremental(benchmark::State &state)
{
    incremental(state, letterInFence());
}
void BM_LetterInFence_Full(benchmark::State &state)
{
    fullRescan(state, letterInFence());
}
void BM_NewlineAfterTask_Incremental(benchmark::State &state)
{
    incremental(state, newlineAfterTask());
}
void BM_NewlineAfterTask_Full(benchmark::State &state)
{
    fullRescan(state, newlineAfterTask());
}

BENCHMARK(BM_LetterInParagraph_Incremental)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterInParagraph_Full)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterInFence_Incremental)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetterInFence_Full)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewlineAfterTask_Incremental)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewlineAfterTask_Full)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
