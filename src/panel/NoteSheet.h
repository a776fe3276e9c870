#pragma once

#include "model/ListStyle.h"
#include "model/NoteIndex.h"
#include "model/SearchHit.h"
#include "panel/NoteState.h"
#include "panel/SearchPresentation.h"
#include "views/NoteCard.h"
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
#include <vector>

class QTimeZone;

namespace varnel {

class FadingClipView;
class FlippedView;
class NoteSaver;
class NoteStore;
struct NoteFile;

// All notes as cards on one scrolling sheet: bookmarked first, then the others, in the
// index's order. Owns the in-memory index, the notes' texts and the cards; knows which card
// has the focus, moves, hides, restores, collapses, creates and deletes notes, and picks up
// what other programs changed in the folder.
//
// Its cost follows what is on screen: cards are placed by arithmetic from their heights
// (measured, or estimated from the text), and only the notes in and near the visible part
// have a card at all. Anything shown per note (the age label, how a search marks it) lives
// here and is given to a card when it is made.
class NoteSheet : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The store and the saver must outlive the sheet; the cards go into the chrome's sheet view.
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

    // The card of the focused note, else of the first note; made when it does not exist.
    NoteCard *focusedCard();
    // The card of a note on the sheet, made (without its editor) when it does not exist;
    // none for a note not on the sheet. Cards far from the visible part go again later.
    NoteCard *card(const QString &id);
    // The card of a note when it exists now.
    NoteCard *existingCard(const QString &id) const;
    // The cards that exist now, in sheet order: those in and near the visible part, the
    // focused one and any asked for since. The other notes have none.
    QList<NoteCard *> cards() const;
    // Every note on the sheet, with or without a card.
    qsizetype noteCount() const { return m_entries.size(); }
    // The notes' texts in sheet order, as their cards or files hold them.
    QStringList noteTexts() const;
    // Every occurrence of the query in the notes' texts, the hits' tabs being positions on
    // the sheet; the texts are decoded one at a time, never all at once.
    QList<SearchHit> search(const QString &query) const;
    const NoteIndex &noteIndex() const { return m_noteIndex; }
    // The list style the cards were last built in.
    ListStyle style() const { return m_style; }
    bool indexWriteFailed() const { return m_indexWriteFailed; }
    void focusNote(qsizetype at);
    void scrollTo(NoteCard *card);
    // Where the top of the note at a position is in the sheet, and how tall its card is (or
    // would be, estimated, while it has none).
    int noteTop(qsizetype at);
    int noteHeight(qsizetype at);

    // Order.
    NoteCard *neighbour(NoteCard *card, int offset);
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
    // Some note long enough to collapse is not collapsed / some note is collapsed.
    bool canCollapseAny();
    bool canExpandAny() const;
    // Every note long enough to collapse, or every collapsed note, changes at once; the
    // index is written once and the focused note stays in view.
    void setAllCollapsed(bool collapsed);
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
    // One note on the sheet. Its card exists only while it is in or near the visible part
    // (or focused, confirming, dragged, asked for); until then the sheet knows its text and
    // its card's height by arithmetic.
    struct Entry {
        QString id;
        bool pinned = false;
        bool collapsed = false;
        QDateTime created;
        // The text as its file held it, or as its card had it when the card went.
        QByteArray text;
        // The text is ASCII alone: a search can look at its bytes before decoding it.
        bool ascii = false;
        // Its lines' lengths, for estimating the card's height.
        QList<quint16> lines;
        bool loaded = false;
        bool editable = true;
        // The card's height when it last had one, else the estimate; 0 = not known yet.
        int height = 0;
        bool hasHiddenText = false;
    };

    void writeIndexBack();
    // After a card moved to another place on the sheet: rebuilds, scrolls to it and flashes
    // it; nothing when the note is not on the sheet.
    NoteCard *showMovedCard(const QString &id);
    void refreshRules();
    std::optional<qsizetype> positionOf(const QString &id) const;
    void reindex();
    NoteCard *makeCard(qsizetype at);
    // Gives a new card what the sheet shows of its note beyond its text: the bookmark, the
    // rule, the age label. What else is shown per note is kept here by note ID and given to a
    // card here, so a card made late shows the same as one made early.
    void presentCard(NoteCard *card, qsizetype at);
    void dropCard(NoteCard *card);
    void loadContents(qsizetype at);
    void setEntryText(Entry &entry, const QString &text, bool editable);
    QString entryText(const Entry &entry) const;
    QString hiddenTitle(const NoteRef &ref);
    void noteEdited(NoteCard *card);
    void cardHeightChanged();
    // Places the cards by their heights, makes and builds those in and near the visible part,
    // and lets go of cards far from it. The note at the top of the viewport stays where it is
    // on screen when heights above it change.
    void materializeVisibleCards();
    void scheduleMaterialize();
    // Places the cards now, so that their frames and the scroll range are current.
    void layOutStack();
    void placeCards();
    void pruneCards(qsizetype from, qsizetype to);
    void invalidateTops(bool orderChanged = false);
    void ensureTops();
    // The position of the note whose card covers `y` in the sheet.
    qsizetype noteAt(double y);
    int cardWidth() const;
    NoteCard::Estimator estimator() const;
    void setEntryBytes(Entry &entry, QByteArray text);
    // The card's height: its own when it exists, else the one known or estimated.
    int heightOf(qsizetype at) const;
    // Where the card's top is in the sheet, counted from the sheet's top.
    double documentTop(const NoteCard *card);
    // How far the sheet is scrolled: the sheet view shows the part from there down, and a
    // card's place in the view is its top in the sheet less this.
    int scrolled() const;
    void removeNote(const QString &id);
    void swapNotes(qsizetype i, qsizetype j);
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
    void refreshAgeLabel(NoteCard *card, const QDateTime &created, const QDateTime &now,
                         const QTimeZone &zone);
    void refreshAgeLabel(NoteCard *card);
    bool isCollapsedAt(qsizetype at) const;
    bool hasHiddenTextAt(qsizetype at);
    // The modification date of a note's file. Opening the panel asks for every note's
    // date several times over; one listing of the folder answers them all until control
    // returns to the event loop or this program writes or removes a note.
    std::optional<QDateTime> fileDate(const QString &id);
    void rememberFileDates(const QList<NoteFile> &files);
    bool eventFilter(QObject *watched, QEvent *event) override;

    NoteStore *m_store;
    QPointer<NoteSaver> m_saver;
    QPointer<PanelChrome> m_chrome;
    Clock m_now;
    QPointer<FadingClipView> m_notesScroll;
    QPointer<FlippedView> m_sheetView;
    NoteIndex m_noteIndex;
    bool m_indexWriteFailed = false;
    ListStyle m_style;
    // The notes on the sheet, top to bottom, and the position of each ID.
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_positions;
    // The cards that exist, by note ID.
    QHash<QString, NoteCard *> m_cards;
    // The top of each note's card in the sheet, and the sheet's height at the end.
    std::vector<int> m_tops;
    bool m_topsValid = false;
    // The order changed since the cards were last placed: no note keeps its place on screen.
    bool m_orderChanged = true;
    // The first note beginning in the viewport as the cards were last placed or scrolled, and
    // how far above it the viewport begins: when heights above it change, it stays put on
    // screen.
    std::optional<std::pair<QString, int>> m_anchor;
    void rememberAnchor();
    // The card width the heights of notes without a card were estimated at.
    int m_estimatedWidth = -1;
    bool m_placing = false;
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
