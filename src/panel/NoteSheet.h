#pragma once

#include "model/ListStyle.h"
#include "model/NoteIndex.h"
#include "panel/NoteState.h"
#include "panel/SearchPresentation.h"
#include "views/PanelChrome.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class QTimeZone;
class QVBoxLayout;

namespace varnel {

class FadingClipView;
class FlippedView;
class NoteCard;
class NoteSaver;
class NoteStore;
struct NoteFile;

// All notes as cards on one scrolling sheet: bookmarked first, then the others, in the
// index's order. Owns the in-memory index and the cards; knows which card has the focus,
// moves, hides, restores, collapses, creates and deletes notes, and picks up what other
// programs changed in the folder.
class NoteSheet : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The store and the saver must outlive the sheet; the cards go into the chrome's stack.
    NoteSheet(NoteStore *store, NoteSaver *saver, PanelChrome *chrome, Clock now, QObject *parent = nullptr);
    ~NoteSheet() override;

    // Another notes folder: nothing known of the old one carries over.
    void setStore(NoteStore *store);

    // Loading.
    void reloadNotes(bool preservingScroll);
    void rebuildCards(bool reloadingContents);
    // Other programs' changes are picked up whenever the panel opens; there is no watcher.
    void reconcileWithDisk();
    void reloadChangedOnDisk();
    // Age labels, for the time the panel opens.
    void refreshSections();
    void applyFonts();

    NoteCard *focusedCard() const;
    NoteCard *card(const QString &id) const;
    const QList<NoteCard *> &cards() const { return m_cards; }
    const NoteIndex &noteIndex() const { return m_noteIndex; }
    // The list style the cards were last built in.
    ListStyle style() const { return m_style; }
    bool indexWriteFailed() const { return m_indexWriteFailed; }
    void focusNote(qsizetype at);
    void scrollTo(NoteCard *card);

    // Order.
    NoteCard *neighbour(NoteCard *card, int offset) const;
    void swapCards(NoteCard *a, NoteCard *b);
    void persistVisibleOrder();
    void moveFocusedNote(int by);
    bool isDraggingNote() const { return m_drag.has_value(); }
    // Ends a drag of a card without a drop: the card goes back to where it was taken from and
    // nothing is written.
    void cancelDrag();
    // How far a drag resting at `y` in a sheet viewport `height` high scrolls the sheet per
    // step of the auto-scroll: nothing away from the edges, more the closer the pointer is to
    // one, most on and beyond it; negative upwards.
    static int autoScrollStep(double y, double height);

    // Bookmarks, collapsing, hiding, deleting, creating.
    void togglePinNote(const QString &id);
    void hideNote(const QString &id);
    void restoreNote(const QString &id);
    void confirmDelete(const QString &id);
    void cancelAllConfirmations();
    bool isConfirmingDelete() const;
    void deleteNote(const QString &id);
    void toggleCollapsed(const QString &id);
    void clickNoteText(const QString &id);
    void newNote();
    void createNote(const QString &text);
    void seedFirstNote(const QString &text);
    void pasteIntoFocusedNote();

    // Read-outs for the chrome, automation's state report and tests.
    QList<PanelChrome::HiddenNote> hiddenNotes();
    // Images named in the cards' texts, saved or not.
    QSet<QString> imagesInCards() const;
    // Position of the focused card; 0 when no card has the focus.
    qsizetype visibleTab() const;
    QStringList visibleNoteIDs() const;
    QStringList hiddenNoteIDs() const;
    QList<int> cardHeights() const;
    // Each card's title, "New note" for an empty one.
    QStringList tabLabels() const;
    QStringList collapsedNoteIDs() const;
    QStringList clippedNoteIDs() const;
    QStringList confirmingNoteIDs() const;
    std::optional<QString> currentText() const;

    // The modification dates known from the last listing of the folder are out of date.
    void forgetFileDates() { m_fileDates.reset(); }

    // Search: the sheet hands the search its notes' texts and shows what it found. The
    // presentation stays in force for cards made later, until the next one replaces it.
    QStringList noteTexts() const;
    void setSearchPresentation(const SearchPresentation &presentation);
    const SearchPresentation &searchPresentation() const { return m_searchPresentation; }
    // The note holding the current match becomes the focused note and scrolls into view;
    // the keyboard stays where it is (in the search field).
    void showSearchResult(const QString &id);

signals:
    // The panel has to be on screen for what comes next (a confirmation, a new note).
    void showRequested();
    // The cards' heights or number changed: the panel's height may follow.
    void contentHeightChanged();
    // The number of notes, the focus or the index warning changed.
    void statusChanged();
    void hiddenNotesChanged();
    // A note's file went to the Trash: its images may be orphans now.
    void noteDeleted(const QString &id);
    // A note could not be created or deleted.
    void failed(const QString &description, const QString &id);
    // A drag over a note began (true) or ended (false).
    void dropTargetChanged(bool targeted);
    // A confirmation or a drag of a note began or ended.
    void holdChanged();

private:
    void writeIndexBack();
    // After a card moved to another place on the sheet: rebuilds, scrolls to it and flashes
    // it; nothing when the note is not on the sheet.
    NoteCard *showMovedCard(const QString &id);
    void refreshRules();
    NoteCard *makeCard(const NoteRef &ref);
    void loadContents(NoteCard *card);
    QString hiddenTitle(const NoteRef &ref);
    void noteEdited(NoteCard *card);
    // Builds the editors of the cards in and near the visible part of the sheet.
    void materializeVisibleCards();
    void scheduleMaterialize();
    // Runs the sheet's layout now, so that card frames are current.
    void layOutStack();
    // Where the card's top is in the sheet, counted from the sheet's top.
    double documentTop(const NoteCard *card) const;
    void removeCardFromSheet(NoteCard *card);
    void placeCard(NoteCard *card);
    void afterRemoving();
    void onDragBegan(NoteCard *card);
    void onDragMoved(NoteCard *card, double dy);
    void onDragEnded(NoteCard *card);
    // Moves the dragged card to the place of the pointer in the sheet, which scrolling moves
    // as much as the pointer does.
    void followDrag();
    void updateAutoScroll();
    void autoScroll();
    void sheetScrolled();
    // Cards move under a pointer at rest (a bookmark, a drop, a scroll) without enter and
    // leave events; the pointer's position says which card it has left.
    void refreshHover();
    void collapseToggled(NoteCard *card);
    void refreshAgeLabel(NoteCard *card, const NoteRef &ref, const QDateTime &now, const QTimeZone &zone);
    // The modification date of a note's file. Opening the panel asks for every note's
    // date several times over; one listing of the folder answers them all until control
    // returns to the event loop or this program writes or removes a note.
    std::optional<QDateTime> fileDate(const QString &id);
    void rememberFileDates(const QList<NoteFile> &files);

    NoteStore *m_store;
    QPointer<NoteSaver> m_saver;
    QPointer<PanelChrome> m_chrome;
    Clock m_now;
    QPointer<FadingClipView> m_notesScroll;
    QPointer<FlippedView> m_sheetView;
    QPointer<QVBoxLayout> m_notesStack;
    NoteIndex m_noteIndex;
    bool m_indexWriteFailed = false;
    ListStyle m_style;
    QList<NoteCard *> m_cards;
    QHash<QString, QString> m_sectionOf;
    std::optional<QString> m_focusedID;
    // A card being dragged to a new place.
    struct Drag {
        QPointer<NoteCard> card;
        // The card's middle in the sheet and its position when the drag began.
        double originCenterY = 0;
        qsizetype originIndex = 0;
        int scrolledAtStart = 0;
        // Where the pointer took hold, in the sheet's viewport.
        double pointerAtStart = 0;
        // How far the pointer has moved since, down the screen.
        double distance = 0;
    };
    std::optional<Drag> m_drag;
    QTimer m_autoScrollTimer;
    QHash<QString, std::pair<std::optional<QDateTime>, QString>> m_hiddenTitleCache;
    QSet<QString> m_pendingRehideAfterCancel;
    QTimer m_materializeTimer;
    QTimer m_heightChangeTimer;
    std::optional<QHash<QString, QDateTime>> m_fileDates;
    // Age labels of days before today, by bucket and local day, for the current day.
    QHash<std::pair<int, QDate>, QString> m_ageLabels;
    QDate m_ageLabelsDay;

    void applySearchPresentation(NoteCard *card) const;
    SearchPresentation m_searchPresentation;
};

} // namespace varnel
