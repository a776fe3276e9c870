#pragma once

#include "panel/CommandTable.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace varnel {

class CommandPalette;
class DismissalPolicy;
class HotEdgeWatcher;
class NoteEdits;
class NotePanel;
class NoteSaver;
class FolderWatch;
class NoteSheet;
class NoteStore;
class PanelChrome;
class PanelPalette;
class PanelPreview;
class PanelSearch;
class PanelWindow;
class SearchBar;
struct KeyAction;
struct Settings;

// The notes panel: builds its parts (the window and its slide, the chrome, the sheet of
// notes, the saver, the dismissal policy, the hot-edge watcher), connects them, and decides
// when the panel is on screen. Everything else a part does on its own.
class PanelController : public QObject {
    Q_OBJECT

public:
    // Where the parts get the time from. Tests replace it to step over grace periods.
    using Clock = std::function<QDateTime()>;

    // The platform services are kept by pointer and must outlive the controller. The clock
    // defaults to the current UTC time.
    explicit PanelController(const Platform &platform, Clock now = {}, QObject *parent = nullptr);
    ~PanelController() override;

    // Slides the panel in. With forDrag the panel does not take the keyboard and closes again
    // when the drag is released elsewhere.
    void show(bool forDrag = false);
    void hide();
    // Status item and menu: hide when shown; else show, unless the panel has just hidden
    // because the click on the status item took the focus away.
    void toggle();
    // The global hot key: never swallowed.
    void toggleFromHotKey();
    // The Shift hot key: pins and shows, shows, or unpins.
    void showPinned();
    void togglePin();

    bool isShown() const { return m_isShown; }

    // Re-places a shown panel after the screen configuration changed.
    void screensChanged();
    // Re-fits the panel's height after its content height changed.
    void retargetHeight();
    // Before quitting: saves pending edits and removes the monitors. The window stays.
    void terminate();

    // The grip reports while dragging (persist false) and once on release (persist true);
    // only the release writes config.json. A shown panel takes at most what its screen has
    // room for, and so does what is stored.
    void resizePanel(double width, bool persist);

    NotePanel *panel() const;
    PanelWindow &window() const { return *m_window; }
    PanelChrome &chrome() const { return *m_chrome; }
    NoteSheet &sheet() const { return *m_sheet; }
    NoteSaver &saver() const { return *m_saver; }
    FolderWatch &folderWatch() const { return *m_folderWatch; }
    DismissalPolicy &dismissal() const { return *m_dismissal; }
    // The panel's commands, and the shell's once it has added them. The panel's keys run
    // what it finds here.
    CommandTable &commands() { return m_commands; }
    const CommandTable &commands() const { return m_commands; }
    HotEdgeWatcher &hotEdge() const { return *m_hotEdge; }

    // Keys, search, the preview and the edits of the focused note.
    //
    // Carries out a key's action through the command table; true when the key is used up
    // (every action but passThrough, also one whose command is not registered).
    bool perform(const KeyAction &action);
    // Escape: a delete confirmation goes first, then the search, then the panel.
    void escape();
    PanelSearch &search() const { return *m_search; }
    SearchBar &searchBar() const { return *m_searchBar; }
    PanelPreview &preview() const { return *m_preview; }
    NoteEdits &edits() const { return *m_edits; }
    // Spoken by the desktop's screen reader.
    void announce(const QString &text);

    // The command palette over the panel, and what its commands do beyond the keys'.
    //
    // Closes an open palette; otherwise opens it over the panel (shown first when hidden)
    // with every note on the sheet and the commands the table offers it.
    void togglePalette();
    bool isPaletteOpen() const;
    CommandPalette &palette() const { return *m_palette; }
    // Its context and the commands only it offers.
    PanelPalette &panelPalette() const { return *m_palettePart; }

signals:
    // The gear button asks for the Settings window.
    void settingsRequested();

private:
    void settingsChanged(const Settings &old, const Settings &now);
    // Whether the settings ask for another folder or list style than the sheet shows.
    bool changesSheet(const Settings &now) const;
    // Carries out such a change once the notes' typing is on the disk, or refuses it.
    void rebuildForSettings();
    void accessibilityDisplayChanged();
    void slidOut();
    double naturalHeight() const;
    void refreshStatusBar();
    void refreshHiddenNotes();
    void sweepAttachmentsIfDue(bool force);
    // Failures surface in the middle of rebuilds and flushes, so their alert comes up on the
    // next turn.
    void presentSaveFailure(const QString &description, const QString &id);
    void showSaveFailure(const QString &description, const QString &id);
    void refuseStructuralChange(bool changedNotesDirectory);
    void installKeyMonitor();
    void removeKeyMonitor();
    bool handleKeyPress(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paletteClosed(bool keyboardLost);

    Platform m_platform;
    Clock m_now;
    std::unique_ptr<NoteStore> m_store;
    PanelWindow *m_window;
    PanelChrome *m_chrome;
    NoteSaver *m_saver;
    NoteSheet *m_sheet;
    FolderWatch *m_folderWatch;
    DismissalPolicy *m_dismissal;
    HotEdgeWatcher *m_hotEdge;
    PanelSearch *m_search;
    SearchBar *m_searchBar;
    PanelPalette *m_palettePart;
    CommandPalette *m_palette;
    PanelPreview *m_preview;
    NoteEdits *m_edits;
    bool m_isShown = false;
    // A show asked for while the texts were being read (whether for a drag).
    std::optional<bool> m_showAfterReading;
    bool m_isPresenting = false;
    bool m_keyMonitorInstalled = false;
    // A change of folder or list style waits for the writer's answers.
    bool m_rebuildWaiting = false;
    CommandTable m_commands;
};

} // namespace varnel
