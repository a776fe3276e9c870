/*
 * Keeps the cards on the sheet in step with an index of notes and the files in their folder. The
 * index holds order, pinning, collapsing and hiding; rebuildCards derives the cards from it.
 * Actions usually change the index, write it back, adjust or rebuild the cards, lay out the stack
 * and then scroll, because scrolling depends on card heights. Typing lives in a card until it is
 * saved, so it is flushed before cards are replaced. initSheet must run first, since it creates
 * the store the other methods use. Two zero-interval timers gather repeated requests for layout
 * and editors into one pass.
 */
#include "model/AgeBucket.h"
#include "model/NoteError.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "panel/Announcement.h"
#include "panel/AttachmentQueue.h"
#include "panel/PanelController.h"
#include "views/FadingClipView.h"
#include "views/FlippedView.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"
#include "views/PointerPopUpButton.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

namespace varnel {

namespace {

// neighbour compares these names to keep a move inside its own section.
const QString pinnedSection = QStringLiteral("PINNED");
const QString notesSection = QStringLiteral("NOTES");

// The IDs of the cards that `keep` accepts, in sheet order.
template <typename Keep> QStringList idsOf(const QList<NoteCard *> &cards, Keep keep)
{
    QStringList ids;
    for (const NoteCard *c : cards) {
        if (keep(c))
            ids << c->id();
    }
    return ids;
}
// The gap left above a card that is scrolled to: a card at 300 puts the scroll bar at 292, while
// one at 5 puts it at 0.
constexpr int scrollInset = 8;

// Takes the card off the screen at once. The caller must also take it out of m_cards, or the list
// would keep a pointer to a deleted card.
void dropCard(NoteCard *card)
{
    // The card may be the sender of the callback that dropped it, so it goes later.
    card->hide();
    card->deleteLater();
}

} // namespace

void PanelController::initSheet()
{
    m_store = std::make_unique<NoteStore>(settings().resolvedNotesDirectory());
    m_attachmentQueue = std::make_unique<AttachmentQueue>();
    // Starting a running timer restarts it, so any number of requests within one turn of the event
    // loop end in a single run.
    m_materializeTimer.setSingleShot(true);
    m_materializeTimer.setInterval(0);
    connect(&m_materializeTimer, &QTimer::timeout, this, &PanelController::materializeVisibleCards);
    m_heightChangeTimer.setSingleShot(true);
    m_heightChangeTimer.setInterval(0);
    connect(&m_heightChangeTimer, &QTimer::timeout, this, [this] {
        // Layout comes first, so that the later steps work with the new heights and scroll range.
        layOutStack();
        retargetHeight();
        materializeVisibleCards();
    });
}

// Index and sheet bookkeeping

void PanelController::writeIndexBack()
{
    // A failed write is only noted: the index in memory keeps the change, the status line reports
    // the failure, and the next write that succeeds clears the flag.
    m_indexWriteFailed = !m_store->saveIndex(m_noteIndex);
    refreshStatusBar();
}

void PanelController::refreshRules()
{
    // Each card but the last has a rule. With three cards, 0 and 1 show one and 2 does not, so
    // this has to run again whenever cards are added, removed or swapped.
    const qsizetype count = m_cards.size();
    for (qsizetype i = 0; i < count; ++i)
        m_cards[i]->setShowsRule(i < count - 1);
}

void PanelController::layOutStack()
{
    if (!m_notesStack)
        return;
    m_notesStack->activate();
    // The scroll area sizes the sheet when it handles the sheet's layout request; doing that
    // now makes the scroll range follow the cards at once.
    if (m_notesScroll)
        QCoreApplication::sendPostedEvents(m_notesScroll->viewport(), QEvent::LayoutRequest);
    if (m_sheetView)
        QCoreApplication::sendPostedEvents(m_sheetView, QEvent::LayoutRequest);
    // Resizing the sheet may have invalidated the stack again. activate does nothing when the
    // layout is still valid, so the second call is cheap.
    m_notesStack->activate();
}

double PanelController::documentTop(const NoteCard *card) const
{
    // The stack has no spacing, so a card's top is the sum of the heights above it. This is
    // right before the layout has run, and while the panel is hidden.
    double top = m_notesStack ? m_notesStack->contentsMargins().top() : 0;
    // With a top margin of 0 and cards of 40 and 60 above it, the third card's top is 100. A card
    // missing from the list gets the sum of all heights.
    for (const NoteCard *other : m_cards) {
        if (other == card)
            break;
        top += other->height();
    }
    return top;
}

void PanelController::placeCard(NoteCard *card)
{
    if (m_notesStack && m_sheetView) {
        // The card must already be in m_cards, because its index there is its place in the stack.
        // Changing a widget's parent hides it, hence the show at the end.
        if (card->parentWidget() != m_sheetView)
            card->setParent(m_sheetView);
        // Cards come first in the stack, before anything the chrome keeps below them.
        m_notesStack->insertWidget(int(m_cards.indexOf(card)), card);
        card->show();
    } else if (card->parentWidget() != m_panel) {
        // Until the sheet exists the panel owns the card and keeps it out of sight. A later
        // rebuild moves it into the stack.
        card->setParent(m_panel);
        card->hide();
    }
}

void PanelController::removeCardFromSheet(NoteCard *card)
{
    if (m_notesStack)
        m_notesStack->removeWidget(card);
    // The card leaves the list before the focus is chosen, so the first card below cannot be the
    // one being removed.
    m_cards.removeAll(card);
    m_sectionOf.remove(card->id());
    if (m_focusedID == card->id()) {
        if (m_cards.isEmpty())
            m_focusedID.reset();
        else
            m_focusedID = m_cards.first()->id();
    }
    dropCard(card);
}

// Loading

void PanelController::reloadNotes(bool preservingScroll)
{
    // Read before the rebuild, which can change the scroll range and with it the value.
    const int scrolled = m_notesScroll ? m_notesScroll->verticalScrollBar()->value() : 0;
    for (const QString &id : visibleNoteIDs())
        flushSave(id);
    // The folder may be another one now; nothing known of the old one carries over.
    forgetFileDates();
    m_noteIndex = m_store->loadIndex();
    // Writing at once also sets the failure flag for the folder now in use, instead of leaving the
    // last folder's result in the status line.
    writeIndexBack();
    rebuildCards(true);
    if (preservingScroll && m_notesScroll) {
        // A scroll bar limits a value to its range, so the range has to match the new cards before
        // the old position is set.
        layOutStack();
        m_notesScroll->verticalScrollBar()->setValue(scrolled);
    }
}

void PanelController::rebuildCards(bool reloadingContents)
{
    wireSheetScrolling();
    // This has to precede the sorting below, since a flush takes the text from a card that is
    // still in m_cards.
    for (const QString &id : visibleNoteIDs())
        flushSave(id);

    const ListStyle style = settings().resolvedListStyle();
    // Cards are kept by ID so that editors survive a rebuild. One of another style, or a second
    // card with the same ID, is dropped.
    QHash<QString, NoteCard *> reusable;
    for (NoteCard *card : std::as_const(m_cards)) {
        if (m_notesStack)
            m_notesStack->removeWidget(card);
        if (card->style() == style && !reusable.contains(card->id()))
            reusable.insert(card->id(), card);
        else
            dropCard(card);
    }
    m_cards.clear();
    m_sectionOf.clear();
    // One time and one zone serve the whole pass, so that midnight passing during the loop cannot
    // label cards by two different days.
    const QDateTime now = m_now();
    const QTimeZone zone = QTimeZone::systemTimeZone();

    QList<NoteRef> ordered;
    const QList<NoteRef> visible = m_noteIndex.visible();
    // Two passes put pinned notes first while keeping index order within each group: A, B pinned,
    // C, D pinned becomes B, D, A, C.
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return ref.pinned; });
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return !ref.pinned; });

    for (const NoteRef &ref : std::as_const(ordered)) {
        // take removes the card from the pool, so whatever remains there after the loop belongs to
        // notes no longer on the sheet.
        NoteCard *card = reusable.take(ref.id);
        if (card) {
            if (reloadingContents)
                loadContents(card);
        } else {
            card = makeCard(ref);
        }
        m_sectionOf.insert(ref.id, ref.pinned ? pinnedSection : notesSection);
        // Appended before placing, because placeCard looks up the card's index in this list.
        m_cards.append(card);
        placeCard(card);
        card->setPinnedNote(ref.pinned);
        refreshAgeLabel(card, ref, now, zone);
    }
    for (NoteCard *card : std::as_const(reusable)) {
        m_noteState.remove(card->id());
        dropCard(card);
    }

    refreshRules();
    // The focus stays where it was if that note still has a card; otherwise it goes to the first
    // card, or to none on an empty sheet.
    if (!m_focusedID || !card(*m_focusedID)) {
        if (m_cards.isEmpty())
            m_focusedID.reset();
        else
            m_focusedID = m_cards.first()->id();
    }
    refreshHiddenMenu();
    refreshStatusBar();
    retargetHeight();
    scheduleMaterialize();
}

NoteCard *PanelController::makeCard(const NoteRef &ref)
{
    const Settings &s = settings();
    // Before the sheet is built the panel is the parent, so the card has an owner from the start.
    QWidget *parent = m_sheetView ? static_cast<QWidget *>(m_sheetView) : m_panel;
    auto *card = new NoteCard(ref.id, s.resolvedListStyle(), s.font(), s.defaultNoteRows, parent);
    card->setCollapsed(ref.collapsed);
    card->setAttachmentsBase(m_store->directory());

    connect(card, &NoteCard::edited, this, &PanelController::noteEdited);
    connect(card, &NoteCard::dropSessionChanged, this, &PanelController::setDropTargeted);
    QPointer<PanelController> self(this);
    // The card may call this after the controller has gone, hence the guarded pointer. Even then
    // done is answered, so the card is not left waiting for its image.
    card->storeImage = [self](const Attachments::Source &source,
                              std::function<void(std::optional<QString>)> done) {
        if (self)
            self->storeImage(source, std::move(done));
        else
            done(std::nullopt);
    };
    connect(card, &NoteCard::hideRequested, this, [this](NoteCard *c) { hideNote(c->id()); });
    connect(card, &NoteCard::deleteRequested, this, [this](NoteCard *c) { deleteNote(c->id()); });
    // A hidden note is restored just to show its confirmation. Its ID is in the set only in that
    // case, so cancelling hides that note again and leaves others on the sheet.
    connect(card, &NoteCard::deleteCancelled, this, [this](NoteCard *c) {
        if (m_pendingRehideAfterCancel.remove(c->id()))
            hideNote(c->id());
    });
    connect(card, &NoteCard::focused, this, [this](NoteCard *c) {
        m_focusedID = c->id();
        refreshStatusBar();
    });
    // Many cards can change height in one turn (a font change, the first showing of the
    // sheet), so their layout and the panel's height follow once, on the next turn.
    connect(card, &NoteCard::heightChanged, this, [this] { m_heightChangeTimer.start(); });
    connect(card, &NoteCard::pinToggleRequested, this, [this](NoteCard *c) { togglePinNote(c->id()); });
    connect(card, &NoteCard::collapseToggled, this, &PanelController::collapseToggled);
    connect(card, &NoteCard::dragBegan, this, &PanelController::onDragBegan);
    connect(card, &NoteCard::dragMoved, this, &PanelController::onDragMoved);
    connect(card, &NoteCard::dragEnded, this, &PanelController::onDragEnded);

    // Loading also creates the note's state entry, without which noteEdited and commit ignore the
    // note.
    loadContents(card);
    return card;
}

void PanelController::loadContents(NoteCard *card)
{
    const QString &id = card->id();
    const Load load = m_store->load(id);
    NoteState state;
    if (load.isLoaded()) {
        // This date is handed to the store with the next save, and reloadChangedOnDisk compares it
        // with the file's date to find changes made elsewhere.
        state.lastModified = load.modified();
        card->setText(*load.text(), true);
    } else if (const std::optional<Error> error = load.error()) {
        // noteEdited and commit both stop at this flag, which keeps the warning text below from
        // being written over the unreadable file.
        state.canWrite = false;
        card->setText(QStringLiteral("\u26A0\uFE0F Could not read ") + id + QStringLiteral(".md\n\n") +
                          error->description +
                          QStringLiteral("\n\nThis note is read-only so the file is not overwritten. It will "
                                         "reload once the file is readable again."),
                      false);
    } else {
        card->setText(QString(), true);
    }
    // The file's text replaces whatever was waiting to be written.
    if (QTimer *pending = m_saveWorkItems.take(id))
        pending->deleteLater();
    // The entry is replaced as a whole, so a read-only mark left by a failed read disappears with
    // the first load that succeeds.
    m_noteState.insert(id, state);
}

// Age labels and the hidden notes

void PanelController::rememberFileDates(const QList<NoteFile> &files)
{
    QHash<QString, QDateTime> dates;
    dates.reserve(files.size());
    for (const NoteFile &file : files)
        dates.insert(file.id, file.modified);
    m_fileDates = std::move(dates);
    QPointer<PanelController> self(this);
    // The dates hold for the current turn only. Other programs may change files after that, so a
    // queued call discards them; saving, creating and deleting discard them sooner.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->forgetFileDates();
        },
        Qt::QueuedConnection);
}

std::optional<QDateTime> PanelController::fileDate(const QString &id)
{
    // The first question in a turn lists the folder and later ones are lookups, so labelling a
    // thousand plain notes costs one listing instead of a thousand queries.
    if (!m_fileDates)
        rememberFileDates(m_store->discoverNotes());
    const auto found = m_fileDates->constFind(id);
    if (found != m_fileDates->constEnd())
        return *found;
    // Not a plain note file of the folder: ask the store, which knows every kind of ID.
    return m_store->modificationDate(id);
}

void PanelController::refreshAgeLabel(NoteCard *card, const NoteRef &ref, const QDateTime &now,
                                      const QTimeZone &zone)
{
    // A note whose file has no date falls back to the creation time in the index.
    const QDateTime date = fileDate(ref.id).value_or(ref.created);
    const AgeBucket::Value bucket = AgeBucket::bucket(date, now, zone);
    if (bucket == AgeBucket::today) {
        card->setAge(AgeBucket::label(date, now, zone));
        return;
    }
    // Labels of earlier days name only the day, so a thousand notes need a few labels.
    const QDate today = now.toTimeZone(zone).date();
    // The same date earns a different label once the day changes, so the whole cache goes at that
    // point.
    if (today != m_ageLabelsDay) {
        m_ageLabels.clear();
        m_ageLabelsDay = today;
    }
    // Bucket and local day make the key: two notes changed at 09:00 and 17:00 on the same past day
    // share one label.
    const std::pair<int, QDate> key(int(bucket), date.toTimeZone(zone).date());
    auto found = m_ageLabels.find(key);
    if (found == m_ageLabels.end())
        found = m_ageLabels.insert(key, AgeBucket::label(date, now, zone));
    card->setAge(*found);
}

void PanelController::refreshSections()
{
    const QDateTime now = m_now();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The pointers lead into the index's own list, which must not change while they are in use;
    // the loop below only sets labels. For a repeated ID the first entry counts.
    QHash<QString, const NoteRef *> byID;
    for (const NoteRef &ref : std::as_const(m_noteIndex.notes)) {
        if (!byID.contains(ref.id))
            byID.insert(ref.id, &ref);
    }
    for (NoteCard *card : std::as_const(m_cards)) {
        if (const NoteRef *ref = byID.value(card->id()))
            refreshAgeLabel(card, *ref, now, zone);
    }
}

void PanelController::refreshHiddenMenu()
{
    const QList<NoteRef> hidden = m_noteIndex.hidden();
    if (!m_hiddenButton)
        return;
    QMenu *menu = m_hiddenButton->itemMenu();
    // clear deletes the actions the menu owns, and their connections go with them, so refilling
    // does not pile up handlers.
    menu->clear();
    if (hidden.isEmpty()) {
        m_hiddenButton->hide();
        return;
    }
    // A pull-down button shows its first item as its title, so the count is the title.
    m_hiddenButton->setText(QString::number(hidden.size()) + QStringLiteral(" hidden \u25BE"));
    for (const NoteRef &ref : hidden) {
        const QString title = hiddenTitle(ref);
        QAction *restore = menu->addAction(QStringLiteral("Restore \"") + title + QLatin1Char('"'));
        // The ID travels with the action and not its position, so an entry acts on the right note
        // whatever the order of the list.
        restore->setData(ref.id);
        connect(restore, &QAction::triggered, this, [this, restore] {
            if (restore->data().typeId() == QMetaType::QString)
                restoreNote(restore->data().toString());
        });
        QAction *remove =
            menu->addAction(QStringLiteral("    Delete \"") + title + QStringLiteral("\"\u2026"));
        remove->setData(ref.id);
        connect(remove, &QAction::triggered, this, [this, remove] {
            if (remove->data().typeId() == QMetaType::QString)
                confirmDelete(remove->data().toString());
        });
    }
    m_hiddenButton->show();
}

QString PanelController::hiddenTitle(const NoteRef &ref)
{
    // The file date stamps the cached title. While it is unchanged the file is not read again, so
    // refreshing the menu costs little with many hidden notes.
    const std::optional<QDateTime> date = fileDate(ref.id);
    const auto cached = m_hiddenTitleCache.constFind(ref.id);
    if (cached != m_hiddenTitleCache.constEnd() && cached->first == date)
        return cached->second;
    const Load load = m_store->load(ref.id);
    // An unreadable or missing file is listed under its ID, so it can still be restored or
    // deleted.
    const QString title = load.isLoaded() ? NoteStore::titleFrom(*load.text(), ref.id) : ref.id;
    m_hiddenTitleCache.insert(ref.id, {date, title});
    return title;
}

// Focus and scrolling

NoteCard *PanelController::card(const QString &id) const
{
    // Hidden notes have no card, so callers must expect null even for an ID that is in the index.
    for (NoteCard *c : m_cards) {
        if (c->id() == id)
            return c;
    }
    return nullptr;
}

NoteCard *PanelController::focusedCard() const
{
    // A focus that names no card falls back to the first one, so the result is null only when the
    // sheet is empty.
    if (m_focusedID) {
        if (NoteCard *c = card(*m_focusedID))
            return c;
    }
    return m_cards.isEmpty() ? nullptr : m_cards.first();
}

QWidget *PanelController::focusedCardTextView() const
{
    NoteCard *c = focusedCard();
    return c ? c->textView() : nullptr;
}

void PanelController::focusNote(qsizetype at)
{
    // An index of -1, which indexOf gives for a card not found, ends here too.
    if (at < 0 || at >= m_cards.size())
        return;
    NoteCard *c = m_cards[at];
    m_focusedID = c->id();
    scrollTo(c);
    c->textView()->setFocus(Qt::OtherFocusReason);
    refreshStatusBar();
}

void PanelController::scrollTo(NoteCard *card)
{
    // Done before the layout, so that any change of height the editor brings is included in the
    // position.
    card->materialize();
    if (!m_notesScroll)
        return;
    layOutStack();
    const double top = documentTop(card);
    m_notesScroll->verticalScrollBar()->setValue(int(std::max(top - scrollInset, 0.0)));
    // Asked for explicitly, because a scroll bar that already has the right value sends no signal.
    scheduleMaterialize();
}

// Cards are cheap until they hold an editor; only those on screen and a screenful above and
// below get one, so a thousand notes do not mean a thousand editors.
void PanelController::materializeVisibleCards()
{
    if (m_cards.isEmpty())
        return;
    double scrolled = 0;
    double viewport = m_panel->height();
    if (m_notesScroll) {
        scrolled = m_notesScroll->verticalScrollBar()->value();
        viewport = m_notesScroll->viewport()->height();
    }
    // With a viewport of 600 scrolled to 1000 the range runs from 400 to 2200: the screen itself
    // plus 600 on either side.
    const double from = scrolled - viewport;
    const double to = scrolled + 2 * viewport;
    double top = m_notesStack ? m_notesStack->contentsMargins().top() : 0;
    for (NoteCard *c : std::as_const(m_cards)) {
        // Tops only grow down the list, so no later card can be in range.
        if (top > to)
            break;
        if (top + c->height() >= from)
            c->materialize();
        // The height is read again after the card may have received its editor, so the next top
        // uses the current value.
        top += c->height();
    }
}

void PanelController::scheduleMaterialize()
{
    m_materializeTimer.start();
}

void PanelController::wireSheetScrolling()
{
    // Every rebuild calls this. The flag prevents double connections, and it stays unset while
    // there is no scroll area, so a later rebuild can still connect.
    if (m_sheetScrollingWired || !m_notesScroll)
        return;
    m_sheetScrollingWired = true;
    QScrollBar *bar = m_notesScroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PanelController::scheduleMaterialize);
    // The range changes with the viewport's height as well as with the sheet's.
    connect(bar, &QScrollBar::rangeChanged, this, &PanelController::scheduleMaterialize);
}

// Order

NoteCard *PanelController::neighbour(NoteCard *card, int offset) const
{
    const qsizetype i = m_cards.indexOf(card);
    if (i < 0)
        return nullptr;
    const qsizetype j = i + offset;
    if (j < 0 || j >= m_cards.size())
        return nullptr;
    NoteCard *other = m_cards[j];
    const auto s1 = m_sectionOf.constFind(card->id());
    const auto s2 = m_sectionOf.constFind(other->id());
    const bool has1 = s1 != m_sectionOf.constEnd();
    const bool has2 = s2 != m_sectionOf.constEnd();
    // Cards of different sections are not neighbours. With A and B pinned and C not, the card
    // after B is C, yet the answer is null, so neither keys nor dragging can carry a note across.
    if (has1 != has2)
        return nullptr;
    if (has1 && *s1 != *s2)
        return nullptr;
    return other;
}

void PanelController::swapCards(NoteCard *a, NoteCard *b)
{
    const qsizetype i = m_cards.indexOf(a);
    const qsizetype j = m_cards.indexOf(b);
    if (i < 0 || j < 0)
        return;
    // The position is read before anything moves. For adjacent cards it works both ways: with a at
    // 2 and b at 3, taking a out shifts b to 2 and a goes in at 3; with a at 3 and b at 2, a goes
    // in at 2 and pushes b down.
    const int s = m_notesStack ? m_notesStack->indexOf(b) : -1;
    if (m_notesStack && s < 0)
        return;
    m_cards.swapItemsAt(i, j);
    if (m_notesStack) {
        m_notesStack->removeWidget(a);
        m_notesStack->insertWidget(s, a);
    }
    refreshRules();
    layOutStack();
}

void PanelController::persistVisibleOrder()
{
    const QList<NoteRef> &old = m_noteIndex.notes;
    QHash<QString, const NoteRef *> byID;
    for (const NoteRef &ref : old) {
        if (!byID.contains(ref.id))
            byID.insert(ref.id, &ref);
    }
    // The cards give the new order first. Hidden entries are then inserted at their old index, or
    // at the end if the list is shorter: an index of A, h, B, C with cards C, A, B becomes C, h,
    // A, B.
    QList<NoteRef> order;
    QSet<QString> placed;
    for (const NoteCard *c : std::as_const(m_cards)) {
        const NoteRef *ref = byID.value(c->id());
        if (ref && !placed.contains(c->id())) {
            order.append(*ref);
            placed.insert(c->id());
        }
    }
    // Hidden notes (and any entry the sheet does not show) keep their place as far as they can.
    for (qsizetype p = 0; p < old.size(); ++p) {
        if (old[p].hidden || !placed.contains(old[p].id))
            order.insert(std::min(p, order.size()), old[p]);
    }
    const auto sameIDs = std::equal(order.begin(), order.end(), old.begin(), old.end(),
                                    [](const NoteRef &a, const NoteRef &b) { return a.id == b.id; });
    // An unchanged order, such as after a drag that ends where it began, causes no write.
    if (sameIDs)
        return;
    // Assigned only now, because old and the pointers in byID refer to this very list.
    m_noteIndex.notes = order;
    writeIndexBack();
}

void PanelController::moveFocusedNote(int by)
{
    NoteCard *focused = focusedCard();
    if (!focused)
        return;
    NoteCard *other = neighbour(focused, by);
    // At the end of a section nothing moves, nothing is written and nothing is announced.
    if (!other)
        return;
    swapCards(focused, other);
    persistVisibleOrder();
    focusNote(m_cards.indexOf(focused));
    Announcement::post(m_panel, QStringLiteral("Note moved ") +
                                    (by < 0 ? QStringLiteral("up") : QStringLiteral("down")));
}

void PanelController::onDragBegan(NoteCard *card)
{
    layOutStack();
    // Besides being the reference point for the moves, a value here marks a drag as under way.
    m_dragOriginCenterY = m_sheetView ? documentTop(card) + card->height() / 2.0 : 0.0;
}

void PanelController::onDragMoved(NoteCard *card, double dy)
{
    if (!m_dragOriginCenterY)
        return;
    // dy counts from the start of the drag, not from the last move, so swaps made in between do
    // not shift the target.
    const double target = *m_dragOriginCenterY + dy;
    auto middle = [this](const NoteCard *c) {
        return m_sheetView ? documentTop(c) + c->height() / 2.0 : 0.0;
    };
    // One fast move may pass several cards, hence the loop. Take a card of 40 at 30, centre 50,
    // above one of 60 whose middle is 100: a dy of 70 gives 120 and they swap. The other's middle
    // is then 60, which is not beyond 120, so they do not swap back.
    for (;;) {
        if (NoteCard *below = neighbour(card, 1); below && target > middle(below)) {
            swapCards(card, below);
            continue;
        }
        if (NoteCard *above = neighbour(card, -1); above && middle(above) > target) {
            swapCards(card, above);
            continue;
        }
        break;
    }
}

void PanelController::onDragEnded(NoteCard *)
{
    m_dragOriginCenterY.reset();
    // The order is written once, on release, and not at every swap along the way.
    persistVisibleOrder();
}

bool PanelController::isDraggingNote() const
{
    return m_dragOriginCenterY.has_value();
}

// Bookmarks, collapsing, hiding

void PanelController::togglePinNote(const QString &id)
{
    m_noteIndex.setPinned(!m_noteIndex.isPinned(id), id);
    writeIndexBack();
    // The contents are not reloaded: the card only moves to its new section and keeps its text and
    // state.
    rebuildCards(false);
    layOutStack();
    if (NoteCard *c = card(id)) {
        scrollTo(c);
        c->flash();
    }
}

void PanelController::collapseToggled(NoteCard *card)
{
    m_noteIndex.setCollapsed(card->isCollapsed(), card->id());
    writeIndexBack();
    if (!m_notesScroll)
        return;
    layOutStack();
    // An expanded card is always brought into view. A collapsed one is scrolled to only if its top
    // lies above the visible part: scrolled to 500 with a top of 300, the view would otherwise be
    // left further down the sheet.
    if (!card->isCollapsed() || m_notesScroll->verticalScrollBar()->value() > documentTop(card))
        scrollTo(card);
}

void PanelController::toggleCollapsed(const QString &id)
{
    if (NoteCard *c = card(id))
        c->toggleCollapsed();
}

void PanelController::clickNoteText(const QString &id)
{
    NoteCard *c = card(id);
    if (!c)
        return;
    NoteTextView *view = c->textView();
    if (view->onTextClick)
        view->onTextClick();
    view->setFocus(Qt::MouseFocusReason);
    m_focusedID = id;
    refreshStatusBar();
}

void PanelController::hideNote(const QString &id)
{
    // The text is taken from the card, so it must be saved before the card is removed.
    flushSave(id);
    m_noteIndex.setHidden(true, id);
    writeIndexBack();
    if (NoteCard *c = card(id))
        removeCardFromSheet(c);
    refreshRules();
    refreshHiddenMenu();
    refreshStatusBar();
    retargetHeight();
    scheduleMaterialize();
}

void PanelController::restoreNote(const QString &id)
{
    m_noteIndex.setHidden(false, id);
    writeIndexBack();
    // A hidden note has no card, so the rebuild makes one and reads its file; the other cards keep
    // their contents.
    rebuildCards(false);
    layOutStack();
    if (NoteCard *c = card(id)) {
        scrollTo(c);
        c->flash();
        // Set after the rebuild, which leaves the focus on whichever card had it before.
        m_focusedID = id;
    }
}

// Deleting

void PanelController::confirmDelete(const QString &id)
{
    if (!m_isShown)
        show(false);
    // The question is asked on the card itself, so a hidden note has to be restored first. Its ID
    // is remembered so that cancelling hides it again.
    if (const std::optional<qsizetype> at = m_noteIndex.position(id); at && m_noteIndex.notes[*at].hidden) {
        restoreNote(id);
        m_pendingRehideAfterCancel.insert(id);
    }
    NoteCard *target = card(id);
    if (!target)
        return;
    // One confirmation at a time.
    for (NoteCard *other : std::as_const(m_cards)) {
        if (other != target && other->isConfirmingDelete())
            other->setConfirming(false);
    }
    scrollTo(target);
    target->setConfirming(true);
    layOutStack();
}

void PanelController::cancelAllConfirmations()
{
    // The loop runs over a copy because hideNote takes cards out of m_cards.
    const QList<NoteCard *> cards = m_cards;
    for (NoteCard *c : cards) {
        if (!c->isConfirmingDelete())
            continue;
        const QString id = c->id();
        c->setConfirming(false);
        // remove answers true only once for an ID, so the note is hidden a single time even if the
        // card's own cancel signal has already dealt with it.
        if (m_pendingRehideAfterCancel.remove(id))
            hideNote(id);
    }
}

QStringList PanelController::confirmingNoteIDs() const
{
    return idsOf(m_cards, [](const NoteCard *c) { return c->isConfirmingDelete(); });
}

bool PanelController::isConfirmingDelete() const
{
    return std::any_of(m_cards.begin(), m_cards.end(),
                       [](const NoteCard *c) { return c->isConfirmingDelete(); });
}

void PanelController::deleteNote(const QString &id)
{
    if (!m_noteIndex.position(id))
        return;
    // The typing of a note being deleted is not written.
    if (QTimer *pending = m_saveWorkItems.take(id))
        pending->deleteLater();
    forgetFileDates();
    // The file goes first. If that fails, the index and the card stay as they are and the note
    // remains on the sheet.
    if (!m_store->deleteNote(id)) {
        presentSaveFailure(NoteError::couldNotDelete().description, id);
        return;
    }
    m_noteIndex.remove(id);
    writeIndexBack();
    // These records are cleared by ID and not through the card, since a note without a card may
    // have them too.
    m_noteState.remove(id);
    m_saveFailuresReported.remove(id);
    m_pendingRehideAfterCancel.remove(id);
    m_hiddenTitleCache.remove(id);
    if (NoteCard *c = card(id))
        removeCardFromSheet(c);
    m_sectionOf.remove(id);
    refreshRules();
    refreshHiddenMenu();
    refreshStatusBar();
    retargetHeight();
    scheduleMaterialize();
    // Forced past the usual interval, because images used by the deleted note alone may now be
    // unused.
    scheduleAttachmentSweep(true);
}

// Creating

void PanelController::newNote()
{
    createNote(QString());
}

void PanelController::createNote(const QString &text)
{
    if (!m_isShown)
        show(false);
    const QDateTime now = m_now();
    const QString id = m_store->newNoteID(now);
    forgetFileDates();
    // The file is written before the index knows the note, so a failure leaves no entry without a
    // file. No earlier date is passed because the note is new.
    if (!m_store->save(text, id, std::nullopt)) {
        presentSaveFailure(NoteError::couldNotCreate().description, id);
        return;
    }
    m_noteIndex.insertNewest(NoteRef(id, false, now));
    writeIndexBack();
    // The new card reads its text back from the file just written, which also records the file's
    // date for later saves.
    rebuildCards(false);
    m_focusedID = id;
    layOutStack();
    if (NoteCard *c = card(id)) {
        scrollTo(c);
        NoteTextView *view = c->textView();
        view->setFocus(Qt::OtherFocusReason);
        QTextCursor caret = view->textCursor();
        // The caret goes after the last character, so typing continues the given text; for an
        // empty note that is position 0.
        caret.setPosition(int(text.size()));
        view->setTextCursor(caret);
    }
}

void PanelController::seedFirstNote(const QString &text)
{
    const QDateTime now = m_now();
    const QString id = m_store->newNoteID(now);
    forgetFileDates();
    (void)m_store->save(text, id, std::nullopt);
    // Starts from an empty index, so the seeded note becomes its only entry and any earlier ones
    // are dropped.
    m_noteIndex = NoteIndex{};
    m_noteIndex.insertNewest(NoteRef(id, false, now));
    writeIndexBack();
    rebuildCards(false);
    m_focusedID = id;
}

// Read-outs

qsizetype PanelController::visibleTab() const
{
    // 0 stands both for the first card and for no focused card.
    if (!m_focusedID)
        return 0;
    const NoteCard *c = card(*m_focusedID);
    return c ? m_cards.indexOf(c) : 0;
}

QStringList PanelController::visibleNoteIDs() const
{
    return idsOf(m_cards, [](const NoteCard *) { return true; });
}

QStringList PanelController::hiddenNoteIDs() const
{
    QStringList ids;
    for (const NoteRef &ref : m_noteIndex.hidden())
        ids << ref.id;
    return ids;
}

QList<int> PanelController::cardHeights() const
{
    QList<int> heights;
    for (const NoteCard *c : m_cards)
        heights << c->height();
    return heights;
}

QStringList PanelController::tabLabels() const
{
    QStringList labels;
    for (const NoteCard *c : m_cards)
        labels << NoteStore::titleFrom(c->text(), QStringLiteral("New note"));
    return labels;
}

QStringList PanelController::collapsedNoteIDs() const
{
    return idsOf(m_cards, [](const NoteCard *c) { return c->isShowingCollapsed(); });
}

QStringList PanelController::clippedNoteIDs() const
{
    QStringList ids;
    for (NoteCard *c : m_cards) {
        // Collapsed cards are short on purpose, and cards without an editor have no laid-out text
        // to measure.
        if (c->isShowingCollapsed() || !c->isMaterialized())
            continue;
        const NoteTextView *view = c->textView();
        // One point of tolerance absorbs rounding: text of 100.6 in a view of 100 does not count
        // as clipped, text of 102 does.
        if (view->document()->documentLayout()->documentSize().height() > view->height() + 1)
            ids << c->id();
    }
    return ids;
}

std::optional<QString> PanelController::currentText() const
{
    const NoteCard *c = focusedCard();
    return c ? std::optional<QString>(c->text()) : std::nullopt;
}

std::optional<NoteState> PanelController::noteState(const QString &id) const
{
    const auto found = m_noteState.constFind(id);
    return found != m_noteState.constEnd() ? std::optional<NoteState>(*found) : std::nullopt;
}

} // namespace varnel
