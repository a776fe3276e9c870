#pragma once

#include "app/HotKeyCenter.h"
#include "app/Problem.h"
#include "app/SetupWizard.h"
#include "app/settings/SettingsWindow.h"
#include "model/Error.h"
#include "panel/PanelController.h"
#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <optional>

class QMenu;

namespace varnel {

class Automation;
struct LoadOutcome;
struct Settings;

// The root of the running program: starts the parts in order, owns the panel
// controller and the tray item, records the problems the tray item reports, reloads
// and applies the configuration, and looks after the autostart entry.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    AppDelegate(const Platform &platform, HotKeyCenter &hotKeys, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Launch, in order: configuration, first-run check, panel controller, hot keys,
    // tray item, automation, the configuration problem, the first-run flow.
    void applicationDidFinishLaunching();
    // Before the process ends: the pending welcome note, then pending edits.
    void applicationWillTerminate();

    // Reads config.json again; whatever follows the settings picks the change up.
    void reloadConfiguration();
    // The shell's part of a change of settings: the hot keys.
    void applySettingsChange(const Settings &old, const Settings &now);
    void reportMalformedConfig(const Error &error);
    void reportUnreadableConfig(const Error &error);
    void toggleLaunchAtLogin();
    bool launchAtLoginEnabled() const;

    // Opens the Settings window, created on first use and kept, on the named pane when
    // one is given.
    void showPreferences(const std::optional<QString> &pane = std::nullopt);
    SettingsWindow *preferences() const { return m_preferences; }
    // The Settings window exists and is on screen.
    bool preferencesOpen() const;

    // Opens the setup wizard, or brings the open one forward. Its answers are applied
    // when it ends; a first run then also gets the welcome note and the panel.
    void showSetupWizard(bool firstRun);
    SetupWizard *setupWizard() const { return m_setupWizard; }
    void seedWelcomeNote();

    // Tray item and menu actions.
    void statusItemClicked();
    void explainProblem(const QString &problemRawValue);
    void openConfig();
    void openFolder();
    void checkForUpdates();
    // Opens the file or folder with the desktop's application for it; an alert says so
    // when nothing could (a moment later: the desktop is not waited for).
    void openWithDesktop(const QString &path);
    void quit();
    void refreshStatusItemIcon();

    PanelController *controller() const { return m_controller; }
    Automation *automation() const { return m_automation.get(); }
    QSystemTrayIcon *statusItem() const { return m_statusItem; }
    const std::map<Problem, ProblemReport> &problems() const { return m_problems; }
    // The toggle's key as the tray menu shows it: the one the desktop gave it where that
    // differs from the one asked for (the portal), else the configured one.
    QString hotKeyInUse() const;
    bool welcomePending() const { return m_welcomePending; }
    // Filled anew each time the tray menu opens.
    QMenu *statusMenu() const { return m_statusMenu.get(); }
    void rebuildStatusMenu();

    // Whether this folder is a first run: no notes.json and no note files.
    static bool isFirstRun(const QString &notesDirectory);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOpenFailed(const QString &path);
    void registerHotKey();
    void takeDesktopBinding(const HotKeyCenter::DesktopBinding &binding);
    void createStatusItem();
    void setupFinished(bool firstRun, const std::optional<SetupChoices> &choices);
    void enableLaunchAtLoginByDefault();
    void setProblem(Problem kind, ProblemReport report);
    void removeProblem(Problem kind);
    // Records or clears the config problem for what loading config.json found.
    void takeLoadOutcome(const LoadOutcome &outcome);
    // Tells the open wizard whether its answers can be saved.
    void tellWizardAboutTheStore();

    Platform m_platform;
    HotKeyCenter &m_hotKeys;
    QPointer<PanelController> m_controller;
    QPointer<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<QMenu> m_statusMenu;
    std::map<Problem, ProblemReport> m_problems;
    // Why config.json could not be read when it last was; nothing when it could.
    std::optional<Error> m_configError;
    QString m_hotKeyInUse; // the desktop's words for the toggle's key, when it chose another
    bool m_welcomePending = false;
    bool m_terminated = false;
    // The application is closing its windows to quit: a wizard closed now was not closed
    // by the user.
    bool m_quitting = false;
    std::unique_ptr<Automation> m_automation;
    QPointer<SettingsWindow> m_preferences;
    QPointer<SetupWizard> m_setupWizard;
};

} // namespace varnel
