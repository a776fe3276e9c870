#pragma once

#include "model/ListStyle.h"
#include "model/NoteIndex.h"
#include "model/Search.h"
#include "model/SearchHit.h"
#include "panel/CardPresenter.h"
#include "panel/DeleteConfirmation.h"
#include "panel/FolderReconciler.h"
#include "panel/NoteList.h"
#include "panel/NoteTextLoader.h"
#include "panel/SearchPresentation.h"
#include "panel/SheetCollapse.h"
#include "panel/SheetIndex.h"
#include "panel/SheetNotices.h"
#include "panel/SheetTexts.h"
#include "panel/SheetView.h"
#include "views/NoteCard.h"
#include "views/PanelChrome.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace varnel {

class NoteSaver;
class NoteStore;

// All notes as cards on one scrolling sheet: bookmarked first, then the others, in the
// index's order. What a user does to notes starts here: it moves, hides, restores,
// collapses, bookmarks, creates and deletes notes, keeping its parts in step:
// - the note list (NoteList): one record per note on the sheet, its text and flags;
// - the index (SheetIndex): notes.json as the sheet knows it, and the one place that
//   writes it;
// - the folder (FolderReconciler): what other programs changed, the files' dates and texts;
// - the view (SheetView): the cards near the visible part, placed by the sheet's geometry,
//   the focus and the reorder drag.
// Anything shown per note beyond its text (the age label, how a search marks it) lives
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
    void rebuildCards(bool reloadingContents, bool readingInBackground = false);
    // Loading at start: the index now, the texts on the reading thread, which hands them in
    // batches; `textsRead` says they are all in. A rebuild that reads texts itself meanwhile
    // drops the reading.
    void startReading();
    bool isReadingTexts() const { return m_loader->isLoading(); }
    // Other programs' changes are picked up whenever the panel opens; there is no watcher.
    void reconcileWithDisk();
    void reloadChangedOnDisk();
    // Takes in what changed in the folder while the panel is in use: the index merged with
    // the file's, new and removed notes, files changed outside, conflict copies.
    void syncWithFolder();
    // The conflict copies beside the notes, listed again; the cards of the notes whose copies
    // changed say so.
    void refreshConflicts();
    // Age labels, for the time the panel opens.
    void refreshSections() { m_presenter.refreshAgeLabels(m_now()); }
    void applyFonts();

    // The card of the focused note, else of the first note; made when it does not exist.
    NoteCard *focusedCard();
    // The card of a note on the sheet, made (without its editor) when it does not exist;
    // none for a note not on the sheet. Cards far from the visible part go again later.
    NoteCard *card(const QString &id) { return m_view->card(id); }
    // The card of a note when it exists now.
    NoteCard *existingCard(const QString &id) const { return m_view->existingCard(id); }
    // The cards that exist now, in sheet order: those in and near the visible part, the
    // focused one and any asked for since. The other notes have none.
    QList<NoteCard *> cards() const { return m_view->cards(); }
    // Every note on the sheet, with or without a card.
    qsizetype noteCount() const { return m_notes.size(); }
    // The notes' texts in sheet order, as their cards or files hold them.
    QStringList noteTexts() const { return m_notes.texts(liveText()); }
    // How many matches of a prepared query the note at a position holds, in its live text
    // while it has a card, else in its stored bytes (not decoded).
    qsizetype countMatches(const Search::Pattern &pattern, qsizetype at) const
    {
        return m_notes.countMatches(pattern, at, liveText());
    }
    // The matches in one note's text; none for a note not on the sheet.
    QList<TextRange> matchesIn(const Search::Pattern &pattern, const QString &id) const
    {
        return m_notes.matchesIn(pattern, id, liveText());
    }
    const NoteIndex &noteIndex() const { return m_index.index(); }
    // The list style the cards were last built in.
    ListStyle style() const { return m_view->style(); }
    bool indexWriteFailed() const { return m_index.writeFailed(); }
    void focusNote(qsizetype at);
    void scrollTo(NoteCard *card) { m_view->scrollTo(card); }
    // Where the top of the note at a position is in the sheet, and how tall its card is (or
    // would be, estimated, while it has none).
    int noteTop(qsizetype at) { return m_view->noteTop(at); }
    int noteHeight(qsizetype at) { return m_view->noteHeight(at); }

    // Order.
    NoteCard *neighbour(NoteCard *card, int offset);
    void swapCards(NoteCard *a, NoteCard *b) { m_view->swapCards(a, b); }
    void persistVisibleOrder();
    void moveFocusedNote(int by);
    bool isDraggingNote() const { return m_view->isDragging(); }
    // Ends a drag of a card without a drop: the card goes back to where it was taken from and
    // nothing is written.
    void cancelDrag() { m_view->cancelDrag(); }

    // Bookmarks, collapsing, hiding, deleting, creating.
    void toggleBookmark(const QString &id);
    void hideNote(const QString &id);
    void restoreNote(const QString &id);
    void confirmDelete(const QString &id);
    void cancelAllConfirmations();
    bool isConfirmingDelete() const;
    void deleteNote(const QString &id);
    void toggleCollapsed(const QString &id);
    // Some note long enough to collapse is not collapsed / some note is collapsed.
    bool canCollapseAny() { return m_collapse.canCollapseAny(); }
    bool canExpandAny() const { return m_collapse.canExpandAny(); }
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
    QSet<QString> imagesInCards() const { return m_notes.images(liveText()); }
    // Position of the focused note; 0 when no note has the focus.
    qsizetype visibleTab() const;
    QStringList visibleNoteIDs() const { return m_notes.ids(); }
    QStringList hiddenNoteIDs() const { return m_index.hiddenIDs(); }
    QList<int> cardHeights() const { return m_view->cardHeights(); }
    // Each note's title, "New note" for an empty one.
    QStringList tabLabels() const;
    QStringList collapsedNoteIDs() const { return m_view->collapsedNoteIDs(); }
    QStringList clippedNoteIDs() const { return m_view->clippedNoteIDs(); }
    // The focused editor's caret lies wholly inside the sheet's viewport.
    bool isCaretOnScreen() const { return m_view->isCaretOnScreen(); }
    QStringList confirmingNoteIDs() const;
    // "ID: notice" for every note on the sheet whose card says something about its file.
    QStringList notices() const
    {
        QStringList said;
        for (const QString &id : m_notes.ids()) {
            if (const CardNotice notice = m_notices.notice(id); !notice.isNone())
                said << id + QStringLiteral(": ") + notice.text;
        }
        return said;
    }
    std::optional<QString> currentText() const;

    // The modification dates known from the last listing of the folder are out of date.
    void forgetFileDates() { m_folder->forgetFileDates(); }

    // Search: the sheet hands the search its notes' texts and shows what it found. The
    // presentation stays in force for cards made later, until the next one replaces it.
    void setSearchPresentation(const SearchPresentation &presentation)
    {
        m_presenter.setSearchPresentation(presentation);
    }
    const SearchPresentation &searchPresentation() const { return m_presenter.searchPresentation(); }
    // The note holding the current match becomes the focused note, its caret goes to the
    // match and the match scrolls into view; the keyboard stays where it is (in the field).
    void showSearchResult(const QString &id, std::optional<TextRange> match = std::nullopt);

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
    // The user changed a note's text (the edit says where), or another program did and it
    // was read again (no edit).
    void noteTextChanged(const QString &id, std::optional<TextEdit> edit);
    // The sheet was laid out anew from the index: notes may have come, gone or moved.
    void notesArranged();
    // A note was made in the sheet (it is on the sheet by now).
    void noteCreated(const QString &id);
    // The texts read at start are all in.
    void textsRead();
    // A drag over a note began (true) or ended (false).
    void dropTargetChanged(bool targeted);
    // A confirmation or a drag of a note began or ended.
    void holdChanged();

private:
    void writeIndexBack();
    // The index took in changes made elsewhere: reconciled with the files and shown.
    void showMergedIndex();
    // After a card moved to another place on the sheet: rebuilds, scrolls to it and flashes
    // it; nothing when the note is not on the sheet.
    NoteCard *showMovedCard(const QString &id);
    // Connects a new card to what it asks of the sheet and gives it what the sheet shows of
    // its note beyond its text: the bookmark, the age label, how a search marks it. What is
    // shown per note is kept here by note ID, so a card made late shows the same as one made
    // early.
    void presentCard(NoteCard *card);
    // The note whose editor has the panel's keyboard: its card stays through any change
    // from the folder, as the next keystroke goes to it.
    std::optional<QString> typingInto() const;
    void loadContents(qsizetype at) { m_texts.load(at); }
    void setNoteText(NoteRecord &record, const QString &text, bool editable)
    {
        m_texts.setText(record, text, editable);
    }
    QString noteText(const NoteRecord &record) const { return m_texts.text(record); }
    void noteEdited(NoteCard *card);
    void answerNotice(NoteCard *card, int choice);
    void removeNote(const QString &id);
    // The sheet lost a note: the panel's height, the hidden notes' menu and the status follow.
    void noteLeft();
    void collapseToggled(NoteCard *card);
    void setFocusedID(const std::optional<QString> &id) { m_view->setFocusedID(id); }
    LiveText liveText() const { return m_texts.live(); }

    NoteStore *m_store;
    QPointer<NoteSaver> m_saver;
    QPointer<PanelChrome> m_chrome;
    Clock m_now;
    NoteList m_notes;
    SheetIndex m_index;
    SheetNotices m_notices;
    FolderReconciler *m_folder;
    NoteTextLoader *m_loader;
    SheetView *m_view;
    SheetTexts m_texts;
    CardPresenter m_presenter;
    SheetCollapse m_collapse;
    DeleteConfirmation m_confirmation;
};

} // namespace varnel
