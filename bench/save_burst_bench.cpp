// The interface thread's longest stall while 1,000 notes are saved in a burst: the saves
// of 1,000 notes whose pauses end together, as after a search-and-replace or a sync tool
// touching every note. "synchronous" is the path the program took before the writer
// thread: each note's debounce timer wrote its file on the interface thread.
// "writer" is the program's own path: NoteSaver hands each text to the writer thread.
// A heartbeat timer on the interface thread ticks every millisecond; the longest gap
// between two ticks is the stall. Run it on the disk that matters (TMPDIR), or with
// tests/e2e's slow-fsync shim preloaded to see a slow one.
#include "model/Config.h"
#include "model/NoteStore.h"
#include "model/WriteQueue.h"
#include "panel/NoteSaver.h"
#include "support/NoteCorpus.h"
#include "support/WidgetBenchmarks.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

using varnel::NoteSaver;
using varnel::NoteState;
using varnel::NoteStore;
using varnel::WriteQueue;
using varnel::bench::NoteCorpus;

namespace {

constexpr int noteCount = 1000;

// The longest gap between heartbeats while `burst` runs and until `done` says so, in ms.
double longestStall(const std::function<void()> &burst, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    clock.start();
    heartbeat.start();
    check.start();
    burst();
    loop.exec();
    return double(longest) / 1e6;
}

struct Folder {
    QTemporaryDir dir;
    NoteStore store{dir.path()};
    QStringList ids;
    QStringList texts;

    Folder()
    {
        texts = NoteCorpus::notes(noteCount);
        NoteCorpus::write(texts, dir.path());
        for (int i = 0; i < noteCount; ++i)
            ids << QStringLiteral("note-%1").arg(i);
        for (QString &text : texts)
            text += QStringLiteral("\nedited");
    }
};

void BM_SaveBurstSynchronous(benchmark::State &state)
{
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        state.ResumeTiming();
        int written = 0;
        std::vector<std::unique_ptr<QTimer>> timers;
        const double stall = longestStall(
            [&] {
                for (int i = 0; i < noteCount; ++i) {
                    auto timer = std::make_unique<QTimer>();
                    timer->setSingleShot(true);
                    timer->setInterval(varnel::Config::saveDebounce);
                    QObject::connect(timer.get(), &QTimer::timeout, [&folder, &written, i] {
                        const auto date = folder.store.modificationDate(folder.ids[i]);
                        if (folder.store.save(folder.texts[i], folder.ids[i], date))
                            ++written;
                    });
                    timer->start();
                    timers.push_back(std::move(timer));
                }
            },
            [&] { return written == noteCount; });
        worst = std::max(worst, stall);
        state.counters["longestStallMs"] = worst;
    }
}

void BM_SaveBurstWriter(benchmark::State &state)
{
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        WriteQueue writer;
        NoteSaver saver(&folder.store, {}, nullptr, &writer);
        for (const QString &id : folder.ids)
            saver.noteLoaded(id, NoteState{folder.store.modificationDate(id), true, false});
        state.ResumeTiming();
        const double stall = longestStall(
            [&] {
                for (int i = 0; i < noteCount; ++i)
                    saver.noteEdited(folder.ids[i], folder.texts[i]);
            },
            [&] { return saver.unsavedIDs().isEmpty(); });
        worst = std::max(worst, stall);
        state.counters["longestStallMs"] = worst;
    }
}

BENCHMARK(BM_SaveBurstSynchronous)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBurstWriter)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return varnel::bench::runWidgetBenchmarks(argc, argv, true);
}
