// The note sheet with 100, 1,000 and 10,000 notes of 4 KiB: building it when the program
// starts, opening the panel (which checks the folder for outside changes), and the memory it
// holds. The resident memory is the process's, so it counts the largest sheet built so far.
#include "fakes/FakePlatform.h"
#include "model/NoteStore.h"
#include "model/Search.h"
#include "model/Settings.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "panel/PanelSearch.h"
#include "support/NoteCorpus.h"
#include "support/WidgetBenchmarks.h"
#include "views/Access.h"
#include "views/NoteCard.h"
#include "views/PanelChrome.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace varnel;

namespace {

enum class Letters { accented, asciiOnly };

// The corpus's notes with their diacritics dropped: text that is ASCII throughout.
QStringList withoutDiacritics(const QStringList &notes)
{
    QStringList plain;
    plain.reserve(notes.size());
    for (const QString &note : notes) {
        QString text;
        for (const QChar c : note.normalized(QString::NormalizationForm_KD)) {
            if (c.unicode() < 0x80)
                text += c;
        }
        plain << text;
    }
    return plain;
}

// A folder of `count` notes, written once, made the settings' notes folder.
QString notesFolder(int count, Letters letters = Letters::accented)
{
    static std::map<std::pair<int, Letters>, std::unique_ptr<QTemporaryDir>> folders;
    auto &folder = folders[{count, letters}];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QStringList notes = bench::NoteCorpus::notes(count);
        bench::NoteCorpus::write(letters == Letters::asciiOnly ? withoutDiacritics(notes) : notes,
                                 folder->path());
    }
    Settings s = Settings::defaults();
    s.animationDuration = 0;
    s.hotEdgeEnabled = false;
    s.notesDirectory = folder->path();
    setSettings(s);
    return folder->path();
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The fakes, but for the desktop preferences: the real portal adapter the runner
// installs, which the views ask while the sheet is built and painted.
Platform platform(FakePlatform &fake)
{
    Platform platform = fake.platform();
    platform.desktop = Access::desktopSettings();
    return platform;
}

void countEditors(benchmark::State &state, const PanelController &controller)
{
    const QList<NoteCard *> cards = controller.sheet().cards();
    state.counters["notes"] = double(controller.sheet().noteCount());
    state.counters["cards"] = double(cards.size());
    state.counters["editors"] =
        double(std::count_if(cards.begin(), cards.end(), [](NoteCard *c) { return c->isMaterialized(); }));
    state.counters["rss_MB"] = residentMegabytes();
}

// Start-up: the index, every file read once, a card for each and editors for the first few.
void BM_OpenSheet(benchmark::State &state)
{
    notesFolder(int(state.range(0)));
    FakePlatform fake;
    for (auto _ : state) {
        PanelController controller(platform(fake));
        QCoreApplication::processEvents();
        state.PauseTiming();
        countEditors(state, controller);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSheet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Opening the panel over an unchanged folder, and the turn after it: no file is read again.
void BM_ShowPanel(benchmark::State &state)
{
    notesFolder(int(state.range(0)));
    FakePlatform fake;
    PanelController controller(platform(fake));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        controller.show(false);
        // The work deferred to the next turn (layout, the panel's height) counts too.
        QCoreApplication::processEvents();
        state.PauseTiming();
        controller.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    countEditors(state, controller);
}
BENCHMARK(BM_ShowPanel)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The parts of opening, one by one: the number of notes, then 0 = the check for outside
// changes, 1 = re-reading changed files, 2 = the age labels, 3 = the listing of the folder
// alone (part of 0).
void BM_ShowStep(benchmark::State &state)
{
    const QString folder = notesFolder(int(state.range(0)));
    FakePlatform fake;
    PanelController controller(platform(fake));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        switch (state.range(1)) {
        case 0:
            controller.sheet().reconcileWithDisk();
            break;
        case 1:
            controller.sheet().reloadChangedOnDisk();
            break;
        case 2:
            controller.sheet().refreshSections();
            break;
        case 3:
            benchmark::DoNotOptimize(NoteStore(folder).discoverNotes());
            break;
        }
    }
}
BENCHMARK(BM_ShowStep)->ArgsProduct({{1000, 10000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// A search over every note's text as the panel runs it, to the last slice: those of notes
// with a card counted in the card, the others in the bytes the sheet keeps, undecoded.
// The second argument 1 makes every note ASCII, as many people's notes are.
void BM_SearchSheet(benchmark::State &state)
{
    notesFolder(int(state.range(0)), state.range(1) ? Letters::asciiOnly : Letters::accented);
    FakePlatform fake;
    PanelController controller(platform(fake));
    QCoreApplication::processEvents();
    qsizetype hits = 0;
    for (auto _ : state) {
        controller.search().searchNow(QStringLiteral("quokka"));
        while (controller.search().isPending())
            QCoreApplication::processEvents();
        hits = controller.search().hitCount();
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SearchSheet)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);

// All the texts decoded at once, which a search does not need.
void BM_SheetTexts(benchmark::State &state)
{
    notesFolder(int(state.range(0)));
    FakePlatform fake;
    PanelController controller(platform(fake));
    QCoreApplication::processEvents();
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.sheet().noteTexts());
}
BENCHMARK(BM_SheetTexts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return varnel::bench::runWidgetBenchmarks(argc, argv, true);
}
