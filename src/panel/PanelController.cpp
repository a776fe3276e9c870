#include "panel/PanelController.h"

#include "model/Config.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "model/SettingsStore.h"
#include "panel/Announcement.h"
#include "panel/DismissalPolicy.h"
#include "panel/FolderWatch.h"
#include "panel/HotEdgeWatcher.h"
#include "panel/KeyAction.h"
#include "panel/LinkOpener.h"
#include "panel/MenuWatch.h"
#include "panel/NoteEdits.h"
#include "panel/NotePanel.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelAlerts.h"
#include "panel/PanelCommands.h"
#include "panel/PanelFrames.h"
#include "panel/PanelPalette.h"
#include "panel/PanelPreview.h"
#include "panel/PanelSearch.h"
#include "panel/PanelWindow.h"
#include "panel/SearchBar.h"
#include "platform/DesktopSettings.h"
#include "platform/Screens.h"
#include "views/Access.h"
#include "views/CommandPalette.h"
#include "views/NoteCard.h"
#include "views/PaletteWindow.h"
#include "views/PanelChrome.h"
#include "views/SearchField.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace varnel {

PanelController::PanelController(const Platform &platform, Clock now, QObject *parent)
    : QObject(parent), m_platform(platform), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!Access::desktopSettings())
        Access::setDesktopSettings(m_platform.desktop);

    m_window = new PanelWindow(m_platform.screens, this);
    NotePanel *window = m_window->panel();
    auto *windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    // The window may be narrower than the rows would like: the window and
    // the chrome give way, and what does not fit is cut off at the outer side.
    windowLayout->setSizeConstraint(QLayout::SetNoConstraint);
    m_chrome = new PanelChrome(!window->isTranslucent(), window);
    windowLayout->addWidget(m_chrome);

    m_store = std::make_unique<NoteStore>(settings().resolvedNotesDirectory());
    // Nothing writes into the folder yet, so what a killed run left half-written can go.
    m_store->removeLeftoverSaves();
    m_saver = new NoteSaver(m_store.get(), m_now, this);
    m_sheet = new NoteSheet(m_store.get(), m_saver, m_chrome, m_now, this);
    m_folderWatch = new FolderWatch(this);
    m_folderWatch->setDirectory(m_store->directory());
    connect(m_folderWatch, &FolderWatch::changed, m_sheet, &NoteSheet::syncWithFolder);
    m_dismissal = new DismissalPolicy(window, m_platform.screens, m_platform.pointer, m_now, this);
    NoteSheet *sheet = m_sheet;
    m_dismissal->addHolder(sheet, &NoteSheet::holdChanged,
                           [sheet] { return sheet->isConfirmingDelete() || sheet->isDraggingNote(); });
    m_hotEdge = new HotEdgeWatcher(m_platform.screens, m_platform.pointer, {}, this);
    auto *menus = new MenuWatch(window, this);
    m_dismissal->addHolder(menus, &MenuWatch::changed, [menus] { return menus->isMenuOpen(); });

    // The preview of the focused note.
    m_preview = new PanelPreview(m_chrome, m_sheet, this);
    connect(m_preview, &PanelPreview::heightChanged, this, &PanelController::retargetHeight);

    // Search runs over the texts the sheet holds; an engaged search keeps the panel open and
    // gives it the full height.
    m_searchBar = new SearchBar(m_chrome, m_sheet, m_preview, window, this);
    m_search = &m_searchBar->search();
    connect(m_searchBar, &SearchBar::heightChanged, this, &PanelController::retargetHeight);
    connect(m_searchBar, &SearchBar::statusChanged, this, &PanelController::refreshStatusBar);
    SearchField *field = m_chrome->searchField();
    m_dismissal->addHolder(field, &SearchField::engagedChanged, [field] { return field->isEngaged(); });
    connect(field, &SearchField::engagedChanged, this, &PanelController::retargetHeight);

    // The palette keeps the panel open while it floats over it; its choices come back here.
    m_palettePart = new PanelPalette(m_sheet, &m_commands, m_store.get(), m_platform.workspace, this);
    m_palette = &m_palettePart->palette();
    CommandPalette *palette = m_palette;
    m_dismissal->addHolder(palette, &CommandPalette::openChanged, [palette] { return palette->isOpen(); });
    connect(m_palette, &CommandPalette::closed, this, &PanelController::paletteClosed);
    connect(m_palette, &CommandPalette::announcementRequested, this, &PanelController::announce);

    // The edits of the focused note.
    m_edits = new NoteEdits(m_sheet, m_saver, m_now, this);
    connect(m_edits, &NoteEdits::announcementRequested, this, &PanelController::announce);

    // A link clicked in the preview goes to the desktop; what did not open is told.
    auto *links = new LinkOpener(m_platform.workspace, m_chrome->previewView(), this);
    connect(links, &LinkOpener::announcementRequested, this, &PanelController::announce);

    connect(m_window, &PanelWindow::slidOut, this, &PanelController::slidOut);
    // The palette taking the keyboard from the panel is not the panel losing it.
    connect(window, &NotePanel::resignedKey, this, [this] {
        if (!m_palette->isOpen())
            m_dismissal->windowResignedKey();
    });
    connect(m_dismissal, &DismissalPolicy::dismiss, this, &PanelController::hide);
    connect(m_hotEdge, &HotEdgeWatcher::openRequested, this, [this](bool forDrag) { show(forDrag); });

    connect(m_chrome, &PanelRootView::pointerEntered, m_dismissal, &DismissalPolicy::pointerEntered);
    connect(m_chrome, &PanelRootView::pointerExited, m_dismissal, &DismissalPolicy::pointerExited);
    connect(m_chrome, &PanelChrome::newNoteClicked, m_sheet, &NoteSheet::newNote);
    connect(m_chrome, &PanelChrome::settingsClicked, this, &PanelController::settingsRequested);
    connect(m_chrome, &PanelChrome::pinClicked, m_dismissal, &DismissalPolicy::togglePin);
    connect(m_chrome, &PanelChrome::resizeDragged, this,
            [this](qreal width, bool finished) { resizePanel(width, finished); });
    connect(m_chrome, &PanelChrome::restoreRequested, m_sheet, &NoteSheet::restoreNote);
    connect(m_chrome, &PanelChrome::deleteRequested, m_sheet, &NoteSheet::confirmDelete);

    connect(m_sheet, &NoteSheet::showRequested, this, [this] { show(false); });
    connect(m_sheet, &NoteSheet::contentHeightChanged, this, &PanelController::retargetHeight);
    connect(m_sheet, &NoteSheet::statusChanged, this, &PanelController::refreshStatusBar);
    connect(m_sheet, &NoteSheet::hiddenNotesChanged, this, &PanelController::refreshHiddenNotes);
    connect(m_sheet, &NoteSheet::failed, this, &PanelController::presentSaveFailure);
    connect(m_sheet, &NoteSheet::dropTargetChanged, m_dismissal, &DismissalPolicy::setDropTargeted);
    connect(m_sheet, &NoteSheet::noteDeleted, this, [this] { sweepAttachmentsIfDue(true); });

    connect(m_saver, &NoteSaver::aboutToWrite, m_sheet, &NoteSheet::forgetFileDates);
    connect(m_saver, &NoteSaver::saveFailed, this, &PanelController::presentSaveFailure);
    connect(m_saver, &NoteSaver::saved, this, [this] { sweepAttachmentsIfDue(false); });

    connect(&SettingsStore::instance(), &SettingsStore::changed, this, &PanelController::settingsChanged);
    if (m_platform.screens) {
        connect(m_platform.screens, &Screens::screensChanged, this, &PanelController::screensChanged);
        connect(m_platform.screens, &Screens::screensChanged, m_hotEdge, &HotEdgeWatcher::forgetLayout);
    }
    if (m_platform.desktop)
        connect(m_platform.desktop, &DesktopSettings::changed, this,
                &PanelController::accessibilityDisplayChanged);

    PanelCommands::add(*this, m_commands);

    m_hotEdge->rearm();
    refreshStatusBar();
    // The texts come in from the reading thread; a show or a search asked for before they
    // are all in waits for them, the event loop running meanwhile.
    connect(m_sheet, &NoteSheet::textsRead, this, [this] {
        if (const std::optional<bool> forDrag = std::exchange(m_showAfterReading, std::nullopt))
            show(*forDrag);
    });
    connect(m_sheet, &NoteSheet::textsRead, m_search, &PanelSearch::notesReady);
    m_sheet->startReading();
}

PanelController::~PanelController()
{
    removeKeyMonitor();
    // The window takes the chrome and the cards with it; the sheet and the saver go after
    // them, so no card reports to a part that is gone.
    delete m_dismissal;
    delete m_window;
    delete m_sheet;
    delete m_saver;
}

NotePanel *PanelController::panel() const
{
    return m_window->panel();
}

// Showing and hiding

void PanelController::show(bool forDrag)
{
    if (m_isShown)
        return;
    if (m_sheet->isReadingTexts()) {
        m_showAfterReading = forDrag;
        return;
    }
    // With no screen at all there is nowhere to put the panel; it stays hidden.
    if (!m_window->targetScreen())
        return;
    m_isShown = true;
    m_isPresenting = true;
    m_dismissal->panelShowing();
    // While the panel is shown, its edge is not watched.
    m_hotEdge->disarm();

    // Changes from now on arrive through the watch; those made while hidden are seen here.
    m_folderWatch->setActive(true);
    m_sheet->syncWithFolder();
    m_sheet->refreshSections();

    const std::optional<ScreenInfo> screen = m_window->targetScreen();
    m_window->rememberScreen(*screen);
    const QRect shown = m_window->shownFrame(*screen, naturalHeight());
    m_window->placeOutside(*screen, shown);

    NotePanel *window = panel();
    if (forDrag) {
        // The drag goes on into the panel, so the application the drag came from keeps the
        // keyboard.
        m_dismissal->armDropWatch();
        window->present(false);
    } else {
        window->present(true);
        if (NoteCard *card = m_sheet->focusedCard())
            card->textView()->setFocus(Qt::ActiveWindowFocusReason);
        else
            window->setFocus(Qt::ActiveWindowFocusReason);
    }

    m_chrome->refreshColors();
    m_window->slide(shown, true);
    installKeyMonitor();
    m_isPresenting = false;
    m_dismissal->panelShown();
}

void PanelController::hide()
{
    m_showAfterReading.reset();
    if (!m_isShown)
        return;
    m_isShown = false;
    m_folderWatch->setActive(false);
    m_dismissal->panelHiding();
    m_hotEdge->rearm();
    m_palette->close();
    if (m_preview->isShown())
        m_preview->toggle();
    if (m_searchBar->isOpen())
        m_searchBar->close();
    removeKeyMonitor();
    // A card being dragged goes back to its place; the button's release may never reach the
    // panel again.
    m_sheet->cancelDrag();

    // Computed now, so the panel slides out towards the screen that holds the pointer now.
    const std::optional<ScreenInfo> screen = m_window->targetScreen();
    if (!screen) {
        m_window->stopSliding();
        m_window->finishSlideOut();
        return;
    }
    m_window->slide(m_window->hiddenFrame(*screen, naturalHeight()), false);
}

void PanelController::slidOut()
{
    m_saver->flushAll();
    if (!m_isShown)
        m_window->orderOut();
}

void PanelController::toggle()
{
    switch (m_dismissal->nextToggle()) {
    case ToggleAction::hide:
        hide();
        break;
    case ToggleAction::swallow:
        break;
    case ToggleAction::show:
        show(false);
        break;
    }
}

void PanelController::toggleFromHotKey()
{
    m_dismissal->forgetResignKeyHide();
    toggle();
}

void PanelController::showPinned()
{
    switch (DismissalPolicy::pinnedHotKeyAction(m_isShown, settings().pinned)) {
    case PinnedHotKeyAction::pinAndShow:
        m_dismissal->setPinned(true);
        show(false);
        panel()->raise();
        break;
    case PinnedHotKeyAction::unpin:
        m_dismissal->setPinned(false);
        break;
    case PinnedHotKeyAction::show:
        show(false);
        panel()->raise();
        break;
    }
}

void PanelController::togglePin()
{
    m_dismissal->togglePin();
}

double PanelController::naturalHeight() const
{
    if (m_preview->isShown() || m_searchBar->isOpen())
        return PanelFrames::fullHeight;
    return m_chrome->naturalHeight().value_or(PanelFrames::fullHeight);
}

// Keys while the panel is shown

void PanelController::installKeyMonitor()
{
    if (m_keyMonitorInstalled)
        return;
    qApp->installEventFilter(this);
    m_keyMonitorInstalled = true;
}

void PanelController::removeKeyMonitor()
{
    if (!m_keyMonitorInstalled)
        return;
    qApp->removeEventFilter(this);
    m_keyMonitorInstalled = false;
}

bool PanelController::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the application's filters twice, once for the window and once for
    // the focused widget; only the widget's delivery is offered. Keys typed into other windows
    // (the tray menu, a note's menu, an alert) are theirs: Escape there closes them, not the panel.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (window == panel() || (m_palette->isOpen() && window == m_palette->window()))
        return handleKeyPress(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

// Every key press in the program while the panel is shown comes here first. True consumes the
// key; a key no enabled command has goes on to the focused view.
bool PanelController::handleKeyPress(QKeyEvent *event)
{
    const KeyAction action = KeyAction::fromEvent(*event, m_sheet->noteCount());
    // The open palette takes every key but Escape, the palette's own and the few that work in
    // every window.
    if (m_palette->isOpen()) {
        if (action.kind == KeyAction::Kind::hide || action.kind == KeyAction::Kind::openPalette)
            return perform(action);
        const Command *command = m_commands.findByKey(*event);
        return command && command->keyInEveryWindow && command->perform();
    }
    if (action.kind != KeyAction::Kind::passThrough)
        return perform(action);
    // Keys outside the panel's own table, which other commands may have.
    const Command *command = m_commands.findByKey(*event);
    return command && command->perform();
}

bool PanelController::perform(const KeyAction &action)
{
    if (action.kind == KeyAction::Kind::passThrough)
        return false;
    if (const Command *command = m_commands.find(action.commandId()))
        command->perform(QString::number(action.tab));
    return true;
}

void PanelController::escape()
{
    if (m_sheet->isConfirmingDelete()) {
        m_sheet->cancelAllConfirmations();
        return;
    }
    if (m_palette->isOpen()) {
        m_palette->close();
        return;
    }
    if (m_searchBar->isOpen()) {
        m_searchBar->close();
        return;
    }
    hide();
}

// Announcements and the command palette

void PanelController::announce(const QString &text)
{
    Announcement::post(panel(), text);
}

bool PanelController::isPaletteOpen() const
{
    return m_palette->isOpen();
}

void PanelController::togglePalette()
{
    if (m_palette->isOpen()) {
        m_palette->close();
        return;
    }
    show(false);
    if (!m_isShown)
        return;
    m_palettePart->open(panel());
}

void PanelController::paletteClosed(bool keyboardLost)
{
    if (!m_isShown)
        return;
    if (keyboardLost) {
        // To another program: the panel has lost it as well. To the panel (a click on it):
        // the click decides where the keyboard goes.
        if (!QApplication::activeWindow())
            m_dismissal->windowResignedKey();
        return;
    }
    panel()->raise();
    panel()->activateWindow();
    if (NoteCard *card = m_sheet->focusedCard())
        card->textView()->setFocus(Qt::OtherFocusReason);
    else
        panel()->setFocus(Qt::OtherFocusReason);
}

// Following the screens, the content and the settings

void PanelController::retargetHeight()
{
    if (!m_isShown || m_isPresenting)
        return;
    std::optional<ScreenInfo> screen = m_window->currentScreen();
    if (!screen)
        screen = m_window->targetScreen();
    if (!screen)
        return;
    const QRect frame = m_window->shownFrame(*screen, naturalHeight());
    if (std::abs(frame.height() - panel()->height()) > 0.5)
        m_window->placeAtOnce(frame);
}

void PanelController::screensChanged()
{
    if (!m_isShown)
        return;
    const std::optional<ScreenInfo> screen = m_window->targetScreen();
    if (!screen)
        return;
    m_window->rememberScreen(*screen);
    m_window->placeAtOnce(m_window->shownFrame(*screen, naturalHeight()));
}

void PanelController::resizePanel(double width, bool persist)
{
    if (!std::isfinite(width))
        return;
    double w = std::clamp(width, PanelFrames::minimumWidth, PanelFrames::maximumWidth);
    // The panel stays on the screen it opened on, whichever screen the pointer crosses into.
    const std::optional<ScreenInfo> screen = m_isShown ? m_window->shownScreen() : std::nullopt;
    if (screen)
        w = PanelFrames::shownWidth(w, screen->visibleFrame);
    // In effect at once (a shown panel follows); written only on release. A malformed or
    // unwritable config.json keeps the width for this run only.
    Settings inMemory = settings();
    inMemory.panelSize = w;
    setSettings(inMemory);
    if (!persist)
        return;
    // The release places the panel even after moves of less than a point.
    if (screen)
        m_window->placeAtOnce(m_window->shownFrame(*screen, naturalHeight()));
    (void)updateSettings([w](Settings &s) { s.panelSize = w; });
}

void PanelController::settingsChanged(const Settings &old, const Settings &now)
{
    m_window->apply(now);
    m_chrome->apply(now);

    if (changesSheet(now)) {
        // Rebuilding the sheet throws away typing that could not be saved, so the change
        // waits for the writer to say whether all of it is on the disk.
        m_saver->flushAll();
        // One wait however many changes come meanwhile: the rebuild takes the latest.
        if (!m_rebuildWaiting) {
            m_rebuildWaiting = true;
            QPointer<PanelController> self(this);
            m_saver->whenWritten([self] {
                if (!self)
                    return;
                self->m_rebuildWaiting = false;
                self->rebuildForSettings();
            });
        }
    } else if (now.fontName != old.fontName || now.fontSize != old.fontSize ||
               now.defaultNoteRows != old.defaultNoteRows) {
        m_sheet->applyFonts();
    }

    // Pinning alone leaves the panel where it is, and so does a drag of the grip by less than
    // a point. The panel stays on the screen it opened on: during a drag of the grip the
    // pointer may be on another.
    Settings oldPinnedAsNow = old;
    oldPinnedAsNow.pinned = now.pinned;
    Settings widthAsNow = old;
    widthAsNow.panelSize = now.panelSize;
    const bool widthOnly = widthAsNow == now;
    if (m_isShown && !(oldPinnedAsNow == now)) {
        const std::optional<ScreenInfo> screen = m_window->shownScreen();
        const bool subPointResize =
            widthOnly && screen &&
            std::abs(PanelFrames::shownWidth(now.panelSize, screen->visibleFrame) - panel()->width()) < 1;
        if (screen && !subPointResize)
            m_window->placeAtOnce(m_window->shownFrame(*screen, naturalHeight()));
    }

    if (!m_isShown)
        m_hotEdge->rearm();
}

bool PanelController::changesSheet(const Settings &now) const
{
    // Measured against what the sheet shows, not against the old settings: a change that was
    // refused while a note could not be saved is tried again with the next change.
    return QDir::cleanPath(QDir(now.resolvedNotesDirectory()).absolutePath()) != m_store->directory() ||
           now.resolvedListStyle() != m_sheet->style();
}

void PanelController::rebuildForSettings()
{
    const Settings &now = settings();
    if (!changesSheet(now))
        return;
    const bool changedNotesDirectory =
        QDir::cleanPath(QDir(now.resolvedNotesDirectory()).absolutePath()) != m_store->directory();
    const bool saved = m_saver->unsavedIDs().isEmpty();
    if (saved && changedNotesDirectory) {
        m_store = std::make_unique<NoteStore>(now.resolvedNotesDirectory());
        m_saver->forgetAll();
        m_saver->setStore(m_store.get());
        m_sheet->setStore(m_store.get());
        m_palettePart->setStore(m_store.get());
        m_folderWatch->setDirectory(m_store->directory());
        m_sheet->reloadNotes(false);
    } else if (saved) {
        m_sheet->rebuildCards(false);
    } else {
        m_sheet->applyFonts();
        refreshStatusBar();
        refuseStructuralChange(changedNotesDirectory);
    }
}

void PanelController::accessibilityDisplayChanged()
{
    // The chrome's colours are resolved once and kept, so increased contrast reaches them
    // only by resolving again.
    m_chrome->refreshColors();
    for (NoteCard *card : m_sheet->cards())
        card->refreshAccessibilityAppearance();
    panel()->update();
}

void PanelController::refreshStatusBar()
{
    m_chrome->setStatusText(PanelChrome::statusLine(m_chrome->searchField()->query().trimmed(),
                                                    m_search->hitCount(), m_search->notesWithHits(),
                                                    m_sheet->indexWriteFailed(), m_sheet->noteCount()));
}

void PanelController::refreshHiddenNotes()
{
    m_chrome->setHiddenNotes(m_sheet->hiddenNotes());
}

void PanelController::sweepAttachmentsIfDue(bool force)
{
    // Images in typing not yet saved count as used.
    if (m_saver->isSweepDue(force))
        m_saver->sweepAttachments(m_sheet->imagesInCards());
}

// Alerts on the panel

void PanelController::presentSaveFailure(const QString &description, const QString &id)
{
    // Showing the panel from inside a rebuild would rebuild the sheet under it.
    QMetaObject::invokeMethod(
        this, [this, description, id] { showSaveFailure(description, id); }, Qt::QueuedConnection);
}

void PanelController::showSaveFailure(const QString &description, const QString &id)
{
    show(false);
    PanelAlerts::saveFailed(panel(), description, id);
}

void PanelController::refuseStructuralChange(bool changedNotesDirectory)
{
    show(false);
    PanelAlerts::structuralChangeRefused(panel(), changedNotesDirectory);
}

void PanelController::terminate()
{
    (void)m_saver->flushBeforeQuitting(Config::quitWriteBound);
    removeKeyMonitor();
    m_dismissal->removeDropWatch();
    m_hotEdge->disarm();
}

} // namespace varnel
