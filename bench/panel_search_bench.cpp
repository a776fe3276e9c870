// Searching the real panel holding 1,000 notes of 4 KiB: from the search firing (after the
// pause in typing) to its highlights, dimming and scroll painted; and what one keystroke in
// the search field costs while the user types quickly (the search itself waits for the pause).
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "panel/PanelSearch.h"
#include "panel/SearchBar.h"
#include "support/NoteCorpus.h"
#include "support/WidgetBenchmarks.h"
#include "views/Access.h"
#include "views/NoteCard.h"
#include "views/PanelChrome.h"
#include "views/SearchField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace varnel;

namespace {

QString notesFolder()
{
    static QTemporaryDir folder;
    static const bool written = [] {
        bench::NoteCorpus::write(bench::NoteCorpus::notes(), folder.path());
        Settings s = Settings::defaults();
        s.animationDuration = 0;
        s.hotEdgeEnabled = false;
        s.notesDirectory = folder.path();
        setSettings(s);
        return true;
    }();
    (void)written;
    return folder.path();
}

Platform platform(FakePlatform &fake)
{
    Platform platform = fake.platform();
    platform.desktop = Access::desktopSettings();
    return platform;
}

// The panel shown and laid out, as the user sees it before typing.
struct ShownPanel {
    ShownPanel() : controller(platform(fake))
    {
        controller.show(false);
        QCoreApplication::processEvents();
        controller.panel()->repaint();
    }
    void paint()
    {
        // The deferred work (editors for the cards scrolled to, the layout) and the frame,
        // which the event loop paints for the regions that changed.
        QCoreApplication::processEvents();
    }
    FakePlatform fake;
    PanelController controller;
};

void countResults(benchmark::State &state, const PanelController &controller)
{
    state.counters["notes"] = double(controller.sheet().cards().size());
    state.counters["hits"] = double(controller.search().hitCount());
    const QList<NoteCard *> &cards = controller.sheet().cards();
    state.counters["editors"] =
        double(std::count_if(cards.begin(), cards.end(), [](NoteCard *c) { return c->isMaterialized(); }));
}

// The search firing for a query (what the end of the pause runs), to the frame that shows
// the matches: the search, highlights and dimming on every card, the scroll to the first
// match and the paint. Queries alternate, so every frame shows a different result.
void BM_SearchFiredToPainted(benchmark::State &state)
{
    notesFolder();
    ShownPanel shown;
    const QString queries[] = {bench::NoteCorpus::rareWord, bench::NoteCorpus::accentedWord};
    // Arg 1: the same query again (the sheet shows what it showed before).
    const int step = state.range(0) == 1 ? 0 : 1;
    int turn = 0;
    // Where the time goes: the search with the cards told, then the turn of the event loop
    // that lays out, builds editors for the cards scrolled to and paints the frame.
    QElapsedTimer clock;
    qint64 searched = 0, painted = 0;
    for (auto _ : state) {
        clock.start();
        shown.controller.searchBar().performSearch(queries[turn % 2]);
        // A search over many notes runs in slices: to its last one.
        while (shown.controller.search().isPending())
            QCoreApplication::processEvents();
        turn += step;
        searched += clock.nsecsElapsed();
        clock.start();
        shown.paint();
        painted += clock.nsecsElapsed();
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1)) * 1e6;
    state.counters["search_ms"] = double(searched) / runs;
    state.counters["paint_ms"] = double(painted) / runs;
    countResults(state, shown.controller);
}
BENCHMARK(BM_SearchFiredToPainted)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Only the part before painting: the search and handing the result to the cards.
void BM_SearchFiredToPresented(benchmark::State &state)
{
    notesFolder();
    ShownPanel shown;
    const QString queries[] = {bench::NoteCorpus::rareWord, bench::NoteCorpus::accentedWord};
    int turn = 0;
    for (auto _ : state) {
        shown.controller.searchBar().performSearch(queries[turn++ % 2]);
        while (shown.controller.search().isPending())
            QCoreApplication::processEvents();
    }
    countResults(state, shown.controller);
}
BENCHMARK(BM_SearchFiredToPresented)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A frame of the panel as it stands: with no search (0), and with a search that dims the
// notes without matches (1). What the dimming adds to every frame.
void BM_PaintFrame(benchmark::State &state)
{
    notesFolder();
    ShownPanel shown;
    if (state.range(0) == 1)
        shown.controller.searchBar().performSearch(bench::NoteCorpus::rareWord);
    shown.paint();
    for (auto _ : state)
        shown.controller.panel()->repaint();
    countResults(state, shown.controller);
}
BENCHMARK(BM_PaintFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One keystroke in the search field while typing quickly: the field takes the character,
// the pause starts again, the field repaints. The search itself waits for the pause.
void BM_QueryKeystroke(benchmark::State &state)
{
    notesFolder();
    ShownPanel shown;
    shown.controller.searchBar().open();
    QLineEdit *editor = shown.controller.chrome().searchField()->editor();
    const QString word = bench::NoteCorpus::rareWord;
    qsizetype typed = 0;
    for (auto _ : state) {
        if (typed == word.size()) {
            state.PauseTiming();
            editor->clear();
            typed = 0;
            state.ResumeTiming();
        }
        const QChar c = word[typed++];
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - u'a'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - u'a'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
        // What the keystroke left to do, its repaint of the field included.
        QCoreApplication::processEvents();
    }
    state.counters["pending"] = shown.controller.search().isPending() ? 1 : 0;
}
BENCHMARK(BM_QueryKeystroke)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return varnel::bench::runWidgetBenchmarks(argc, argv, true);
}
