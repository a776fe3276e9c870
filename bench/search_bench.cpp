#include "model/Search.h"
#include "support/NoteCorpus.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

using varnel::Search;
using varnel::bench::NoteCorpus;

namespace {

const QStringList &corpus(int count = 1000)
{
    static std::map<int, QStringList> corpora;
    QStringList &notes = corpora[count];
    if (notes.isEmpty())
        notes = NoteCorpus::notes(count);
    return notes;
}

// The argument is the number of notes searched.
void searchFor(benchmark::State &state, const QString &query)
{
    const QStringList &notes = corpus(int(state.range(0)));
    Search::run(query, notes); // the fold tables are built on first use, not timed
    qsizetype hits = 0;
    for (auto _ : state) {
        const auto found = Search::run(query, notes);
        hits = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = double(hits);
    state.counters["notes"] = double(notes.size());
}

// A word that occurs in a tenth of the notes.
void BM_SearchRareWord(benchmark::State &state)
{
    searchFor(state, NoteCorpus::rareWord);
}
// A word with a diacritic, found in any case and with or without its accent.
void BM_SearchAccentedWord(benchmark::State &state)
{
    searchFor(state, NoteCorpus::accentedWord);
}
// The same word typed in capitals without the accent.
void BM_SearchPlainCapitals(benchmark::State &state)
{
    searchFor(state, QStringLiteral("CAFE"));
}

// What the panel does for each note without a card: count a prepared query in the note's
// stored UTF-8, undecoded. The first argument is the number of notes, the second picks the
// query: a rare word, an accented one, and one letter (millions of matches at 10,000).
void BM_CountInStoredBytes(benchmark::State &state)
{
    static std::map<int, QList<QByteArray>> stored;
    QList<QByteArray> &bytes = stored[int(state.range(0))];
    if (bytes.isEmpty()) {
        for (const QString &note : corpus(int(state.range(0))))
            bytes.append(note.toUtf8());
    }
    const QString queries[] = {NoteCorpus::rareWord, NoteCorpus::accentedWord, QStringLiteral("a")};
    const Search::Pattern pattern(queries[state.range(1)]);
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const QByteArray &note : bytes)
            hits += pattern.countUtf8(note);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_CountInStoredBytes)->ArgsProduct({{1000, 10000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SearchRareWord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAccentedWord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlainCapitals)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

// `search_bench --write-corpus DIR [COUNT]` writes the same notes (1,000 unless COUNT says
// otherwise) as files, for comparing with command-line tools and the program over the same text.
int main(int argc, char **argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-corpus") == 0) {
        const int count = argc == 4 ? std::atoi(argv[3]) : 1000;
        const bool written = NoteCorpus::write(corpus(count), QString::fromLocal8Bit(argv[2]));
        if (!written)
            std::fprintf(stderr, "could not write the notes into %s\n", argv[2]);
        return written ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
