#include "panel/NoteSheet.h"

#include "model/AgeBucket.h"
#include "model/Attachments.h"
#include "model/NoteError.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "panel/Announcement.h"
#include "panel/NoteSaver.h"
#include "views/FadingClipView.h"
#include "views/FlippedView.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"
#include "views/PointerPopUpButton.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace varnel {

namespace {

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
constexpr int scrollInset = 8;
// The auto-scroll of a drag near the sheet's top or bottom: how often it steps, how far from
// the edge it starts, and its largest step (at the edge and beyond, about 1,500 points a
// second).
constexpr std::chrono::milliseconds autoScrollInterval(16);
constexpr double autoScrollBand = 48;
constexpr double autoScrollFastest = 24;

void dropCard(NoteCard *card)
{
    // The card may be the sender of the callback that dropped it, so it goes later.
    card->hide();
    card->deleteLater();
}

} // namespace

NoteSheet::NoteSheet(NoteStore *store, NoteSaver *saver, PanelChrome *chrome, Clock now, QObject *parent)
    : QObject(parent), m_store(store), m_saver(saver), m_chrome(chrome), m_now(std::move(now)),
      m_notesScroll(chrome->notesScroll()), m_sheetView(chrome->sheetView()),
      m_notesStack(chrome->notesStack()), m_style(settings().resolvedListStyle())
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    m_materializeTimer.setSingleShot(true);
    m_materializeTimer.setInterval(0);
    connect(&m_materializeTimer, &QTimer::timeout, this, [this] {
        materializeVisibleCards();
        refreshHover();
    });
    m_heightChangeTimer.setSingleShot(true);
    m_heightChangeTimer.setInterval(0);
    connect(&m_heightChangeTimer, &QTimer::timeout, this, [this] {
        layOutStack();
        emit contentHeightChanged();
        materializeVisibleCards();
        refreshHover();
    });
    m_autoScrollTimer.setInterval(autoScrollInterval);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &NoteSheet::autoScroll);
    QScrollBar *bar = m_notesScroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &NoteSheet::sheetScrolled);
    // The range changes with the viewport's height as well as with the sheet's.
    connect(bar, &QScrollBar::rangeChanged, this, &NoteSheet::scheduleMaterialize);
}

NoteSheet::~NoteSheet() = default;

void NoteSheet::setStore(NoteStore *store)
{
    m_store = store;
    m_hiddenTitleCache.clear();
    m_focusedID.reset();
}

// Index and sheet bookkeeping

void NoteSheet::writeIndexBack()
{
    m_indexWriteFailed = !m_store->saveIndex(m_noteIndex);
    emit statusChanged();
}

void NoteSheet::refreshRules()
{
    const qsizetype count = m_cards.size();
    for (qsizetype i = 0; i < count; ++i)
        m_cards[i]->setShowsRule(i < count - 1);
}

void NoteSheet::layOutStack()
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
    m_notesStack->activate();
}

double NoteSheet::documentTop(const NoteCard *card) const
{
    // The stack has no spacing, so a card's top is the sum of the heights above it. This is
    // right before the layout has run, and while the panel is hidden.
    double top = m_notesStack ? m_notesStack->contentsMargins().top() : 0;
    for (const NoteCard *other : m_cards) {
        if (other == card)
            break;
        top += other->height();
    }
    return top;
}

void NoteSheet::placeCard(NoteCard *card)
{
    if (m_notesStack && m_sheetView) {
        if (card->parentWidget() != m_sheetView)
            card->setParent(m_sheetView);
        // Cards come first in the stack, before anything the chrome keeps below them.
        m_notesStack->insertWidget(int(m_cards.indexOf(card)), card);
        card->show();
    } else if (card->parentWidget() != m_chrome) {
        card->setParent(m_chrome);
        card->hide();
    }
}

void NoteSheet::removeCardFromSheet(NoteCard *card)
{
    // A card hidden or deleted while it is being dragged (by automation) ends the drag.
    if (m_drag && m_drag->card == card)
        cancelDrag();
    if (m_notesStack)
        m_notesStack->removeWidget(card);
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

void NoteSheet::reloadNotes(bool preservingScroll)
{
    const int scrolled = m_notesScroll ? m_notesScroll->verticalScrollBar()->value() : 0;
    for (const QString &id : visibleNoteIDs())
        m_saver->flush(id);
    // The folder may be another one now; nothing known of the old one carries over.
    forgetFileDates();
    m_noteIndex = m_store->loadIndex();
    writeIndexBack();
    rebuildCards(true);
    if (preservingScroll && m_notesScroll) {
        layOutStack();
        m_notesScroll->verticalScrollBar()->setValue(scrolled);
    }
}

void NoteSheet::rebuildCards(bool reloadingContents)
{
    // The sheet is laid out anew from the index, which a drag has not written yet.
    cancelDrag();
    for (const QString &id : visibleNoteIDs())
        m_saver->flush(id);

    const ListStyle style = settings().resolvedListStyle();
    m_style = style;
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
    const QDateTime now = m_now();
    const QTimeZone zone = QTimeZone::systemTimeZone();

    QList<NoteRef> ordered;
    const QList<NoteRef> visible = m_noteIndex.visible();
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return ref.pinned; });
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return !ref.pinned; });

    for (const NoteRef &ref : std::as_const(ordered)) {
        NoteCard *card = reusable.take(ref.id);
        if (card) {
            if (reloadingContents)
                loadContents(card);
        } else {
            card = makeCard(ref);
        }
        m_sectionOf.insert(ref.id, ref.pinned ? pinnedSection : notesSection);
        m_cards.append(card);
        placeCard(card);
        card->setPinnedNote(ref.pinned);
        refreshAgeLabel(card, ref, now, zone);
    }
    for (NoteCard *card : std::as_const(reusable)) {
        // Typing not yet in its file outlives the card: it is written when the save works.
        if (!m_saver->isDirty(card->id()))
            m_saver->forget(card->id());
        dropCard(card);
    }

    refreshRules();
    if (!m_focusedID || !card(*m_focusedID)) {
        if (m_cards.isEmpty())
            m_focusedID.reset();
        else
            m_focusedID = m_cards.first()->id();
    }
    emit hiddenNotesChanged();
    emit statusChanged();
    emit contentHeightChanged();
    scheduleMaterialize();
}

NoteCard *NoteSheet::makeCard(const NoteRef &ref)
{
    const Settings &s = settings();
    QWidget *parent = m_sheetView ? static_cast<QWidget *>(m_sheetView) : m_chrome.data();
    auto *card = new NoteCard(ref.id, s.resolvedListStyle(), s.font(), s.defaultNoteRows, parent);
    card->setCollapsed(ref.collapsed);
    card->setAttachmentsBase(m_store->directory());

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
        if (m_pendingRehideAfterCancel.remove(c->id()))
            hideNote(c->id());
        emit holdChanged();
    });
    connect(card, &NoteCard::focused, this, [this](NoteCard *c) {
        m_focusedID = c->id();
        emit statusChanged();
    });
    // Many cards can change height in one turn (a font change, the first showing of the
    // sheet), so their layout and the panel's height follow once, on the next turn.
    // A pending re-layout is not put off by the next card: restarted on every change, a zero
    // timer never comes round while changes keep coming.
    connect(card, &NoteCard::heightChanged, this, [this] {
        if (!m_heightChangeTimer.isActive())
            m_heightChangeTimer.start();
    });
    connect(card, &NoteCard::pinToggleRequested, this, [this](NoteCard *c) { togglePinNote(c->id()); });
    connect(card, &NoteCard::collapseToggled, this, &NoteSheet::collapseToggled);
    connect(card, &NoteCard::dragBegan, this, &NoteSheet::onDragBegan);
    connect(card, &NoteCard::dragMoved, this, &NoteSheet::onDragMoved);
    connect(card, &NoteCard::dragEnded, this, &NoteSheet::onDragEnded);

    loadContents(card);
    applySearchPresentation(card);
    return card;
}

void NoteSheet::loadContents(NoteCard *card)
{
    const QString &id = card->id();
    // Typing that is not in the file yet wins over the file: the card keeps showing it and
    // its next save puts it there (keeping an outside version aside).
    if (const std::optional<QString> unsaved = m_saver->unsavedText(id)) {
        card->setText(*unsaved, true);
        return;
    }
    const Load load = m_store->load(id);
    NoteState state;
    QString text;
    if (load.isLoaded()) {
        state.lastModified = load.modified();
        text = *load.text();
        card->setText(text, true);
    } else if (const std::optional<Error> error = load.error()) {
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
    m_saver->cancelPending(id);
    m_saver->noteLoaded(id, state, text);
}

// Typing

void NoteSheet::noteEdited(NoteCard *card)
{
    if (!m_saver->noteEdited(card->id(), card->text()))
        return;
    m_focusedID = card->id();
    emit statusChanged();
}

void NoteSheet::reconcileWithDisk()
{
    // Opening the panel starts here: one fresh listing of the folder serves the whole turn.
    QList<NoteFile> files = m_store->discoverNotes();
    rememberFileDates(files);
    // A note with typing that could not be written stays, even when its file is gone: the
    // next save writes the file again.
    for (const QString &id : m_saver->unsavedIDs()) {
        const bool listed =
            std::any_of(files.begin(), files.end(), [&id](const NoteFile &file) { return file.id == id; });
        if (!listed)
            files.append(NoteFile{id, QDateTime()});
    }
    NoteIndex reconciled = m_noteIndex;
    reconciled.reconcile(files);
    if (reconciled == m_noteIndex)
        return;
    m_noteIndex = reconciled;
    writeIndexBack();
    if (m_focusedID && !m_noteIndex.position(*m_focusedID))
        m_focusedID.reset();
    rebuildCards(true);
}

void NoteSheet::reloadChangedOnDisk()
{
    const QList<NoteCard *> cards = m_cards;
    for (NoteCard *c : cards) {
        const std::optional<NoteState> state = m_saver->state(c->id());
        // Unsaved typing wins; its save keeps the other version as a conflict copy.
        if (state && state->isDirty)
            continue;
        const std::optional<QDateTime> onDisk = fileDate(c->id());
        const std::optional<QDateTime> seen = state ? state->lastModified : std::nullopt;
        if (onDisk == seen)
            continue;
        loadContents(c);
    }
}

void NoteSheet::applyFonts()
{
    const Settings &s = settings();
    const QFont font = Settings::font(s.fontName, s.fontSize);
    for (NoteCard *card : std::as_const(m_cards))
        card->apply(font, s.defaultNoteRows);
}

void NoteSheet::pasteIntoFocusedNote()
{
    if (NoteCard *c = focusedCard())
        c->textView()->paste();
}

QSet<QString> NoteSheet::imagesInCards() const
{
    QSet<QString> inCards;
    for (const NoteCard *c : std::as_const(m_cards))
        inCards.unite(Attachments::referenced(c->text()));
    return inCards;
}

// Age labels and the hidden notes

void NoteSheet::rememberFileDates(const QList<NoteFile> &files)
{
    QHash<QString, QDateTime> dates;
    dates.reserve(files.size());
    for (const NoteFile &file : files)
        dates.insert(file.id, file.modified);
    m_fileDates = std::move(dates);
    QMetaObject::invokeMethod(this, &NoteSheet::forgetFileDates, Qt::QueuedConnection);
}

std::optional<QDateTime> NoteSheet::fileDate(const QString &id)
{
    if (!m_fileDates)
        rememberFileDates(m_store->discoverNotes());
    const auto found = m_fileDates->constFind(id);
    if (found != m_fileDates->constEnd())
        return *found;
    // Not a plain note file of the folder: ask the store, which knows every kind of ID.
    return m_store->modificationDate(id);
}

void NoteSheet::refreshAgeLabel(NoteCard *card, const NoteRef &ref, const QDateTime &now,
                                const QTimeZone &zone)
{
    const QDateTime date = fileDate(ref.id).value_or(ref.created);
    const AgeBucket::Value bucket = AgeBucket::bucket(date, now, zone);
    if (bucket == AgeBucket::today) {
        card->setAge(AgeBucket::label(date, now, zone));
        return;
    }
    // Labels of earlier days name only the day, so a thousand notes need a few labels.
    const QDate today = now.toTimeZone(zone).date();
    if (today != m_ageLabelsDay) {
        m_ageLabels.clear();
        m_ageLabelsDay = today;
    }
    const std::pair<int, QDate> key(int(bucket), date.toTimeZone(zone).date());
    auto found = m_ageLabels.find(key);
    if (found == m_ageLabels.end())
        found = m_ageLabels.insert(key, AgeBucket::label(date, now, zone));
    card->setAge(*found);
}

void NoteSheet::refreshSections()
{
    const QDateTime now = m_now();
    const QTimeZone zone = QTimeZone::systemTimeZone();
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

QList<PanelChrome::HiddenNote> NoteSheet::hiddenNotes()
{
    QList<PanelChrome::HiddenNote> notes;
    for (const NoteRef &ref : m_noteIndex.hidden())
        notes.append({ref.id, hiddenTitle(ref)});
    return notes;
}

QString NoteSheet::hiddenTitle(const NoteRef &ref)
{
    const std::optional<QDateTime> date = fileDate(ref.id);
    const auto cached = m_hiddenTitleCache.constFind(ref.id);
    if (cached != m_hiddenTitleCache.constEnd() && cached->first == date)
        return cached->second;
    const Load load = m_store->load(ref.id);
    const QString title = load.isLoaded() ? NoteStore::titleFrom(*load.text(), ref.id) : ref.id;
    m_hiddenTitleCache.insert(ref.id, {date, title});
    return title;
}

// Focus and scrolling

NoteCard *NoteSheet::card(const QString &id) const
{
    for (NoteCard *c : m_cards) {
        if (c->id() == id)
            return c;
    }
    return nullptr;
}

NoteCard *NoteSheet::focusedCard() const
{
    if (m_focusedID) {
        if (NoteCard *c = card(*m_focusedID))
            return c;
    }
    return m_cards.isEmpty() ? nullptr : m_cards.first();
}

void NoteSheet::focusNote(qsizetype at)
{
    if (at < 0 || at >= m_cards.size())
        return;
    NoteCard *c = m_cards[at];
    m_focusedID = c->id();
    scrollTo(c);
    c->textView()->setFocus(Qt::OtherFocusReason);
    emit statusChanged();
}

void NoteSheet::scrollTo(NoteCard *card)
{
    card->materialize();
    if (!m_notesScroll)
        return;
    layOutStack();
    const double top = documentTop(card);
    m_notesScroll->verticalScrollBar()->setValue(int(std::max(top - scrollInset, 0.0)));
    scheduleMaterialize();
}

// Cards are cheap until they hold an editor; only those on screen and a screenful above and
// below get one, so a thousand notes do not mean a thousand editors.
void NoteSheet::materializeVisibleCards()
{
    if (m_cards.isEmpty())
        return;
    double scrolled = 0;
    double viewport = m_chrome ? m_chrome->height() : 0;
    if (m_notesScroll) {
        scrolled = m_notesScroll->verticalScrollBar()->value();
        viewport = m_notesScroll->viewport()->height();
    }
    const double from = scrolled - viewport;
    const double to = scrolled + 2 * viewport;
    double top = m_notesStack ? m_notesStack->contentsMargins().top() : 0;
    for (NoteCard *c : std::as_const(m_cards)) {
        if (top > to)
            break;
        if (top + c->height() >= from)
            c->materialize();
        top += c->height();
    }
}

void NoteSheet::scheduleMaterialize()
{
    // A pending build is not put off again: restarted on every step of a scroll, a zero timer
    // never comes round while the steps keep coming.
    if (!m_materializeTimer.isActive())
        m_materializeTimer.start();
}

void NoteSheet::sheetScrolled()
{
    if (m_drag)
        followDrag();
    // Built now rather than on the next turn, so the frame painted for this scroll shows them:
    // dragging the scroll bar's thumb moves the sheet further with every pointer move.
    materializeVisibleCards();
    refreshHover();
}

void NoteSheet::refreshHover()
{
    if (m_drag || !m_notesScroll || !m_notesScroll->isVisible() || QApplication::activePopupWidget())
        return;
    const QPoint pointer = QCursor::pos();
    QWidget *viewport = m_notesScroll->viewport();
    NoteCard *under = nullptr;
    if (viewport->rect().contains(viewport->mapFromGlobal(pointer))) {
        for (QWidget *view = QApplication::widgetAt(pointer); view && !under; view = view->parentWidget())
            under = qobject_cast<NoteCard *>(view);
    }
    // Only a highlight the pointer has left goes: the card now under it lights up with the
    // pointer's next move, when its enter event comes. Lit here, a card would stay lit, as no
    // leave event follows an enter that never came.
    for (NoteCard *c : std::as_const(m_cards)) {
        if (c->isHovered() && c != under)
            c->setHovered(false);
    }
}

// Order

NoteCard *NoteSheet::neighbour(NoteCard *card, int offset) const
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
    if (has1 != has2)
        return nullptr;
    if (has1 && *s1 != *s2)
        return nullptr;
    return other;
}

void NoteSheet::swapCards(NoteCard *a, NoteCard *b)
{
    const qsizetype i = m_cards.indexOf(a);
    const qsizetype j = m_cards.indexOf(b);
    if (i < 0 || j < 0)
        return;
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

void NoteSheet::persistVisibleOrder()
{
    const QList<NoteRef> &old = m_noteIndex.notes;
    QHash<QString, const NoteRef *> byID;
    for (const NoteRef &ref : old) {
        if (!byID.contains(ref.id))
            byID.insert(ref.id, &ref);
    }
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
    if (sameIDs)
        return;
    m_noteIndex.notes = order;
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
    focusNote(m_cards.indexOf(focused));
    Announcement::post(m_chrome ? m_chrome->window() : nullptr,
                       QStringLiteral("Note moved ") +
                           (by < 0 ? QStringLiteral("up") : QStringLiteral("down")));
}

void NoteSheet::onDragBegan(NoteCard *card)
{
    layOutStack();
    Drag drag;
    drag.card = card;
    drag.originIndex = m_cards.indexOf(card);
    const double top = documentTop(card);
    drag.originCenterY = m_sheetView ? top + card->height() / 2.0 : 0.0;
    drag.scrolledAtStart = m_notesScroll ? m_notesScroll->verticalScrollBar()->value() : 0;
    drag.pointerAtStart = top + card->dragGrabY() - drag.scrolledAtStart;
    m_drag = drag;
    emit holdChanged();
}

void NoteSheet::onDragMoved(NoteCard *card, double dy)
{
    if (!m_drag || m_drag->card != card)
        return;
    m_drag->distance = dy;
    followDrag();
    updateAutoScroll();
}

void NoteSheet::followDrag()
{
    NoteCard *card = m_drag->card;
    if (!card)
        return;
    const int scrolled = m_notesScroll ? m_notesScroll->verticalScrollBar()->value() : 0;
    const double target = m_drag->originCenterY + m_drag->distance + (scrolled - m_drag->scrolledAtStart);
    auto middle = [this](const NoteCard *c) {
        return m_sheetView ? documentTop(c) + c->height() / 2.0 : 0.0;
    };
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

int NoteSheet::autoScrollStep(double y, double height)
{
    // In a short viewport the two bands leave the middle free.
    const double band = std::min(autoScrollBand, height / 4);
    if (band <= 0)
        return 0;
    double depth = 0;
    int direction = 0;
    if (y < band) {
        depth = band - y;
        direction = -1;
    } else if (y > height - band) {
        depth = y - (height - band);
        direction = 1;
    } else {
        return 0;
    }
    const double closeness = std::min(1.0, depth / band);
    return direction * std::max(1, int(std::ceil(autoScrollFastest * closeness)));
}

void NoteSheet::updateAutoScroll()
{
    if (!m_drag || !m_notesScroll) {
        m_autoScrollTimer.stop();
        return;
    }
    const QScrollBar *bar = m_notesScroll->verticalScrollBar();
    const int step =
        autoScrollStep(m_drag->pointerAtStart + m_drag->distance, m_notesScroll->viewport()->height());
    const bool canMove = step < 0 ? bar->value() > bar->minimum() : step > 0 && bar->value() < bar->maximum();
    if (!canMove)
        m_autoScrollTimer.stop();
    else if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start();
}

// A drag resting near an edge keeps scrolling, and the card goes along with the sheet.
void NoteSheet::autoScroll()
{
    if (!m_drag || !m_notesScroll) {
        m_autoScrollTimer.stop();
        return;
    }
    QScrollBar *bar = m_notesScroll->verticalScrollBar();
    bar->setValue(bar->value() + autoScrollStep(m_drag->pointerAtStart + m_drag->distance,
                                                m_notesScroll->viewport()->height()));
    updateAutoScroll();
}

void NoteSheet::onDragEnded(NoteCard *card)
{
    if (!m_drag || m_drag->card != card)
        return;
    m_drag.reset();
    m_autoScrollTimer.stop();
    persistVisibleOrder();
    emit holdChanged();
    refreshHover();
}

void NoteSheet::cancelDrag()
{
    if (!m_drag)
        return;
    const Drag drag = *m_drag;
    m_drag.reset();
    m_autoScrollTimer.stop();
    if (NoteCard *card = drag.card) {
        // Only the dragged card changed places, so taking it back restores the order.
        qsizetype at = m_cards.indexOf(card);
        const qsizetype origin = std::min(drag.originIndex, m_cards.size() - 1);
        for (; at > origin; --at)
            swapCards(card, m_cards[at - 1]);
        for (; at >= 0 && at < origin; ++at)
            swapCards(card, m_cards[at + 1]);
        card->cancelDrag();
    }
    emit holdChanged();
}

// Bookmarks, collapsing, hiding

void NoteSheet::togglePinNote(const QString &id)
{
    m_noteIndex.setPinned(!m_noteIndex.isPinned(id), id);
    writeIndexBack();
    showMovedCard(id);
}

NoteCard *NoteSheet::showMovedCard(const QString &id)
{
    rebuildCards(false);
    layOutStack();
    NoteCard *c = card(id);
    if (c) {
        scrollTo(c);
        c->flash();
    }
    return c;
}

void NoteSheet::collapseToggled(NoteCard *card)
{
    m_noteIndex.setCollapsed(card->isCollapsed(), card->id());
    writeIndexBack();
    if (!m_notesScroll)
        return;
    layOutStack();
    if (!card->isCollapsed() || m_notesScroll->verticalScrollBar()->value() > documentTop(card))
        scrollTo(card);
}

void NoteSheet::toggleCollapsed(const QString &id)
{
    if (NoteCard *c = card(id))
        c->toggleCollapsed();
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
    m_focusedID = id;
    emit statusChanged();
}

void NoteSheet::hideNote(const QString &id)
{
    m_saver->flush(id);
    m_noteIndex.setHidden(true, id);
    writeIndexBack();
    if (NoteCard *c = card(id))
        removeCardFromSheet(c);
    refreshRules();
    emit hiddenNotesChanged();
    emit statusChanged();
    emit contentHeightChanged();
    scheduleMaterialize();
}

void NoteSheet::restoreNote(const QString &id)
{
    m_noteIndex.setHidden(false, id);
    writeIndexBack();
    if (showMovedCard(id))
        m_focusedID = id;
}

// Deleting

void NoteSheet::confirmDelete(const QString &id)
{
    emit showRequested();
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
    emit holdChanged();
}

void NoteSheet::cancelAllConfirmations()
{
    const QList<NoteCard *> cards = m_cards;
    for (NoteCard *c : cards) {
        if (!c->isConfirmingDelete())
            continue;
        const QString id = c->id();
        c->setConfirming(false);
        if (m_pendingRehideAfterCancel.remove(id))
            hideNote(id);
    }
    emit holdChanged();
}

QStringList NoteSheet::confirmingNoteIDs() const
{
    return idsOf(m_cards, [](const NoteCard *c) { return c->isConfirmingDelete(); });
}

bool NoteSheet::isConfirmingDelete() const
{
    return std::any_of(m_cards.begin(), m_cards.end(),
                       [](const NoteCard *c) { return c->isConfirmingDelete(); });
}

void NoteSheet::deleteNote(const QString &id)
{
    if (!m_noteIndex.position(id))
        return;
    // The typing of a note being deleted is not written.
    m_saver->cancelPending(id);
    forgetFileDates();
    if (!m_store->deleteNote(id)) {
        emit failed(NoteError::couldNotDelete().description, id);
        return;
    }
    m_noteIndex.remove(id);
    writeIndexBack();
    m_saver->forget(id);
    m_pendingRehideAfterCancel.remove(id);
    m_hiddenTitleCache.remove(id);
    if (NoteCard *c = card(id))
        removeCardFromSheet(c);
    m_sectionOf.remove(id);
    refreshRules();
    emit hiddenNotesChanged();
    emit statusChanged();
    emit contentHeightChanged();
    scheduleMaterialize();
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
    m_noteIndex.insertNewest(NoteRef(id, false, now));
    writeIndexBack();
    rebuildCards(false);
    m_focusedID = id;
    layOutStack();
    if (NoteCard *c = card(id)) {
        scrollTo(c);
        NoteTextView *view = c->textView();
        view->setFocus(Qt::OtherFocusReason);
        QTextCursor caret = view->textCursor();
        caret.setPosition(int(text.size()));
        view->setTextCursor(caret);
    }
}

void NoteSheet::seedFirstNote(const QString &text)
{
    const QDateTime now = m_now();
    const QString id = m_store->newNoteID(now);
    forgetFileDates();
    (void)m_store->save(text, id, std::nullopt);
    m_noteIndex = NoteIndex{};
    m_noteIndex.insertNewest(NoteRef(id, false, now));
    writeIndexBack();
    rebuildCards(false);
    m_focusedID = id;
}

// Read-outs

qsizetype NoteSheet::visibleTab() const
{
    if (!m_focusedID)
        return 0;
    const NoteCard *c = card(*m_focusedID);
    return c ? m_cards.indexOf(c) : 0;
}

QStringList NoteSheet::visibleNoteIDs() const
{
    return idsOf(m_cards, [](const NoteCard *) { return true; });
}

QStringList NoteSheet::hiddenNoteIDs() const
{
    QStringList ids;
    for (const NoteRef &ref : m_noteIndex.hidden())
        ids << ref.id;
    return ids;
}

QList<int> NoteSheet::cardHeights() const
{
    QList<int> heights;
    for (const NoteCard *c : m_cards)
        heights << c->height();
    return heights;
}

QStringList NoteSheet::tabLabels() const
{
    QStringList labels;
    for (const NoteCard *c : m_cards)
        labels << NoteStore::titleFrom(c->text(), QStringLiteral("New note"));
    return labels;
}

QStringList NoteSheet::collapsedNoteIDs() const
{
    return idsOf(m_cards, [](const NoteCard *c) { return c->isShowingCollapsed(); });
}

QStringList NoteSheet::clippedNoteIDs() const
{
    QStringList ids;
    for (NoteCard *c : m_cards) {
        if (c->isShowingCollapsed() || !c->isMaterialized())
            continue;
        const NoteTextView *view = c->textView();
        if (view->document()->documentLayout()->documentSize().height() > view->height() + 1)
            ids << c->id();
    }
    return ids;
}

std::optional<QString> NoteSheet::currentText() const
{
    const NoteCard *c = focusedCard();
    return c ? std::optional<QString>(c->text()) : std::nullopt;
}

// Search

QStringList NoteSheet::noteTexts() const
{
    QStringList texts;
    texts.reserve(m_cards.size());
    for (const NoteCard *c : m_cards)
        texts << c->text();
    return texts;
}

void NoteSheet::setSearchPresentation(const SearchPresentation &presentation)
{
    const SearchPresentation old = std::exchange(m_searchPresentation, presentation);
    // Only the cards whose look can differ: those with matches before or now, and the
    // current ones; all of them when dimming starts or ends.
    const bool everyCard = old.dimsNotesWithoutMatches != presentation.dimsNotesWithoutMatches;
    for (NoteCard *c : std::as_const(m_cards)) {
        const QString &id = c->id();
        if (everyCard || old.notesWithMatches.contains(id) || presentation.notesWithMatches.contains(id) ||
            old.isCurrent(id) || presentation.isCurrent(id))
            applySearchPresentation(c);
    }
}

void NoteSheet::applySearchPresentation(NoteCard *card) const
{
    const SearchPresentation &shown = m_searchPresentation;
    const QString &id = card->id();
    const bool current = shown.isCurrent(id);
    card->setSearchHighlights(shown.matches.value(id), current ? shown.currentMatch : std::nullopt);
    card->setSearchRevealed(current);
    card->setOpacity(shown.isDimmed(id) ? SearchPresentation::dimmedOpacity : 1.0);
}

void NoteSheet::showSearchResult(const QString &id)
{
    NoteCard *c = card(id);
    if (!c)
        return;
    m_focusedID = id;
    scrollTo(c);
    emit statusChanged();
}

} // namespace varnel
