#include "model/NoteStore.h"
#include "support/NoteCorpus.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using varnel::NoteFile;
using varnel::NoteStore;
using varnel::bench::NoteCorpus;

namespace {

// 1,000 notes of 4 KiB and their index file, written once for every benchmark.
const NoteStore &store()
{
    static QTemporaryDir folder;
    static const NoteStore notes = [] {
        NoteCorpus::write(NoteCorpus::notes(), folder.path());
        NoteStore created(folder.path());
        created.saveIndex(created.loadIndex());
        return created;
    }();
    return notes;
}

QStringList noteIDs()
{
    QStringList ids;
    for (const NoteFile &file : store().discoverNotes())
        ids.append(file.id);
    return ids;
}

void BM_DiscoverNotes(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<NoteFile> files = store().discoverNotes();
        benchmark::DoNotOptimize(files.data());
        state.counters["notes"] = double(files.size());
    }
}

// Reading notes.json and reconciling it with the folder, as at start-up.
void BM_LoadIndex(benchmark::State &state)
{
    for (auto _ : state) {
        const varnel::NoteIndex index = store().loadIndex();
        benchmark::DoNotOptimize(index.notes.data());
        state.counters["notes"] = double(index.notes.size());
    }
}

// What showing the panel costs to find the notes changed on disk.
void BM_ModificationDates(benchmark::State &state)
{
    const QStringList ids = noteIDs();
    for (auto _ : state) {
        for (const QString &id : ids)
            benchmark::DoNotOptimize(store().modificationDate(id));
    }
    state.counters["notes"] = double(ids.size());
}

void BM_LoadAllNotes(benchmark::State &state)
{
    const QStringList ids = noteIDs();
    for (auto _ : state) {
        for (const QString &id : ids)
            benchmark::DoNotOptimize(store().load(id));
    }
    state.counters["notes"] = double(ids.size());
}

// One debounced save of a 4 KiB note: the date check, the atomic write and the new date.
void BM_SaveNote(benchmark::State &state)
{
    const QString id = noteIDs().first();
    const QString text = *store().load(id).text();
    std::optional<QDateTime> seen = store().modificationDate(id);
    for (auto _ : state) {
        const auto saved = store().save(text, id, seen);
        if (!saved.ok()) {
            state.SkipWithError("save failed");
            break;
        }
        seen = saved.value();
    }
}

} // namespace

BENCHMARK(BM_DiscoverNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModificationDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNote)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
