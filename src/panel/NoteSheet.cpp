#include "panel/NoteSheet.h"

#include "model/AttachmentImages.h"
#include "model/Attachments.h"
#include "model/NoteError.h"
#include "model/NoteStore.h"
#include "model/Search.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/Announcement.h"
#include "panel/FolderReconciler.h"
#include "panel/NoteSaver.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"

#include <QTextCursor>
#include <algorithm>
#include <utility>

namespace varnel {

NoteSheet::NoteSheet(NoteStore *store, NoteSaver *saver, PanelChrome *chrome, Clock now, QObject *parent)
    : QObject(parent), m_store(store), m_saver(saver), m_chrome(chrome), m_now(std::move(now)),
      m_index(store, &saver->writer()), m_notices(store), m_folder(new FolderReconciler(store, saver, this)),
      m_loader(new NoteTextLoader(this)), m_view(new SheetView(m_notes, chrome, this)),
      m_texts(m_notes, m_view, m_folder), m_presenter(m_notes, m_notices, m_folder, m_view, saver),
      m_collapse(m_notes, m_index, m_view)
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    m_view->setAttachmentsBase(store->directory());
    connect(m_view, &SheetView::cardMade, this, &NoteSheet::presentCard);
    connect(m_view, &SheetView::cardDropped, this, [this](NoteCard *card) { card->disconnect(this); });
    connect(m_view, &SheetView::cardFocused, this, &NoteSheet::statusChanged);
    connect(m_view, &SheetView::contentHeightChanged, this, &NoteSheet::contentHeightChanged);
    connect(m_view, &SheetView::dragBegan, this, &NoteSheet::holdChanged);
    connect(m_view, &SheetView::dragDropped, this, [this] {
        persistVisibleOrder();
        emit holdChanged();
    });
    connect(m_view, &SheetView::dragCancelled, this, &NoteSheet::holdChanged);
    connect(m_loader, &NoteTextLoader::loaded, this,
            [this](const QList<LoadedNote> &notes) { m_texts.adopt(notes); });
    connect(m_loader, &NoteTextLoader::finished, this, [this] {
        m_view->scheduleLayOut();
        emit contentHeightChanged();
        emit textsRead();
    });
    // A save may have kept another version aside.
    connect(saver, &NoteSaver::saved, this, &NoteSheet::refreshConflicts);
    connect(saver, &NoteSaver::deletedElsewhere, this, [this](const QString &id) {
        m_notices.markDeletedElsewhere(id);
        if (NoteCard *c = m_view->existingCard(id))
            c->setNotice(m_notices.notice(id));
    });
}

NoteSheet::~NoteSheet()
{
    // The view shows the note list, which goes before the sheet's children would.
    delete m_view;
}

void NoteSheet::setStore(NoteStore *store)
{
    m_store = store;
    m_index.setStore(store);
    m_notices.setStore(store);
    m_folder->setStore(store);
    m_view->setAttachmentsBase(store->directory());
    m_view->setFocusedID(std::nullopt);
}

void NoteSheet::writeIndexBack()
{
    QPointer<NoteSheet> self(this);
    m_index.write([self] {
        if (self)
            emit self->statusChanged();
    });
    // Changes made elsewhere came in with the write; shown once the change at hand is done.
    if (m_index.takeMergedOnWrite())
        QMetaObject::invokeMethod(this, &NoteSheet::showMergedIndex, Qt::QueuedConnection);
    emit statusChanged();
}

void NoteSheet::syncWithFolder()
{
    if (m_index.takeInOutsideChanges())
        showMergedIndex();
    else
        reconcileWithDisk();
    reloadChangedOnDisk();
}

void NoteSheet::showMergedIndex()
{
    refreshConflicts();
    if (const std::optional<NoteIndex> reconciled = m_folder->reconciled(m_index.index(), typingInto()))
        m_index.replace(*reconciled);
    writeIndexBack();
    const int scrolled = m_view->scrolled();
    rebuildCards(false);
    if (m_view->scrolls()) {
        m_view->layOut();
        m_view->setScrolled(scrolled);
    }
}

// Cards

void NoteSheet::presentCard(NoteCard *card)
{
    connect(card, &NoteCard::edited, this, &NoteSheet::noteEdited);
    connect(card, &NoteCard::dropSessionChanged, this, &NoteSheet::dropTargetChanged);
    QPointer<NoteSaver> saver(m_saver);
    card->storeImage = [saver](const Attachments::Source &source,
                               std::function<bool(std::optional<QString>)> done) {
        if (saver)
            saver->storeImage(source, std::move(done));
        else
            done(std::nullopt);
    };
    connect(card, &NoteCard::hideRequested, this, [this](NoteCard *c) { hideNote(c->id()); });
    connect(card, &NoteCard::deleteRequested, this, [this](NoteCard *c) { deleteNote(c->id()); });
    connect(card, &NoteCard::deleteCancelled, this, [this](NoteCard *c) {
        if (m_confirmation.end(c->id()))
            hideNote(c->id());
        emit holdChanged();
    });
    connect(card, &NoteCard::bookmarkToggleRequested, this, [this](NoteCard *c) { toggleBookmark(c->id()); });
    connect(card, &NoteCard::collapseToggled, this, &NoteSheet::collapseToggled);
    connect(card, &NoteCard::noticeAnswered, this, &NoteSheet::answerNotice);
    m_presenter.present(card, m_now());
}

// Loading

void NoteSheet::reloadNotes(bool preservingScroll)
{
    const int scrolled = m_view->scrolled();
    for (const QString &id : visibleNoteIDs())
        m_saver->flush(id);
    // The folder may be another one now; nothing known of the old one carries over.
    forgetFileDates();
    m_index.load();
    m_notices.refresh();
    writeIndexBack();
    rebuildCards(true);
    if (preservingScroll && m_view->scrolls()) {
        m_view->layOut();
        m_view->setScrolled(scrolled);
    }
}

void NoteSheet::startReading()
{
    forgetFileDates();
    m_index.load();
    m_notices.refresh();
    writeIndexBack();
    rebuildCards(true, true);
}

void NoteSheet::rebuildCards(bool reloadingContents, bool readingInBackground)
{
    // The sheet is laid out anew from the index, which a drag has not written yet.
    cancelDrag();
    for (const QString &id : visibleNoteIDs())
        m_saver->flush(id);

    const ListStyle style = settings().resolvedListStyle();
    m_view->setStyle(style);
    // What is known of each note carries over: its text, and its card unless the style
    // changed (a card that goes hands its text to its note's record).
    const QHash<QString, NoteCard *> cards = m_view->cardsByID();
    for (NoteCard *c : cards) {
        if (c->style() != style)
            m_view->dropCard(c);
    }
    const QStringList before = m_notes.ids();
    m_notes.arrange(m_index.index().visible());
    m_view->invalidate(true);
    // Reading every missing text here drops a background reading; its waiters hear next turn.
    const bool droppedReading = !readingInBackground && m_loader->isLoading();
    if (droppedReading)
        m_loader->cancel();
    QStringList toRead;
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (readingInBackground) {
            m_notes[i].loaded = false;
            toRead << m_notes[i].id;
        } else if (reloadingContents || !m_notes[i].loaded) {
            loadContents(i);
        }
        if (NoteCard *c = m_view->existingCard(m_notes[i].id)) {
            c->setBookmarked(m_notes[i].bookmarked);
            if (c->isCollapsed() != m_notes[i].collapsed)
                c->setCollapsed(m_notes[i].collapsed);
        }
    }
    const QHash<QString, NoteCard *> left = m_view->cardsByID();
    for (NoteCard *c : left) {
        if (!m_notes.contains(c->id()))
            m_view->dropCard(c);
    }
    for (const QString &id : before) {
        // Typing not yet in its file outlives the note's place on the sheet: it is written
        // when the save works.
        if (!m_notes.contains(id) && !m_saver->isDirty(id))
            m_saver->forget(id);
    }

    m_view->refreshRules();
    const std::optional<QString> &focused = m_view->focusedID();
    if (!focused || !m_notes.contains(*focused))
        setFocusedID(m_notes.isEmpty() ? std::nullopt : std::optional(m_notes.first().id));
    refreshSections();
    // The cards near the visible part are made now, so the sheet's height is known at once.
    m_view->layOut();
    emit hiddenNotesChanged();
    emit statusChanged();
    emit contentHeightChanged();
    emit notesArranged();
    m_view->scheduleLayOut();
    if (readingInBackground)
        m_loader->load(m_store->directory(), toRead);
    else if (droppedReading)
        QMetaObject::invokeMethod(this, &NoteSheet::textsRead, Qt::QueuedConnection);
}

// Typing

void NoteSheet::noteEdited(NoteCard *card)
{
    if (!m_saver->noteEdited(card->id(), card->text()))
        return;
    setFocusedID(card->id());
    emit noteTextChanged(card->id(), card->lastEdit());
    emit statusChanged();
}

void NoteSheet::refreshConflicts()
{
    for (const QString &id : m_notices.refresh()) {
        if (NoteCard *c = m_view->existingCard(id))
            c->setNotice(m_notices.notice(id));
    }
}

void NoteSheet::answerNotice(NoteCard *card, int choice)
{
    const QString id = card->id();
    const SheetNotices::Outcome outcome = m_notices.answer(id, choice, card->text(), m_now());
    if (outcome.failed) {
        emit failed(NoteError::couldNotResolveConflict().description, id);
    } else if (outcome.theirs) {
        if (const std::optional<qsizetype> at = m_notes.positionOf(id))
            setNoteText(m_notes[*at], *outcome.theirs, true);
        m_saver->noteEdited(id, *outcome.theirs);
        m_saver->flush(id);
    } else if (outcome.kept) {
        const std::optional<qsizetype> at = m_index.index().position(id);
        m_index.edit().notes.insert(at ? *at + 1 : 0, NoteRef(*outcome.kept, false, m_now()));
        writeIndexBack();
        forgetFileDates();
        rebuildCards(false);
    }
    if (NoteCard *c = m_view->existingCard(id))
        c->setNotice(m_notices.notice(id));
}

void NoteSheet::reconcileWithDisk()
{
    refreshConflicts();
    const std::optional<NoteIndex> reconciled = m_folder->reconciled(m_index.index(), typingInto());
    if (!reconciled)
        return;
    m_index.replace(*reconciled);
    writeIndexBack();
    if (const std::optional<QString> &focused = m_view->focusedID();
        focused && !reconciled->position(*focused))
        setFocusedID(std::nullopt);
    rebuildCards(true);
}

void NoteSheet::reloadChangedOnDisk()
{
    // An image file that was missing may be there now.
    AttachmentImages::shared().retryMissing();
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (m_folder->changedOnDisk(m_notes[i].id)) {
            loadContents(i);
            emit noteTextChanged(m_notes[i].id, std::nullopt);
        }
    }
    m_view->scheduleLayOut();
}

void NoteSheet::applyFonts()
{
    const Settings &s = settings();
    const QFont font = Settings::font(s.fontName, s.fontSize);
    for (NoteCard *card : m_view->cardsByID())
        card->apply(font, s.defaultNoteRows);
    // The notes without a card are estimated again in the new font.
    m_view->forgetHeights();
    m_view->scheduleLayOut();
}

void NoteSheet::pasteIntoFocusedNote()
{
    if (NoteCard *c = focusedCard())
        c->textView()->paste();
}

// The hidden notes

QList<PanelChrome::HiddenNote> NoteSheet::hiddenNotes()
{
    QList<PanelChrome::HiddenNote> notes;
    for (const NoteRef &ref : m_index.index().hidden())
        notes.append({ref.id, m_folder->hiddenTitle(ref)});
    return notes;
}

// Focus and scrolling

std::optional<QString> NoteSheet::typingInto() const
{
    const std::optional<QString> &focused = m_view->focusedID();
    NoteCard *c = focused ? m_view->existingCard(*focused) : nullptr;
    // The panel's focus widget, which has the keyboard whenever the panel is active.
    if (c && c->isMaterialized() && c->window()->focusWidget() == c->textView())
        return focused;
    return std::nullopt;
}

NoteCard *NoteSheet::focusedCard()
{
    if (const std::optional<QString> &focused = m_view->focusedID()) {
        if (NoteCard *c = card(*focused))
            return c;
    }
    return m_notes.isEmpty() ? nullptr : card(m_notes.first().id);
}

void NoteSheet::focusNote(qsizetype at)
{
    if (at < 0 || at >= m_notes.size())
        return;
    NoteCard *c = card(m_notes[at].id);
    setFocusedID(c->id());
    scrollTo(c);
    c->textView()->setFocus(Qt::OtherFocusReason);
    // The card's top is in view, and with it a caret near the top; a caret far below, in a
    // long note, is brought into view instead.
    if (!m_view->isCaretOnScreen())
        m_view->keepCaretInView();
    emit statusChanged();
}

// Order

NoteCard *NoteSheet::neighbour(NoteCard *card, int offset)
{
    const std::optional<qsizetype> i = m_notes.positionOf(card->id());
    if (!i)
        return nullptr;
    const qsizetype j = *i + offset;
    if (j < 0 || j >= m_notes.size() || !m_notes.sameSection(*i, j))
        return nullptr;
    return this->card(m_notes[j].id);
}

void NoteSheet::persistVisibleOrder()
{
    if (m_index.setVisibleOrder(m_notes.ids()))
        writeIndexBack();
}

void NoteSheet::moveFocusedNote(int by)
{
    NoteCard *focused = focusedCard();
    if (!focused)
        return;
    NoteCard *other = neighbour(focused, by);
    if (!other)
        return;
    swapCards(focused, other);
    persistVisibleOrder();
    focusNote(m_notes.positionOf(focused->id()).value_or(0));
    Announcement::post(m_chrome ? m_chrome->window() : nullptr,
                       QStringLiteral("Note moved ") +
                           (by < 0 ? QStringLiteral("up") : QStringLiteral("down")));
}

// Bookmarks, collapsing, hiding

void NoteSheet::toggleBookmark(const QString &id)
{
    NoteIndex &index = m_index.edit();
    index.setPinned(!index.isPinned(id), id);
    writeIndexBack();
    showMovedCard(id);
}

NoteCard *NoteSheet::showMovedCard(const QString &id)
{
    rebuildCards(false);
    m_view->layOut();
    NoteCard *c = card(id);
    if (c) {
        scrollTo(c);
        c->flash();
    }
    return c;
}

void NoteSheet::collapseToggled(NoteCard *card)
{
    m_index.edit().setCollapsed(card->isCollapsed(), card->id());
    if (const std::optional<qsizetype> at = m_notes.positionOf(card->id()))
        m_notes[*at].collapsed = card->isCollapsed();
    writeIndexBack();
    if (!m_view->scrolls())
        return;
    m_view->layOut();
    if (!card->isCollapsed() || m_view->scrolled() > m_view->documentTop(card))
        scrollTo(card);
}

void NoteSheet::toggleCollapsed(const QString &id)
{
    if (NoteCard *c = card(id))
        c->toggleCollapsed();
}

void NoteSheet::setAllCollapsed(bool collapsed)
{
    if (!m_collapse.setAll(collapsed))
        return;
    writeIndexBack();
    m_view->invalidate();
    m_view->layOut();
    emit contentHeightChanged();
    if (NoteCard *focused = focusedCard())
        scrollTo(focused);
}

void NoteSheet::clickNoteText(const QString &id)
{
    NoteCard *c = card(id);
    if (!c)
        return;
    NoteTextView *view = c->textView();
    if (view->onTextClick)
        view->onTextClick();
    view->setFocus(Qt::MouseFocusReason);
    setFocusedID(id);
    emit statusChanged();
}

void NoteSheet::removeNote(const QString &id)
{
    if (!m_notes.contains(id))
        return;
    if (NoteCard *c = m_view->existingCard(id)) {
        // A card hidden or deleted while it is being dragged (by automation) ends the drag.
        if (m_view->isDragging(c))
            cancelDrag();
        m_view->dropCard(c);
    }
    m_notes.remove(id);
    m_view->invalidate(true);
    if (m_view->focusedID() == id)
        setFocusedID(m_notes.isEmpty() ? std::nullopt : std::optional(m_notes.first().id));
}

void NoteSheet::noteLeft()
{
    m_view->refreshRules();
    m_view->layOut();
    emit hiddenNotesChanged();
    emit statusChanged();
    emit contentHeightChanged();
    m_view->scheduleLayOut();
}

void NoteSheet::hideNote(const QString &id)
{
    m_saver->flush(id);
    m_index.edit().setHidden(true, id);
    writeIndexBack();
    removeNote(id);
    noteLeft();
}

void NoteSheet::restoreNote(const QString &id)
{
    m_index.edit().setHidden(false, id);
    writeIndexBack();
    if (showMovedCard(id))
        setFocusedID(id);
}

// Deleting

void NoteSheet::confirmDelete(const QString &id)
{
    emit showRequested();
    if (m_index.isHidden(id)) {
        restoreNote(id);
        m_confirmation.shownFromHidden(id);
    }
    NoteCard *target = card(id);
    if (!target)
        return;
    DeleteConfirmation::stopAllBut(target, cards());
    scrollTo(target);
    target->setConfirming(true);
    m_view->layOut();
    emit holdChanged();
}

void NoteSheet::cancelAllConfirmations()
{
    for (const QString &id : m_confirmation.cancelAll(cards()))
        hideNote(id);
    emit holdChanged();
}

QStringList NoteSheet::confirmingNoteIDs() const
{
    return DeleteConfirmation::asking(cards());
}

bool NoteSheet::isConfirmingDelete() const
{
    const QHash<QString, NoteCard *> &cards = m_view->cardsByID();
    return std::any_of(cards.cbegin(), cards.cend(),
                       [](const NoteCard *c) { return c->isConfirmingDelete(); });
}

void NoteSheet::deleteNote(const QString &id)
{
    if (!m_index.index().position(id))
        return;
    // The typing of a note being deleted is not written: a save of it still waiting for the
    // writer gives way to the delete, and one already under way is done before it.
    m_saver->cancelPending(id);
    forgetFileDates();
    const NoteStore store = *m_store;
    QPointer<NoteSheet> self(this);
    m_saver->writer().enqueue(
        store.url(id).value_or(store.directory() + u'/' + id),
        [store, id]() -> WriteQueue::Answer {
            if (!store.deleteNote(id))
                return NoteError::couldNotDelete();
            return std::optional<QDateTime>();
        },
        [self, id](const WriteQueue::Answer &answer) {
            // The file is still there: the next reconcile brings the note back.
            if (self && !answer)
                emit self->failed(answer.error().description, id);
        });
    m_index.edit().remove(id);
    writeIndexBack();
    m_saver->forget(id);
    m_confirmation.end(id);
    m_folder->forget(id);
    removeNote(id);
    noteLeft();
    emit noteDeleted(id);
}

// Creating

void NoteSheet::newNote()
{
    createNote(QString());
}

void NoteSheet::createNote(const QString &text)
{
    emit showRequested();
    const QDateTime now = m_now();
    const QString id = m_store->newNoteID(now);
    forgetFileDates();
    if (!m_store->save(text, id, std::nullopt)) {
        emit failed(NoteError::couldNotCreate().description, id);
        return;
    }
    m_index.edit().insertNewest(NoteRef(id, false, now));
    writeIndexBack();
    rebuildCards(false);
    setFocusedID(id);
    m_view->layOut();
    if (NoteCard *c = card(id)) {
        scrollTo(c);
        NoteTextView *view = c->textView();
        view->setFocus(Qt::OtherFocusReason);
        QTextCursor caret = view->textCursor();
        caret.setPosition(int(text.size()));
        view->setTextCursor(caret);
    }
    emit noteCreated(id);
}

void NoteSheet::seedFirstNote(const QString &text)
{
    const QDateTime now = m_now();
    const QString id = m_store->newNoteID(now);
    forgetFileDates();
    (void)m_store->save(text, id, std::nullopt);
    NoteIndex index;
    index.insertNewest(NoteRef(id, false, now));
    m_index.replace(index);
    writeIndexBack();
    rebuildCards(false);
    setFocusedID(id);
}

// Read-outs

qsizetype NoteSheet::visibleTab() const
{
    const std::optional<QString> &focused = m_view->focusedID();
    return focused ? m_notes.positionOf(*focused).value_or(0) : 0;
}

QStringList NoteSheet::tabLabels() const
{
    return m_notes.titles(liveText());
}

std::optional<QString> NoteSheet::currentText() const
{
    if (m_notes.isEmpty())
        return std::nullopt;
    const std::optional<QString> &focused = m_view->focusedID();
    const std::optional<qsizetype> at = focused ? m_notes.positionOf(*focused) : std::nullopt;
    return noteText(m_notes[at.value_or(0)]);
}

// Search

void NoteSheet::showSearchResult(const QString &id, std::optional<TextRange> match)
{
    NoteCard *c = card(id);
    if (!c)
        return;
    setFocusedID(id);
    scrollTo(c);
    if (match) {
        // The caret waits at the match for when the keyboard comes back to the note.
        NoteTextView *view = c->textView();
        QTextCursor caret = view->textCursor();
        caret.setPosition(
            int(std::clamp<qsizetype>(match->location, 0, view->document()->characterCount() - 1)));
        view->setTextCursor(caret);
        m_view->bringIntoView(c, match->location);
    }
    emit statusChanged();
}

} // namespace varnel
