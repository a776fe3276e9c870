#include "panel/NoteSheet.h"

#include "model/AgeBucket.h"
#include "model/Attachments.h"
#include "model/NoteError.h"
#include "model/NoteStore.h"
#include "model/Search.h"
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
#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace varnel {

namespace {

constexpr int scrollInset = 8;
// The auto-scroll of a drag near the sheet's top or bottom: how often it steps, how far from
// the edge it starts, and its largest step (at the edge and beyond, about 1,500 points a
// second).
constexpr std::chrono::milliseconds autoScrollInterval(16);
constexpr double autoScrollBand = 48;
constexpr double autoScrollFastest = 24;
// Cards kept beyond those near the visible part before the farthest go: scrolling back a
// little finds its cards still there, and a sheet of a few dozen notes never lets one go.
constexpr qsizetype spareCards = 48;

QString unreadableMessage(const QString &id, const QString &description)
{
    return QStringLiteral("\u26A0\uFE0F Could not read ") + id + QStringLiteral(".md\n\n") + description +
           QStringLiteral("\n\nThis note is read-only so the file is not overwritten. It will "
                          "reload once the file is readable again.");
}

} // namespace

NoteSheet::NoteSheet(NoteStore *store, NoteSaver *saver, PanelChrome *chrome, Clock now, QObject *parent)
    : QObject(parent), m_store(store), m_saver(saver), m_chrome(chrome), m_now(std::move(now)),
      m_notesScroll(chrome->notesScroll()), m_sheetView(chrome->sheetView()),
      m_style(settings().resolvedListStyle())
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
        refreshHover();
    });
    m_autoScrollTimer.setInterval(autoScrollInterval);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &NoteSheet::autoScroll);
    QScrollBar *bar = m_notesScroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &NoteSheet::sheetScrolled);
    // The range changes with the viewport's height as well as with the sheet's.
    connect(bar, &QScrollBar::rangeChanged, this, &NoteSheet::scheduleMaterialize);
    // A new width re-wraps every card: the heights of those not made are estimated again.
    if (m_sheetView)
        m_sheetView->installEventFilter(this);
}

NoteSheet::~NoteSheet() = default;

void NoteSheet::setStore(NoteStore *store)
{
    m_store = store;
    m_hiddenTitleCache.clear();
    m_focusedID.reset();
}

bool NoteSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the view's own destruction sends events through here, and a QPointer
    // cannot be read while its object is half destroyed.
    if (event->type() == QEvent::Resize && watched == m_sheetView && cardWidth() != m_estimatedWidth) {
        invalidateTops();
        scheduleMaterialize();
    }
    return QObject::eventFilter(watched, event);
}

// Index and sheet bookkeeping

void NoteSheet::writeIndexBack()
{
    m_indexWriteFailed = !m_store->saveIndex(m_noteIndex);
    emit statusChanged();
}

void NoteSheet::refreshRules()
{
    const qsizetype count = m_entries.size();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        it.value()->setShowsRule(m_positions.value(it.key(), count - 1) < count - 1);
}

std::optional<qsizetype> NoteSheet::positionOf(const QString &id) const
{
    const auto found = m_positions.constFind(id);
    if (found == m_positions.constEnd())
        return std::nullopt;
    return *found;
}

void NoteSheet::reindex()
{
    m_positions.clear();
    m_positions.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // The first entry of a repeated ID wins, as it does in the index.
        if (!m_positions.contains(m_entries[i].id))
            m_positions.insert(m_entries[i].id, i);
    }
}

// Placing the cards

int NoteSheet::cardWidth() const
{
    if (m_sheetView)
        return m_sheetView->width();
    return m_chrome ? m_chrome->width() : 0;
}

NoteCard::Estimator NoteSheet::estimator() const
{
    const Settings &s = settings();
    return NoteCard::estimator(m_style, s.font(), s.defaultNoteRows, cardWidth());
}

int NoteSheet::heightOf(qsizetype at) const
{
    const Entry &entry = m_entries[at];
    if (const NoteCard *c = m_cards.value(entry.id))
        return c->height();
    return entry.height > 0 ? entry.height : estimator()(entry.lines, entry.collapsed).height;
}

void NoteSheet::invalidateTops(bool orderChanged)
{
    m_topsValid = false;
    if (orderChanged)
        m_orderChanged = true;
}

void NoteSheet::ensureTops()
{
    const int width = cardWidth();
    if (width != m_estimatedWidth) {
        // Heights known at another width are estimated again at this one.
        m_estimatedWidth = width;
        for (Entry &entry : m_entries)
            entry.height = 0;
        m_topsValid = false;
    }
    if (m_topsValid && m_tops.size() == size_t(m_entries.size()) + 1)
        return;
    m_tops.resize(size_t(m_entries.size()) + 1);
    const NoteCard::Estimator estimate = estimator();
    // The scroll bar counts in ints: a sheet beyond their range ends there.
    qint64 top = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        m_tops[size_t(i)] = int(top);
        Entry &entry = m_entries[i];
        if (const NoteCard *c = m_cards.value(entry.id)) {
            entry.height = c->height();
            entry.hasHiddenText = c->canCollapse();
        } else if (entry.height <= 0) {
            const NoteCard::Estimate e = estimate(entry.lines, entry.collapsed);
            entry.height = e.height;
            entry.hasHiddenText = e.hasHiddenText;
        }
        top = std::min<qint64>(top + entry.height, std::numeric_limits<int>::max());
    }
    m_tops.back() = int(top);
    m_topsValid = true;
}

int NoteSheet::noteTop(qsizetype at)
{
    ensureTops();
    return m_tops[size_t(std::clamp<qsizetype>(at, 0, m_entries.size()))];
}

int NoteSheet::noteHeight(qsizetype at)
{
    return at >= 0 && at < m_entries.size() ? heightOf(at) : 0;
}

qsizetype NoteSheet::noteAt(double y)
{
    ensureTops();
    if (m_entries.isEmpty())
        return 0;
    // The last top at or above y.
    const auto found = std::upper_bound(m_tops.begin(), m_tops.end() - 1, int(std::floor(y)));
    return std::clamp<qsizetype>(qsizetype(found - m_tops.begin()) - 1, 0, m_entries.size() - 1);
}

int NoteSheet::scrolled() const
{
    return m_notesScroll ? m_notesScroll->verticalScrollBar()->value() : 0;
}

double NoteSheet::documentTop(const NoteCard *card)
{
    const std::optional<qsizetype> at = positionOf(card->id());
    return at ? noteTop(*at) : 0;
}

void NoteSheet::layOutStack()
{
    placeCards();
}

void NoteSheet::materializeVisibleCards()
{
    placeCards();
}

void NoteSheet::placeCards()
{
    if (m_placing)
        return;
    const QScopedValueRollback placing(m_placing, true);
    QScrollBar *bar = m_notesScroll ? m_notesScroll->verticalScrollBar() : nullptr;
    std::optional<std::pair<QString, int>> anchor;
    if (!m_orderChanged && !m_drag)
        anchor = m_anchor;
    m_orderChanged = false;
    const int width = cardWidth();
    // The scroll area takes the new height at once, so the scroll range is current.
    auto setContentHeight = [this] {
        if (m_sheetView)
            m_sheetView->setContentHeight(m_tops.back());
    };
    auto keepAnchor = [this, &anchor, bar] {
        if (!anchor || !bar)
            return;
        if (const std::optional<qsizetype> at = positionOf(anchor->first)) {
            const int wanted = m_tops[size_t(*at)] + anchor->second;
            if (bar->value() != wanted)
                bar->setValue(wanted);
        }
    };
    qsizetype from = 0;
    qsizetype to = -1;
    // Making and building cards changes their heights, which moves the ones below; a few
    // rounds settle it.
    for (int round = 0; round < 4; ++round) {
        m_topsValid = false;
        ensureTops();
        setContentHeight();
        keepAnchor();
        const double offset = scrolled();
        const double viewport = bar ? m_notesScroll->viewport()->height() : m_chrome ? m_chrome->height() : 0;
        bool changed = false;
        if (!m_entries.isEmpty()) {
            from = noteAt(offset - viewport);
            to = noteAt(offset + 2 * viewport);
            for (qsizetype i = from; i <= to; ++i) {
                NoteCard *c = m_cards.value(m_entries[i].id);
                if (!c)
                    c = makeCard(i);
                if (c->width() != width)
                    c->resize(width, c->height());
                c->materialize();
                if (c->height() != m_entries[i].height)
                    changed = true;
            }
        }
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            NoteCard *c = it.value();
            const qsizetype at = m_positions.value(it.key(), -1);
            if (at < 0)
                continue;
            if (c->width() != width)
                c->resize(width, c->height());
            if (c->height() != m_entries[at].height)
                changed = true;
            c->move(0, m_tops[size_t(at)] - int(offset));
            if (c->isHidden())
                c->show();
        }
        if (!changed)
            break;
    }
    m_topsValid = false;
    ensureTops();
    setContentHeight();
    keepAnchor();
    // The sheet view is only as tall as the viewport: each card sits as far up as the sheet
    // is scrolled.
    const int offset = scrolled();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (const qsizetype at = m_positions.value(it.key(), -1); at >= 0)
            it.value()->move(0, m_tops[size_t(at)] - offset);
    }
    pruneCards(from, to);
    rememberAnchor();
}

void NoteSheet::rememberAnchor()
{
    // The tops as the cards were last placed, even when a height has changed since.
    const QScrollBar *bar = m_notesScroll ? m_notesScroll->verticalScrollBar() : nullptr;
    m_anchor.reset();
    if (!bar || bar->value() <= 0 || m_entries.isEmpty() || m_tops.size() != size_t(m_entries.size()) + 1)
        return;
    // The first card that begins in the viewport: a change of the card cut by the viewport's
    // top edge moves nothing below it either.
    const auto found = std::lower_bound(m_tops.begin(), m_tops.end() - 1, bar->value());
    const qsizetype at = std::min<qsizetype>(qsizetype(found - m_tops.begin()), m_entries.size() - 1);
    m_anchor = std::make_pair(m_entries[at].id, bar->value() - m_tops[size_t(at)]);
}

void NoteSheet::pruneCards(qsizetype from, qsizetype to)
{
    const qsizetype near = std::max<qsizetype>(0, to - from + 1);
    if (m_cards.size() <= near + spareCards)
        return;
    // The farthest go first; a card that is busy stays wherever it is.
    QList<std::pair<qsizetype, NoteCard *>> far;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const qsizetype at = m_positions.value(it.key(), -1);
        NoteCard *c = it.value();
        if (at >= from && at <= to)
            continue;
        if (it.key() == m_focusedID || c->isConfirmingDelete() || (m_drag && m_drag->card == c) ||
            c->isHovered() || c->isFlashing() || (c->isMaterialized() && c->textView()->hasFocus()))
            continue;
        far.append({at < from ? from - at : at - to, c});
    }
    std::sort(far.begin(), far.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    qsizetype excess = m_cards.size() - near - spareCards;
    for (const auto &[distance, c] : std::as_const(far)) {
        if (excess-- <= 0)
            break;
        dropCard(c);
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
    if (m_placing)
        return;
    rememberAnchor();
    if (m_drag)
        followDrag();
    // Built now rather than on the next turn, so the frame painted for this scroll shows them:
    // dragging the scroll bar's thumb moves the sheet further with every pointer move.
    materializeVisibleCards();
    refreshHover();
}

// Cards

NoteCard *NoteSheet::makeCard(qsizetype at)
{
    const Entry &entry = m_entries[at];
    const Settings &s = settings();
    QWidget *parent = m_sheetView ? static_cast<QWidget *>(m_sheetView) : m_chrome.data();
    auto *card = new NoteCard(entry.id, m_style, s.font(), s.defaultNoteRows, parent);
    card->resize(cardWidth(), card->height());
    card->setCollapsed(entry.collapsed);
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
    connect(card, &NoteCard::heightChanged, this, &NoteSheet::cardHeightChanged);
    connect(card, &NoteCard::pinToggleRequested, this, [this](NoteCard *c) { togglePinNote(c->id()); });
    connect(card, &NoteCard::collapseToggled, this, &NoteSheet::collapseToggled);
    connect(card, &NoteCard::dragBegan, this, &NoteSheet::onDragBegan);
    connect(card, &NoteCard::dragMoved, this, &NoteSheet::onDragMoved);
    connect(card, &NoteCard::dragEnded, this, &NoteSheet::onDragEnded);

    card->setText(QString::fromUtf8(entry.text), entry.editable);
    m_cards.insert(entry.id, card);
    presentCard(card, at);
    m_topsValid = false;
    if (m_sheetView) {
        ensureTops();
        card->move(0, m_tops[size_t(at)] - scrolled());
        card->show();
    } else {
        card->hide();
    }
    return card;
}

void NoteSheet::presentCard(NoteCard *card, qsizetype at)
{
    card->setPinnedNote(m_entries[at].pinned);
    card->setShowsRule(at < m_entries.size() - 1);
    refreshAgeLabel(card);
    applySearchPresentation(card);
}

void NoteSheet::dropCard(NoteCard *card)
{
    const QString id = card->id();
    if (m_cards.value(id) == card) {
        m_cards.remove(id);
        if (const std::optional<qsizetype> at = positionOf(id)) {
            Entry &entry = m_entries[*at];
            // What the card holds (typing included) is the note's text from now on.
            if (card->isMaterialized())
                setEntryBytes(entry, card->text().toUtf8());
            entry.height = card->height();
            entry.hasHiddenText = card->canCollapse();
        }
    }
    if (m_drag && m_drag->card == card)
        m_drag.reset();
    card->disconnect(this);
    // The card may be the sender of the callback that dropped it, so it goes later.
    card->hide();
    card->deleteLater();
}

void NoteSheet::cardHeightChanged()
{
    // Many cards can change height in one turn (a font change, the first showing of the
    // sheet), so their placing and the panel's height follow once, on the next turn.
    // A pending re-layout is not put off by the next card: restarted on every change, a zero
    // timer never comes round while changes keep coming.
    m_topsValid = false;
    if (!m_heightChangeTimer.isActive())
        m_heightChangeTimer.start();
}

void NoteSheet::setEntryBytes(Entry &entry, QByteArray text)
{
    entry.lines = NoteCard::lineLengths(text);
    entry.lines.squeeze();
    entry.ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; });
    entry.text = std::move(text);
    // A conversion to UTF-8 reserves room for the worst case: three bytes a character.
    entry.text.squeeze();
}

void NoteSheet::setEntryText(Entry &entry, const QString &text, bool editable)
{
    setEntryBytes(entry, text.toUtf8());
    entry.loaded = true;
    entry.editable = editable;
    entry.height = 0;
    m_topsValid = false;
    if (NoteCard *c = m_cards.value(entry.id))
        c->setText(text, editable);
}

QString NoteSheet::entryText(const Entry &entry) const
{
    if (const NoteCard *c = m_cards.value(entry.id))
        return c->text();
    return QString::fromUtf8(entry.text);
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
    // What is known of each note carries over: its text, and its card unless the style changed.
    QHash<QString, Entry> known;
    known.reserve(m_entries.size());
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!known.contains(entry.id))
            known.insert(entry.id, entry);
    }
    const QHash<QString, NoteCard *> cards = m_cards;
    for (NoteCard *c : cards) {
        if (c->style() != style)
            dropCard(c);
    }
    // A dropped card handed its text to its entry, which is the one to carry over.
    for (const Entry &entry : std::as_const(m_entries)) {
        Entry &carried = known[entry.id];
        carried.text = entry.text;
        carried.ascii = entry.ascii;
        carried.lines = entry.lines;
    }

    QList<NoteRef> ordered;
    const QList<NoteRef> visible = m_noteIndex.visible();
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return ref.pinned; });
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const NoteRef &ref) { return !ref.pinned; });

    m_entries.clear();
    m_entries.reserve(ordered.size());
    for (const NoteRef &ref : std::as_const(ordered)) {
        Entry entry;
        if (const auto found = known.constFind(ref.id); found != known.constEnd())
            entry = *found;
        entry.id = ref.id;
        entry.pinned = ref.pinned;
        entry.collapsed = ref.collapsed;
        entry.created = ref.created;
        // The collapsed flag may have changed; the height follows it.
        entry.height = 0;
        m_entries.append(entry);
    }
    reindex();
    invalidateTops(true);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (reloadingContents || !m_entries[i].loaded)
            loadContents(i);
        if (NoteCard *c = m_cards.value(m_entries[i].id))
            c->setPinnedNote(m_entries[i].pinned);
    }
    const QHash<QString, NoteCard *> left = m_cards;
    for (NoteCard *c : left) {
        if (!m_positions.contains(c->id()))
            dropCard(c);
    }
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        // Typing not yet in its file outlives the note's place on the sheet: it is written
        // when the save works.
        if (!m_positions.contains(it.key()) && !m_saver->isDirty(it.key()))
            m_saver->forget(it.key());
    }

    refreshRules();
    if (!m_focusedID || !m_positions.contains(*m_focusedID)) {
        if (m_entries.isEmpty())
            m_focusedID.reset();
        else
            m_focusedID = m_entries.first().id;
    }
    refreshSections();
    // The cards near the visible part are made now, so the sheet's height is known at once.
    layOutStack();
    emit hiddenNotesChanged();
    emit statusChanged();
    emit contentHeightChanged();
    scheduleMaterialize();
}

void NoteSheet::loadContents(qsizetype at)
{
    Entry &entry = m_entries[at];
    const QString id = entry.id;
    // Typing that is not in the file yet wins over the file: the card keeps showing it and
    // its next save puts it there (keeping an outside version aside).
    if (const std::optional<QString> unsaved = m_saver->unsavedText(id)) {
        setEntryText(entry, *unsaved, true);
        return;
    }
    const Load load = m_store->load(id);
    NoteState state;
    QString text;
    if (load.isLoaded()) {
        state.lastModified = load.modified();
        text = *load.text();
        setEntryText(entry, text, true);
    } else if (const std::optional<Error> error = load.error()) {
        state.canWrite = false;
        setEntryText(entry, unreadableMessage(id, error->description), false);
    } else {
        setEntryText(entry, QString(), true);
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
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString &id = m_entries[i].id;
        const std::optional<NoteState> state = m_saver->state(id);
        // Unsaved typing wins; its save keeps the other version as a conflict copy.
        if (state && state->isDirty)
            continue;
        const std::optional<QDateTime> onDisk = fileDate(id);
        const std::optional<QDateTime> seen = state ? state->lastModified : std::nullopt;
        if (onDisk == seen)
            continue;
        loadContents(i);
    }
    scheduleMaterialize();
}

void NoteSheet::applyFonts()
{
    const Settings &s = settings();
    const QFont font = Settings::font(s.fontName, s.fontSize);
    for (NoteCard *card : std::as_const(m_cards))
        card->apply(font, s.defaultNoteRows);
    // The notes without a card are estimated again in the new font.
    for (Entry &entry : m_entries)
        entry.height = 0;
    invalidateTops();
    scheduleMaterialize();
}

void NoteSheet::pasteIntoFocusedNote()
{
    if (NoteCard *c = focusedCard())
        c->textView()->paste();
}

QSet<QString> NoteSheet::imagesInCards() const
{
    QSet<QString> inCards;
    for (const Entry &entry : m_entries) {
        // Only a text that names an attachment is worth decoding.
        if (m_cards.contains(entry.id) || entry.text.contains("attachments/"))
            inCards.unite(Attachments::referenced(entryText(entry)));
    }
    return inCards;
}

QStringList NoteSheet::noteTexts() const
{
    QStringList texts;
    texts.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        texts.append(entryText(entry));
    return texts;
}

QList<SearchHit> NoteSheet::search(const QString &query) const
{
    // Each text on its own, a leading U+FEFF kept as QString::fromUtf8 keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Most notes hold no match: an ASCII text without the query's bytes is passed over
    // undecoded, as an empty text.
    const std::optional<QByteArray> needle = Search::asciiNeedle(query);
    return Search::run(query, m_entries.size(), [this, &decoder, &needle](qsizetype at, QString &buffer) {
        const Entry &entry = m_entries[at];
        if (const NoteCard *c = m_cards.value(entry.id)) {
            buffer = c->text();
            return;
        }
        if (entry.ascii &&
            (!needle ||
             !QLatin1StringView(entry.text).contains(QLatin1StringView(*needle), Qt::CaseInsensitive))) {
            buffer.clear();
            return;
        }
        // In place: a UTF-8 text never takes more UTF-16 units than it has bytes.
        buffer.resize(entry.text.size());
        QChar *end = decoder.appendToBuffer(buffer.data(), entry.text);
        buffer.truncate(end - buffer.constData());
    });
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

void NoteSheet::refreshAgeLabel(NoteCard *card, const QDateTime &created, const QDateTime &now,
                                const QTimeZone &zone)
{
    const QDateTime date = fileDate(card->id()).value_or(created);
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

void NoteSheet::refreshAgeLabel(NoteCard *card)
{
    if (const std::optional<qsizetype> at = positionOf(card->id()))
        refreshAgeLabel(card, m_entries[*at].created, m_now(), QTimeZone::systemTimeZone());
}

void NoteSheet::refreshSections()
{
    // Only cards show an age; a card made later works its label out then.
    const QDateTime now = m_now();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (NoteCard *card : std::as_const(m_cards)) {
        if (const std::optional<qsizetype> at = positionOf(card->id()))
            refreshAgeLabel(card, m_entries[*at].created, now, zone);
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

// Focus and scrolling

NoteCard *NoteSheet::existingCard(const QString &id) const
{
    return m_cards.value(id);
}

NoteCard *NoteSheet::card(const QString &id)
{
    if (NoteCard *c = m_cards.value(id))
        return c;
    const std::optional<qsizetype> at = positionOf(id);
    return at ? makeCard(*at) : nullptr;
}

QList<NoteCard *> NoteSheet::cards() const
{
    QList<std::pair<qsizetype, NoteCard *>> placed;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        placed.append({m_positions.value(it.key(), -1), it.value()});
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<NoteCard *> ordered;
    ordered.reserve(placed.size());
    for (const auto &[at, c] : std::as_const(placed))
        ordered.append(c);
    return ordered;
}

NoteCard *NoteSheet::focusedCard()
{
    if (m_focusedID) {
        if (NoteCard *c = card(*m_focusedID))
            return c;
    }
    return m_entries.isEmpty() ? nullptr : card(m_entries.first().id);
}

void NoteSheet::focusNote(qsizetype at)
{
    if (at < 0 || at >= m_entries.size())
        return;
    NoteCard *c = card(m_entries[at].id);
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
    const QPointer<NoteCard> target(card);
    layOutStack();
    if (!target)
        return;
    m_notesScroll->verticalScrollBar()->setValue(int(std::max(documentTop(target) - scrollInset, 0.0)));
    // The cards made around the new place may change heights above it; it stays put.
    layOutStack();
}

// Order

NoteCard *NoteSheet::neighbour(NoteCard *card, int offset)
{
    const std::optional<qsizetype> i = positionOf(card->id());
    if (!i)
        return nullptr;
    const qsizetype j = *i + offset;
    if (j < 0 || j >= m_entries.size())
        return nullptr;
    // A bookmarked note moves only among bookmarked notes, the others among themselves.
    if (m_entries[*i].pinned != m_entries[j].pinned)
        return nullptr;
    return this->card(m_entries[j].id);
}

void NoteSheet::swapNotes(qsizetype i, qsizetype j)
{
    m_entries.swapItemsAt(i, j);
    m_positions.insert(m_entries[i].id, i);
    m_positions.insert(m_entries[j].id, j);
    invalidateTops(true);
}

void NoteSheet::swapCards(NoteCard *a, NoteCard *b)
{
    const std::optional<qsizetype> i = positionOf(a->id());
    const std::optional<qsizetype> j = positionOf(b->id());
    if (!i || !j)
        return;
    swapNotes(*i, *j);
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
    for (const Entry &entry : std::as_const(m_entries)) {
        const NoteRef *ref = byID.value(entry.id);
        if (ref && !placed.contains(entry.id)) {
            order.append(*ref);
            placed.insert(entry.id);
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
    focusNote(positionOf(focused->id()).value_or(0));
    Announcement::post(m_chrome ? m_chrome->window() : nullptr,
                       QStringLiteral("Note moved ") +
                           (by < 0 ? QStringLiteral("up") : QStringLiteral("down")));
}

void NoteSheet::onDragBegan(NoteCard *card)
{
    layOutStack();
    Drag drag;
    drag.card = card;
    drag.originIndex = positionOf(card->id()).value_or(0);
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
    // The neighbours' middles come from the sheet's arithmetic: they need no card.
    auto middle = [this](qsizetype at) { return m_sheetView ? noteTop(at) + noteHeight(at) / 2.0 : 0.0; };
    bool moved = false;
    for (;;) {
        const std::optional<qsizetype> at = positionOf(card->id());
        if (!at)
            break;
        const qsizetype i = *at;
        if (i + 1 < m_entries.size() && m_entries[i + 1].pinned == m_entries[i].pinned &&
            target > middle(i + 1)) {
            swapNotes(i, i + 1);
            moved = true;
            continue;
        }
        if (i > 0 && m_entries[i - 1].pinned == m_entries[i].pinned && middle(i - 1) > target) {
            swapNotes(i, i - 1);
            moved = true;
            continue;
        }
        break;
    }
    if (moved) {
        refreshRules();
        layOutStack();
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
        if (const std::optional<qsizetype> found = positionOf(card->id())) {
            qsizetype at = *found;
            const qsizetype origin = std::min(drag.originIndex, m_entries.size() - 1);
            for (; at > origin; --at)
                swapNotes(at, at - 1);
            for (; at < origin; ++at)
                swapNotes(at, at + 1);
            refreshRules();
            layOutStack();
        }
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
    if (const std::optional<qsizetype> at = positionOf(card->id()))
        m_entries[*at].collapsed = card->isCollapsed();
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

bool NoteSheet::isCollapsedAt(qsizetype at) const
{
    const NoteCard *c = m_cards.value(m_entries[at].id);
    return c ? c->isCollapsed() : m_entries[at].collapsed;
}

bool NoteSheet::hasHiddenTextAt(qsizetype at)
{
    if (const NoteCard *c = m_cards.value(m_entries[at].id))
        return c->canCollapse();
    // A note without a card knows it from its height, measured or estimated.
    ensureTops();
    return m_entries[at].hasHiddenText;
}

bool NoteSheet::canCollapseAny()
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!isCollapsedAt(i) && hasHiddenTextAt(i))
            return true;
    }
    return false;
}

bool NoteSheet::canExpandAny() const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (isCollapsedAt(i))
            return true;
    }
    return false;
}

void NoteSheet::setAllCollapsed(bool collapsed)
{
    bool changed = false;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (isCollapsedAt(i) == collapsed || (collapsed && !hasHiddenTextAt(i)))
            continue;
        Entry &entry = m_entries[i];
        entry.collapsed = collapsed;
        if (NoteCard *c = m_cards.value(entry.id))
            c->setCollapsed(collapsed);
        else
            entry.height = 0;
        m_noteIndex.setCollapsed(collapsed, entry.id);
        changed = true;
    }
    if (!changed)
        return;
    writeIndexBack();
    invalidateTops();
    layOutStack();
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
    m_focusedID = id;
    emit statusChanged();
}

void NoteSheet::removeNote(const QString &id)
{
    const std::optional<qsizetype> at = positionOf(id);
    if (!at)
        return;
    if (NoteCard *c = m_cards.value(id)) {
        // A card hidden or deleted while it is being dragged (by automation) ends the drag.
        if (m_drag && m_drag->card == c)
            cancelDrag();
        dropCard(c);
    }
    m_entries.remove(*positionOf(id));
    reindex();
    invalidateTops(true);
    if (m_focusedID == id) {
        if (m_entries.isEmpty())
            m_focusedID.reset();
        else
            m_focusedID = m_entries.first().id;
    }
}

void NoteSheet::hideNote(const QString &id)
{
    m_saver->flush(id);
    m_noteIndex.setHidden(true, id);
    writeIndexBack();
    removeNote(id);
    refreshRules();
    layOutStack();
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
    for (NoteCard *other : cards()) {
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
    for (NoteCard *c : cards()) {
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
    QStringList ids;
    for (const NoteCard *c : cards()) {
        if (c->isConfirmingDelete())
            ids << c->id();
    }
    return ids;
}

bool NoteSheet::isConfirmingDelete() const
{
    return std::any_of(m_cards.cbegin(), m_cards.cend(),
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
    removeNote(id);
    refreshRules();
    layOutStack();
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
    return positionOf(*m_focusedID).value_or(0);
}

QStringList NoteSheet::visibleNoteIDs() const
{
    QStringList ids;
    ids.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        ids << entry.id;
    return ids;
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
    // A card on screen reports what it paints; a note without one, the height it is placed by.
    QList<int> heights;
    heights.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        heights << heightOf(i);
    return heights;
}

QStringList NoteSheet::tabLabels() const
{
    QStringList labels;
    labels.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        if (const NoteCard *c = m_cards.value(entry.id)) {
            labels << NoteStore::titleFrom(c->text(), QStringLiteral("New note"));
            continue;
        }
        // The title is on the first lines with words: a note's head is enough to find it.
        QByteArrayView head(entry.text);
        qsizetype end = 0;
        while (end < head.size()) {
            const qsizetype lineEnd = head.indexOf('\n', end);
            const qsizetype next = lineEnd < 0 ? head.size() : lineEnd + 1;
            const bool words = head.sliced(end, next - end).trimmed().size() > 0;
            end = next;
            if (words)
                break;
        }
        labels << NoteStore::titleFrom(QString::fromUtf8(head.first(end)), QStringLiteral("New note"));
    }
    return labels;
}

QStringList NoteSheet::collapsedNoteIDs() const
{
    QStringList ids;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (const NoteCard *c = m_cards.value(entry.id)) {
            if (c->isShowingCollapsed())
                ids << entry.id;
        } else if (entry.collapsed &&
                   (entry.height > 0 ? entry.hasHiddenText : estimator()(entry.lines, false).hasHiddenText)) {
            ids << entry.id;
        }
    }
    return ids;
}

QStringList NoteSheet::clippedNoteIDs() const
{
    QStringList ids;
    for (NoteCard *c : cards()) {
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
    if (m_entries.isEmpty())
        return std::nullopt;
    const std::optional<qsizetype> at = m_focusedID ? positionOf(*m_focusedID) : std::nullopt;
    return entryText(m_entries[at.value_or(0)]);
}

// Search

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
