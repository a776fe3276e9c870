/*
 * Prepares the environment, the application and the preferences, then runs the registered
 * benchmarks.
 */
#include "support/WidgetBenchmarks.h"

#include "support/PortalPreferences.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace varnel::bench {

int runWidgetBenchmarks(int argc, char **argv, bool ownNotesFolder)
{
    // Set before the QApplication, which chooses its platform plugin as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the folder is removed after it.
    std::optional<QTemporaryDir> support;
    if (ownNotesFolder) {
        support.emplace();
        qputenv("VARNEL_SUPPORT_DIR", support->path().toUtf8());
    }
    QApplication app(argc, argv);
    PortalPreferences preferences;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace varnel::bench
