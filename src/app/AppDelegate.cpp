#include "app/AppDelegate.h"

#include "app/AppVersion.h"
#include "app/Automation.h"
#include "app/HotKeyCenter.h"
#include "app/SetupWizard.h"
#include "app/ShellCommands.h"
#include "app/StatusMenu.h"
#include "app/SyncedSupportFolder.h"
#include "app/TrayClicks.h"
#include "app/WelcomeNote.h"
#include "app/settings/HotKeyRecorder.h"
#include "model/AtomicWriter.h"
#include "model/Config.h"
#include "model/NoteStore.h"
#include "model/PlatformText.h"
#include "model/Settings.h"
#include "model/SettingsStore.h"
#include "panel/NotePanel.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "platform/LoginItem.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QUrl>

namespace varnel {

namespace {

QIcon statusIcon(bool attention)
{
    return QIcon(attention ? QStringLiteral(":/varnel/varnel-attention.svg")
                           : QStringLiteral(":/varnel/varnel.svg"));
}

} // namespace

AppDelegate::AppDelegate(const Platform &platform, HotKeyCenter &hotKeys, QObject *parent)
    : QObject(parent), m_platform(platform), m_hotKeys(hotKeys)
{}

AppDelegate::~AppDelegate()
{
    // Going with the program is not the user closing it: nothing is applied.
    if (m_setupWizard)
        m_setupWizard->disconnect(this);
    delete m_setupWizard;
    delete m_preferences;
    // Deleted while the members still exist, because the tray item refers to the menu that
    // m_statusMenu owns.
    delete m_statusItem;
    // The controller is also a child of this object. Left to ~QObject it would go only after the
    // members were destroyed.
    delete m_controller;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // No taskbar entry and no quitting when a window closes: the tray menu's Quit is
    // the way out. The panel is a tool window, so it never shows in the taskbar.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    // A session ending asks first: typing waiting for its pause goes to the files now, in
    // case the display goes away before the program is told to quit.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        if (m_controller)
            (void)m_controller->saver().flushBeforeQuitting(Config::quitWriteBound);
    });

    // config.json and the state report live here, also when the notes live elsewhere.
    AtomicWriter::removeLeftovers(Settings::defaultNotesDirectory());
    const LoadOutcome outcome = Settings::load();
    setSettings(outcome.settings);

    const bool firstRun = isFirstRun(settings().resolvedNotesDirectory());

    m_controller = new PanelController(m_platform, {}, this);
    connect(&SettingsStore::instance(), &SettingsStore::changed, this, &AppDelegate::applySettingsChange);
    ShellCommands::add(*this, m_controller->commands());
    connect(m_controller, &PanelController::settingsRequested, this, [this] { showPreferences(); });

    registerHotKey();
    createStatusItem();

    m_automation = std::make_unique<Automation>(*this, Automation::enabledByEnvironment());
    m_automation->install(*m_platform.automation);

    takeLoadOutcome(outcome);

    if (firstRun)
        showSetupWizard(true);
    SyncedSupportFolder::tellOnce(settings().resolvedNotesDirectory(), Settings::defaultNotesDirectory());
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    // Comes before terminate(), while the controller can still take the note. Quitting with the
    // first-run wizard open thus still leaves a welcome note.
    seedWelcomeNote();
    if (m_controller)
        m_controller->terminate();
}

// An index or a single note is enough to make it a later run. Someone who deleted every note but
// still has the index is not greeted again.
bool AppDelegate::isFirstRun(const QString &notesDirectory)
{
    const NoteStore store(notesDirectory);
    if (QFileInfo::exists(store.indexPath()))
        return false;
    return store.discoverNotes().isEmpty();
}

// MARK: configuration

void AppDelegate::takeLoadOutcome(const LoadOutcome &outcome)
{
    m_configError =
        outcome.kind == LoadOutcome::Kind::loaded || outcome.kind == LoadOutcome::Kind::createdDefault
            ? std::nullopt
            : std::optional(outcome.error.value_or(Error{}));
    tellWizardAboutTheStore();
    switch (outcome.kind) {
    case LoadOutcome::Kind::malformed:
        reportMalformedConfig(outcome.error.value_or(Error{}));
        break;
    case LoadOutcome::Kind::unreadable:
        reportUnreadableConfig(outcome.error.value_or(Error{}));
        break;
    case LoadOutcome::Kind::loaded:
    case LoadOutcome::Kind::createdDefault:
        removeProblem(Problem::config);
        break;
    }
}

void AppDelegate::tellWizardAboutTheStore()
{
    if (!m_setupWizard)
        return;
    m_setupWizard->setStoreProblem(
        m_configError
            ? QStringLiteral("\u26A0\uFE0E These answers cannot be saved: config.json could not be read. ") +
                  m_configError->description +
                  QStringLiteral(" Fix the file, choose Reload Configuration, and run the setup again.")
            : QString());
}

void AppDelegate::reloadConfiguration()
{
    const Settings old = settings();
    const LoadOutcome outcome = Settings::load();
    // The panel follows the store's change signal, and so do the hot keys.
    setSettings(outcome.settings);
    takeLoadOutcome(outcome);
}

void AppDelegate::applySettingsChange(const Settings &old, const Settings &now)
{
    // Other settings change far more often than the chord, and they leave the registration alone.
    if (now.hotKeyChord() != old.hotKeyChord())
        registerHotKey();
}

void AppDelegate::reportMalformedConfig(const Error &error)
{
    setProblem(Problem::config, ProblemReport::malformedConfig(error));
}

void AppDelegate::reportUnreadableConfig(const Error &error)
{
    setProblem(Problem::config, ProblemReport::unreadableConfig(error));
}

// MARK: hot keys

void AppDelegate::registerHotKey()
{
    const HotKeyChord chord = settings().hotKeyChord();
    QPointer<AppDelegate> self(this);
    m_hotKeyInUse.clear();
    m_hotKeys.setBindingObserver([self](const HotKeyCenter::DesktopBinding &binding) {
        if (self)
            self->takeDesktopBinding(binding);
    });
    const bool registered = m_hotKeys.registerToggleAndPinned(
        chord,
        [self] {
            if (self && self->m_controller)
                self->m_controller->toggleFromHotKey();
        },
        [self] {
            if (self && self->m_controller)
                self->m_controller->showPinned();
        });
    if (registered)
        removeProblem(Problem::hotKey);
    else
        setProblem(Problem::hotKey, ProblemReport::hotKeyUnavailable(chord.spelled()));
}

void AppDelegate::takeDesktopBinding(const HotKeyCenter::DesktopBinding &binding)
{
    m_hotKeyInUse = binding.toggleTrigger.value_or(QString());
    if (binding.unbound.isEmpty()) {
        removeProblem(Problem::hotKey);
        return;
    }
    const HotKeyCenter::Combination missing = binding.unbound.first();
    setProblem(Problem::hotKey,
               ProblemReport::hotKeyNotBound(HotKeyChord{missing.keyCode, missing.modifiers}.spelled()));
}

QString AppDelegate::hotKeyInUse() const
{
    return m_hotKeyInUse.isEmpty() ? settings().hotKeyChord().display() : m_hotKeyInUse;
}

// MARK: problems

void AppDelegate::setProblem(Problem kind, ProblemReport report)
{
    // A second report of the same kind replaces the first, so the menu has at most one entry per
    // kind.
    m_problems[kind] = std::move(report);
    refreshStatusItemIcon();
}

void AppDelegate::removeProblem(Problem kind)
{
    if (m_problems.erase(kind) > 0)
        refreshStatusItemIcon();
}

// MARK: login item

bool AppDelegate::launchAtLoginEnabled() const
{
    return m_platform.loginItem->isEnabled();
}

void AppDelegate::toggleLaunchAtLogin()
{
    LoginItem &item = *m_platform.loginItem;
    // The login item is asked for its state each time and nothing is remembered here, so a change
    // made outside the program is respected.
    const std::optional<Error> failure = item.isEnabled() ? item.unregisterItem() : item.registerItem();
    if (failure)
        setProblem(Problem::launchAtLogin, ProblemReport::loginItemFailed(*failure));
    else
        removeProblem(Problem::launchAtLogin);
}

void AppDelegate::enableLaunchAtLoginByDefault()
{
    // A first run turns autostart on quietly; a refusal is not worth a problem.
    if (m_platform.loginItem->status() == LoginItem::Status::NotRegistered)
        (void)m_platform.loginItem->registerItem();
}

// MARK: Settings window

void AppDelegate::showPreferences(const std::optional<QString> &pane)
{
    if (!m_preferences) {
        m_preferences = new SettingsWindow;
        QPointer<AppDelegate> self(this);
        // Answered from the problems, so the warning follows the last registration.
        m_preferences->setHotKeyAvailability(
            [self] { return !self || self->m_problems.find(Problem::hotKey) == self->m_problems.end(); });
        m_preferences->setLaunchAtLoginStatus([self] { return self && self->launchAtLoginEnabled(); });
        connect(m_preferences, &SettingsWindow::launchAtLoginToggleRequested, this,
                &AppDelegate::toggleLaunchAtLogin);
        connect(m_preferences, &SettingsWindow::revealFolderRequested, this,
                [this](const QString &path) { openWithDesktop(path); });
        // While the recorder listens, pressing the current hot key records it instead of
        // toggling the panel.
        HotKeyCenter *center = &m_hotKeys;
        m_preferences->hotKeyRecorder()->setPauseHooks([center] { center->pause(); },
                                                       [center] { center->resume(); });
    }
    m_preferences->present(pane);
}

bool AppDelegate::preferencesOpen() const
{
    return m_preferences && m_preferences->isVisible();
}

// MARK: first run

void AppDelegate::showSetupWizard(bool firstRun)
{
    if (firstRun)
        m_welcomePending = true;
    if (m_setupWizard) {
        m_setupWizard->present();
        return;
    }

    const Settings &current = settings();
    SetupChoices choices{.edge = current.edge,
                         .hover = current.hotEdgeEnabled,
                         .span = current.hotEdgeSpan,
                         .launchAtLogin = firstRun || launchAtLoginEnabled(),
                         .hotKey = current.hotKey};
    m_setupWizard = new SetupWizard(choices);
    tellWizardAboutTheStore();
    // Quitting closes every window before aboutToQuit; only while the wizard is open does
    // it matter who closed it.
    qApp->installEventFilter(this);
    // While the recorder listens, pressing the current hot key records it instead of
    // toggling the panel.
    HotKeyCenter *center = &m_hotKeys;
    m_setupWizard->recorder()->setPauseHooks([center] { center->pause(); }, [center] { center->resume(); });
    connect(
        m_setupWizard, &SetupWizard::ended, this,
        [this, firstRun](const std::optional<SetupChoices> &answers) { setupFinished(firstRun, answers); });
    m_setupWizard->present();
}

void AppDelegate::setupFinished(bool firstRun, const std::optional<SetupChoices> &choices)
{
    if (m_setupWizard)
        m_setupWizard->deleteLater();
    m_setupWizard = nullptr;
    qApp->removeEventFilter(this);

    // The program going (SIGTERM, a logout, Quit) answers nothing: autostart needs the
    // user's yes, and the welcome note comes with applicationWillTerminate.
    if (m_quitting && !choices)
        return;

    if (choices) {
        // Whatever follows the settings (the panel, the hot keys, an open Settings window)
        // takes the change from the store. A malformed config.json takes nothing.
        (void)updateSettings([&choices](Settings &s) {
            s.edge = choices->edge;
            s.hotEdgeEnabled = choices->hover;
            s.hotEdgeSpan = choices->span;
            s.hotKey = choices->hotKey;
        });
        if (firstRun && choices->launchAtLogin)
            enableLaunchAtLoginByDefault();
        else if (choices->launchAtLogin != launchAtLoginEnabled())
            toggleLaunchAtLogin();
        if (!firstRun)
            return;
    } else {
        if (!firstRun)
            return;
        enableLaunchAtLoginByDefault();
    }

    seedWelcomeNote();
    if (m_controller)
        m_controller->show(false);
}

void AppDelegate::seedWelcomeNote()
{
    if (!m_welcomePending)
        return;
    m_welcomePending = false;

    const Settings &current = settings();
    const HotKeyChord chord =
        HotKeyChord::parse(current.hotKey).value_or(HotKeyChord::parse(QStringLiteral("ctrl+opt+e")).value());
    const QString directory = current.resolvedNotesDirectory();
    const QString text = WelcomeNote::text(chord.spelled(), current.edge, directory, current.hotEdgeEnabled,
                                           m_problems.find(Problem::hotKey) == m_problems.end());

    if (m_controller) {
        m_controller->sheet().seedFirstNote(text);
        return;
    }
    const NoteStore store(directory);
    const QString id = store.newNoteID(QDateTime::currentDateTime());
    if (store.save(text, id, std::nullopt))
        store.saveIndex(store.loadIndex());
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        m_quitting = true;
    // Ctrl+, and the like work in the wizard too, unless its recorder takes the key.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_setupWizard && m_controller &&
        static_cast<QWidget *>(watched)->window() == m_setupWizard &&
        !m_setupWizard->recorder()->isRecording()) {
        const Command *command = m_controller->commands().findByKey(*static_cast<QKeyEvent *>(event));
        if (command && command->keyInEveryWindow && command->perform())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// MARK: tray item

void AppDelegate::createStatusItem()
{
    m_statusMenu = std::make_unique<QMenu>();
    // A menu opened while the panel slides out would close again at the end of the slide:
    // the keyboard focus leaves the application when the panel's window goes, and Qt closes
    // the popups of an application that goes inactive. Taking the window down before the
    // menu grabs the keyboard leaves the focus with the menu.
    connect(m_statusMenu.get(), &QMenu::aboutToShow, this, [this] {
        if (m_controller && !m_controller->isShown() && m_controller->panel()->isVisible())
            m_controller->panel()->hide();
    });
    connect(m_statusMenu.get(), &QMenu::aboutToShow, this, &AppDelegate::rebuildStatusMenu);

    m_statusItem = new QSystemTrayIcon(statusIcon(false));
    m_statusItem->setToolTip(QStringLiteral("Varnel"));
    m_statusItem->setContextMenu(m_statusMenu.get());
    connect(m_statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A second click soon after the first is a click too: show, then hide.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    statusItemClicked();
            });
    auto *clicks = new TrayClicks(m_statusItem);
    connect(clicks, &TrayClicks::menuRequested, m_statusMenu.get(),
            [menu = m_statusMenu.get()](QPoint at) { menu->popup(at); });
    if (!m_problems.empty())
        refreshStatusItemIcon();
    m_statusItem->show();
}

void AppDelegate::statusItemClicked()
{
    if (m_controller)
        m_controller->toggle();
}

void AppDelegate::rebuildStatusMenu()
{
    if (!m_controller)
        return;
    StatusMenu::State state;
    for (const auto &[kind, report] : m_problems)
        state.problems.push_back({kind, report.title});
    state.hotKeyDisplay = hotKeyInUse();
    state.pinned = settings().pinned;
    state.launchAtLogin = launchAtLoginEnabled();
    state.versionDisplay = AppVersion::display();

    StatusMenu::fill(*m_statusMenu, state, m_controller->commands());
}

void AppDelegate::refreshStatusItemIcon()
{
    if (!m_statusItem)
        return;
    m_statusItem->setIcon(statusIcon(!m_problems.empty()));
    // With several problems the tooltip names the first in the map's order, while the menu lists
    // them all.
    m_statusItem->setToolTip(m_problems.empty() ? QString() : m_problems.begin()->second.title);
}

// An unknown kind, or a problem solved since the menu was filled, shows nothing.
void AppDelegate::explainProblem(const QString &problemRawValue)
{
    const std::optional<Problem> kind = problemFromRawValue(problemRawValue);
    if (!kind)
        return;
    const auto found = m_problems.find(*kind);
    if (found == m_problems.end())
        return;

    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"), found->second.title);
    alert->setInformativeText(found->second.detail);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *openButton = alert->addButton(QStringLiteral("Open config.json"), QMessageBox::AcceptRole);
    alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    alert->setDefaultButton(openButton);
    QPointer<AppDelegate> self(this);
    connect(alert, &QMessageBox::buttonClicked, this, [self, openButton](QAbstractButton *button) {
        if (self && button == openButton)
            self->openConfig();
    });
    // show() returns at once and the program carries on, so the alert has to delete itself on
    // closing.
    alert->show();
    alert->raise();
    alert->activateWindow();
}

void AppDelegate::openConfig()
{
    const QString path = Settings::configPath();
    if (!QFileInfo::exists(path))
        (void)settings().write(path);
    openWithDesktop(path);
}

void AppDelegate::openFolder()
{
    openWithDesktop(settings().resolvedNotesDirectory());
}

void AppDelegate::openWithDesktop(const QString &path)
{
    const QPointer<AppDelegate> weak(this);
    m_platform.workspace->open(QUrl::fromLocalFile(path), [weak, path](bool opened) {
        if (weak && !opened)
            weak->showOpenFailed(path);
    });
}

void AppDelegate::showOpenFailed(const QString &path)
{
    // Otherwise the menu item would do nothing at all: say so, and where the file is.
    auto *alert =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"),
                        QStringLiteral("Nothing could open \u201C%1\u201D").arg(QFileInfo(path).fileName()));
    alert->setObjectName(QStringLiteral("openFailedAlert"));
    alert->setInformativeText(QStringLiteral("No application on this desktop opens it. It is at:\n%1")
                                  .arg(QDir::toNativeSeparators(path)));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    alert->show();
    alert->raise();
    alert->activateWindow();
}

// Shows the version and a fixed text; nothing is looked up here.
void AppDelegate::checkForUpdates()
{
    auto *info = new QMessageBox(QMessageBox::Information, QStringLiteral("Varnel"),
                                 QStringLiteral("Varnel ") + AppVersion::display());
    info->setInformativeText(PlatformText::text(u"updates.source"));
    info->setAttribute(Qt::WA_DeleteOnClose);
    info->show();
    info->raise();
    info->activateWindow();
}

void AppDelegate::quit()
{
    // Leads to aboutToQuit, and through it to applicationWillTerminate.
    QCoreApplication::quit();
}

} // namespace varnel
