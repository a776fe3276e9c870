#pragma once

#include "model/Attachments.h"
#include "model/Edge.h"
#include "model/NoteIndex.h"
#include "panel/NotePanel.h"
#include "panel/NoteState.h"
#include "platform/Platform.h"
#include "platform/ScreenInfo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPropertyAnimation;
class QTextEdit;
class QTimeZone;
class QVBoxLayout;

namespace varnel {

class AttachmentQueue;
class FadingClipView;
class ElidingLabel;
class FlippedView;
class NoteCard;
class NoteStore;
class PanelRootView;
class PointerButton;
class PointerPopUpButton;
class ResizeGrip;
class SlabView;

// Answer of `toggleAction`: what a toggle does in the current state.
enum class ToggleAction { show, hide, swallow };

// Answer of `pinnedHotKeyAction`: what the Shift hot key does in the current state.
enum class PinnedHotKeyAction { pinAndShow, show, unpin };

// The one controller of the notes panel: owns the panel window and decides when it is on
// screen, on which screen and in which frame. Its implementation is split by concern over
// several files named PanelController*.cpp.
class PanelController : public QObject {
    Q_OBJECT

public:
    // Where the controller gets the time from. Tests replace it to step over grace periods.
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

    // After the process-wide settings changed. The two flags say whether the notes folder or
    // the list style changed, which rebuilds the sheet.
    void applySettings(bool changedNotesDirectory = false, bool changedListStyle = false);

    NotePanel *panel() const { return m_panel; }

    // The sheet (PanelControllerSheet.cpp).
    void reloadNotes(bool preservingScroll);
    void rebuildCards(bool reloadingContents);
    void refreshSections();
    void refreshHiddenMenu();
    NoteCard *focusedCard() const;
    NoteCard *card(const QString &id) const;
    const QList<NoteCard *> &cards() const { return m_cards; }
    const NoteIndex &noteIndex() const { return m_noteIndex; }
    void focusNote(qsizetype at);
    void scrollTo(NoteCard *card);
    NoteCard *neighbour(NoteCard *card, int offset) const;
    void swapCards(NoteCard *a, NoteCard *b);
    void persistVisibleOrder();
    void moveFocusedNote(int by);
    void togglePinNote(const QString &id);
    void hideNote(const QString &id);
    void restoreNote(const QString &id);
    void confirmDelete(const QString &id);
    void cancelAllConfirmations();
    QStringList confirmingNoteIDs() const;
    void deleteNote(const QString &id);
    void toggleCollapsed(const QString &id);
    void clickNoteText(const QString &id);
    void newNote();
    void createNote(const QString &text);
    void seedFirstNote(const QString &text);

    // Read-outs for automation's state report and for tests.
    // Position of the focused card; 0 when no card has the focus.
    qsizetype visibleTab() const;
    QStringList visibleNoteIDs() const;
    QStringList hiddenNoteIDs() const;
    QList<int> cardHeights() const;
    // Each card's title, "New note" for an empty one.
    QStringList tabLabels() const;
    QStringList collapsedNoteIDs() const;
    QStringList clippedNoteIDs() const;
    std::optional<QString> currentText() const;
    std::optional<NoteState> noteState(const QString &id) const;
    bool indexWriteFailed() const { return m_indexWriteFailed; }

    // Saving and disk sync (PanelControllerSaving.cpp).
    void noteEdited(NoteCard *card);
    bool commit(const QString &text, const QString &id);
    bool flushSave(const QString &id);
    void reconcileWithDisk();
    void reloadChangedOnDisk();
    void pasteIntoFocusedNote();
    void scheduleAttachmentSweep(bool force);
    void storeImage(const Attachments::Source &source, std::function<void(std::optional<QString>)> done);
    bool isSavePending(const QString &id) const { return m_saveWorkItems.contains(id); }
    // The serial worker that encodes and writes images and sweeps orphans.
    AttachmentQueue &attachmentQueue() const { return *m_attachmentQueue; }

    // The chrome (PanelControllerChrome.cpp).
    static constexpr double minimumPanelSize = 120;
    static constexpr double maximumPanelSize = 2000;
    // The grip reports while dragging (persist false) and once on release (persist true);
    // only the release writes config.json.
    void resizePanel(double width, bool persist);
    void refreshStatusBar();
    QString footerText() const;
    // The status line: the match count while a query (already trimmed) is present, else the
    // index warning, else the number of notes.
    static QString statusLine(const QString &query, qsizetype hits, qsizetype notesWithHits,
                              bool indexWriteFailed, qsizetype noteCount);
    // "WxH@X" of the resize grip in the panel's root view.
    QString gripFrameDescription() const;
    // Frames of the search field, the sheet's scroll area, viewport, document, stack and
    // first card, for the state report.
    QString layoutDebugDescription() const;
    // Opens the Settings window; installed by the application shell.
    std::function<void()> onShowSettings;

    static ToggleAction toggleAction(bool isShown, const std::optional<QDateTime> &lastResignKeyHide,
                                     const QDateTime &now, std::chrono::milliseconds grace);
    static PinnedHotKeyAction pinnedHotKeyAction(bool isShown, bool pinned);

    // The natural height that asks for all the room between the margins.
    static constexpr double fullHeight = std::numeric_limits<double>::max();
    // Where the panel rests on a screen with that visible frame: it hangs from the top
    // margin, at least 200 high unless the room between the margins is smaller.
    static QRect shownFrame(const QRect &visibleFrame, Edge edge, double panelSize, double marginStart,
                            double marginEnd, double naturalHeight);
    // Where the panel slides from and to: just beyond the screen's outer edge.
    static QRect hiddenFrame(const QRect &shown, const QRect &screenFrame, Edge edge);

private:
    // Construction and content (PanelController.cpp).
    void buildContentView();
    void accessibilityDisplayChanged();

    // Visibility (PanelControllerVisibility.cpp).
    std::optional<ScreenInfo> targetScreen() const;
    std::optional<ScreenInfo> currentScreen() const;
    QRect shownFrame(const ScreenInfo &screen) const;
    QRect hiddenFrame(const ScreenInfo &screen) const;
    double naturalHeight() const;
    void slide(const QRect &to, bool in);
    void finishSlideOut();
    void placeAtOnce(const QRect &frame);
    void windowDidResignKey();
    void setPinned(bool pinned);
    void pointerEntered();
    void pointerExited();
    void pointerLeftPanel();
    void pointerExitTimerFired();
    bool somethingHoldsPanelOpen() const;
    void setDropTargeted(bool targeted);
    void armDropWatch();
    void removeDropWatch();
    void dropWatchReleased();
    bool pointerIsOverPanel() const;
    void installEscapeMonitor();
    void removeEscapeMonitor();
    bool handleKeyPress(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Calls into the sheet, saving, search, palette and hot edge, which this build does not
    // have yet (PanelControllerStubs.cpp). Each does nothing or answers "no".
    QWidget *focusedCardTextView() const;
    void flushAllSaves();
    void refreshChipColors();
    void refreshPinButton();
    bool isPreviewShowing() const;
    void togglePreview();
    bool isSearchEngaged() const;
    void closeSearch();
    bool isPaletteOpen() const;
    void closePalette();
    bool isConfirmingDelete() const;
    bool isDraggingNote() const;
    std::optional<double> sheetNaturalHeight() const;
    void armHotEdgeMonitor();
    void removeHotEdgeMonitor();
    void forgetHotEdgeLayout();

    // The sheet's own state (PanelControllerSheet.cpp).
    // Opens the store on the notes folder and prepares the attachment worker.
    void initSheet();
    NoteStore *store() const { return m_store.get(); }
    void writeIndexBack();
    void refreshRules();
    NoteCard *makeCard(const NoteRef &ref);
    void loadContents(NoteCard *card);
    QString hiddenTitle(const NoteRef &ref);
    // Builds the editors of the cards in and near the visible part of the sheet.
    void materializeVisibleCards();
    void scheduleMaterialize();
    void wireSheetScrolling();
    // Runs the sheet's layout now, so that card frames are current.
    void layOutStack();
    // Where the card's top is in the sheet, counted from the sheet's top.
    double documentTop(const NoteCard *card) const;
    void removeCardFromSheet(NoteCard *card);
    void placeCard(NoteCard *card);
    void onDragBegan(NoteCard *card);
    void onDragMoved(NoteCard *card, double dy);
    void onDragEnded(NoteCard *card);
    void collapseToggled(NoteCard *card);
    void refreshAgeLabel(NoteCard *card, const NoteRef &ref, const QDateTime &now, const QTimeZone &zone);
    // The modification date of a note's file. Opening the panel asks for every note's
    // date several times over; one listing of the folder answers them all until control
    // returns to the event loop or this program writes or removes a note.
    std::optional<QDateTime> fileDate(const QString &id);
    void rememberFileDates(const QList<NoteFile> &files);
    void forgetFileDates() { m_fileDates.reset(); }

    // Saving (PanelControllerSaving.cpp).
    void presentSaveFailure(const QString &description, const QString &id);
    void showSaveFailure(const QString &description, const QString &id);

    // The chrome (PanelControllerChrome.cpp).
    void applyTopRowOrder();
    void applyRootInsets();
    void placeGrip();
    void openSettings();
    void applyCardFonts();
    void refuseStructuralChange(bool changedNotesDirectory);
    // The search's side of the status line and the layout report; nothing until the panel
    // has a search field (PanelControllerStubs.cpp).
    QWidget *searchFieldView() const;
    QString searchQuery() const;
    // The number of search hits and of the different notes they are in.
    std::pair<qsizetype, qsizetype> searchHitCounts() const;

    Platform m_platform;
    Clock m_now;

    NotePanel *m_panel = nullptr;
    QPointer<PanelRootView> m_root;
    QPointer<SlabView> m_panelBacking;
    QPointer<QLabel> m_placeholder;
    QPropertyAnimation *m_slide = nullptr;
    bool m_slidingOut = false;

    bool m_isShown = false;
    bool m_isPresenting = false;
    std::optional<QDateTime> m_lastResignKeyHide;
    std::optional<quint32> m_lastUsedScreenID;
    QTimer m_pointerExitTimer;
    bool m_pointerInsidePanel = false;
    bool m_isDropTargeted = false;
    bool m_dropWatchArmed = false;
    bool m_escMonitorInstalled = false;

    // Sheet and saving state.
    std::unique_ptr<NoteStore> m_store;
    NoteIndex m_noteIndex;
    bool m_indexWriteFailed = false;
    QList<NoteCard *> m_cards;
    QHash<QString, QString> m_sectionOf;
    std::optional<QString> m_focusedID;
    std::optional<double> m_dragOriginCenterY;
    QHash<QString, NoteState> m_noteState;
    QHash<QString, std::pair<std::optional<QDateTime>, QString>> m_hiddenTitleCache;
    QSet<QString> m_pendingRehideAfterCancel;
    QHash<QString, QTimer *> m_saveWorkItems;
    QSet<QString> m_saveFailuresReported;
    std::optional<QDateTime> m_lastAttachmentSweep;
    std::unique_ptr<AttachmentQueue> m_attachmentQueue;
    QTimer m_materializeTimer;
    QTimer m_heightChangeTimer;
    std::optional<QHash<QString, QDateTime>> m_fileDates;
    // Age labels of days before today, by bucket and local day, for the current day.
    QHash<std::pair<int, QDate>, QString> m_ageLabels;
    QDate m_ageLabelsDay;
    bool m_sheetScrollingWired = false;

    // The chrome, built once by buildContentView. The sheet is a vertical layout of cards
    // on a FlippedView, the document of the notes scroll area. The layout ends in a stretch
    // that keeps the cards at the top, so cards go before it: insertWidget(i) with
    // i < count() - 1, never addWidget.
    QPointer<PointerButton> m_newNoteButton;
    QPointer<PointerButton> m_settingsButton;
    QPointer<ElidingLabel> m_statusLabel;
    QPointer<PointerPopUpButton> m_hiddenButton;
    QPointer<PointerButton> m_pinButton;
    QPointer<ResizeGrip> m_grip;
    QPointer<QTextEdit> m_previewView;
    QPointer<FadingClipView> m_notesScroll;
    QPointer<FlippedView> m_sheetView;
    QPointer<QVBoxLayout> m_notesStack;
    QPointer<QWidget> m_topRow;
    QPointer<QWidget> m_statusRow;
    QPointer<QWidget> m_column;
    // Where the search field goes in the top row.
    QPointer<QWidget> m_searchSlot;
    // The column and the grip lie over the slab in the root's grid, each in a lane whose
    // margins and alignment put it on the inner side.
    QPointer<QHBoxLayout> m_columnLane;
    QPointer<QVBoxLayout> m_gripLane;
};

} // namespace varnel
