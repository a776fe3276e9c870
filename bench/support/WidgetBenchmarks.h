#pragma once

namespace varnel::bench {

// Runs the benchmarks of a program that builds views, the way the application would see
// them: offscreen unless the environment picks a platform, inside a QApplication, with the
// desktop preferences read through the settings portal. With `ownNotesFolder` the notes
// folder (and config.json) is a fresh temporary folder, so no run touches the user's notes.
int runWidgetBenchmarks(int argc, char **argv, bool ownNotesFolder);

} // namespace varnel::bench
