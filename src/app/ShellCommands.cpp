#include "app/ShellCommands.h"

#include "app/AppDelegate.h"
#include "app/Automation.h"
#include "app/SetupWizard.h"
#include "panel/CommandTable.h"

#include <QPointer>

namespace varnel {

namespace {

// After the panel's own commands in the palette, before its typed-text row.
constexpr int paletteRunSetup = 90;
constexpr int paletteQuit = 91;

} // namespace

void ShellCommands::add(AppDelegate &delegate, CommandTable &table)
{
    const QPointer<AppDelegate> weak(&delegate);
    auto onDelegate = [weak](void (AppDelegate::*action)()) {
        return [weak, action](const QString &) {
            if (weak)
                (weak.data()->*action)();
        };
    };

    // Automation observes in table order, and the automation interface has always listed
    // the reload among the panel's basic commands and the extended shell commands just
    // before the panel's paste.
    table.insertBefore(QStringLiteral("togglePin"), {.id = QStringLiteral("reloadConfiguration"),
                                                     .title = QStringLiteral("Reload Configuration"),
                                                     .automationName = QStringLiteral("VarnelReloadConfig"),
                                                     .run = onDelegate(&AppDelegate::reloadConfiguration)});
    table.insertBefore(QStringLiteral("paste"),
                       {.id = QStringLiteral("toggleLaunchAtLogin"),
                        .title = QStringLiteral("Open at Login"),
                        .automationName = QStringLiteral("VarnelToggleLaunchAtLogin"),
                        .extended = true,
                        .run = onDelegate(&AppDelegate::toggleLaunchAtLogin)});
    table.insertBefore(QStringLiteral("paste"), {.id = QStringLiteral("reportState"),
                                                 .automationName = QStringLiteral("VarnelReportState"),
                                                 .extended = true,
                                                 .run = [weak](const QString &) {
                                                     if (weak && weak->automation())
                                                         weak->automation()->writeStateReport();
                                                 }});

    // The pane's name is optional: without one the window opens on the pane last shown.
    table.insertBefore(QStringLiteral("hideNote"),
                       {.id = QStringLiteral("showPreferences"),
                        .title = QStringLiteral("Settings\u2026"),
                        .automationName = QStringLiteral("VarnelShowSettings"),
                        .key = QKeySequence(Qt::CTRL | Qt::Key_Comma),
                        .keyInEveryWindow = true,
                        .palette = PaletteOffer{.order = 3, .title = QStringLiteral("Settings\u2026")},
                        .run = [weak](const QString &pane) {
                            if (weak)
                                weak->showPreferences(pane.isEmpty() ? std::nullopt
                                                                     : std::optional<QString>(pane));
                        }});
    // The tray's and the palette's way back into the setup wizard; not a first run, so
    // only the answers change.
    table.insertBefore(
        QStringLiteral("hideNote"),
        {.id = QStringLiteral("runSetup"),
         .title = QStringLiteral("Run Setup Again\u2026"),
         .palette = PaletteOffer{.order = paletteRunSetup, .title = QStringLiteral("Run Setup Again\u2026")},
         .run = [weak](const QString &) {
             if (weak)
                 weak->showSetupWizard(false);
         }});
    // Scripts drive the wizard: "open" opens it (or brings it forward), anything else is
    // handed to the open wizard. Observed after the extended commands, before the search.
    table.insertBefore(QStringLiteral("search"), {.id = QStringLiteral("setup"),
                                                  .automationName = QStringLiteral("VarnelSetup"),
                                                  .extended = true,
                                                  .run = [weak](const QString &command) {
                                                      if (!weak)
                                                          return;
                                                      if (command == QLatin1String("open"))
                                                          weak->showSetupWizard(false);
                                                      else if (SetupWizard *wizard = weak->setupWizard())
                                                          wizard->automate(command);
                                                  }});
    table.add({.id = QStringLiteral("openFolder"),
               .title = QStringLiteral("Open Notes Folder"),
               .run = onDelegate(&AppDelegate::openFolder)});
    table.add({.id = QStringLiteral("openConfig"),
               .title = QStringLiteral("Edit config.json\u2026"),
               .run = onDelegate(&AppDelegate::openConfig)});
    table.add({.id = QStringLiteral("checkForUpdates"),
               .title = QStringLiteral("Check for Updates\u2026"),
               .run = onDelegate(&AppDelegate::checkForUpdates)});
    // Without a tray the panel's Ctrl+Q, the palette and `varnel quit` are the way out.
    table.add({.id = QStringLiteral("quit"),
               .title = QStringLiteral("Quit Varnel"),
               .automationName = QStringLiteral("VarnelQuit"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_Q),
               .palette = PaletteOffer{.order = paletteQuit, .title = QStringLiteral("Quit Varnel")},
               .run = onDelegate(&AppDelegate::quit)});
    // The tray's problem items; the argument is the problem's raw value.
    table.add({.id = QStringLiteral("explainProblem"),
               .takesArgument = true,
               .run = [weak](const QString &problem) {
                   if (weak)
                       weak->explainProblem(problem);
               }});
}

} // namespace varnel
