#include "panel/SheetView.h"

#include "model/Settings.h"
#include "panel/CardHover.h"
#include "panel/CaretScroll.h"
#include "panel/NoteList.h"
#include "views/FadingClipView.h"
#include "views/NoteTextView.h"
#include "views/PanelChrome.h"
#include "views/SheetCanvas.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

namespace varnel {

namespace {

constexpr int scrollInset = 8;
// Cards kept beyond those near the visible part before the farthest go: scrolling back a
// little finds its cards still there, and a sheet of a few dozen notes never lets one go.
constexpr qsizetype spareCards = 48;

} // namespace

SheetView::SheetView(NoteList &notes, PanelChrome *chrome, QObject *parent)
    : QObject(parent), m_notes(notes), m_chrome(chrome), m_scroll(chrome->notesScroll()),
      m_sheet(chrome->sheetCanvas()), m_style(settings().resolvedListStyle()), m_drag(chrome->notesScroll())
{
    m_layOutTimer.setSingleShot(true);
    m_layOutTimer.setInterval(0);
    connect(&m_layOutTimer, &QTimer::timeout, this, [this] {
        placeCards();
        refreshHover();
    });
    m_heightChangeTimer.setSingleShot(true);
    m_heightChangeTimer.setInterval(0);
    connect(&m_heightChangeTimer, &QTimer::timeout, this, &SheetView::heightsSettled);
    m_caretTimer.setSingleShot(true);
    m_caretTimer.setInterval(0);
    connect(&m_caretTimer, &QTimer::timeout, this, &SheetView::keepCaretInView);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &SheetView::sheetScrolled);
    // The range changes with the viewport's height as well as with the sheet's.
    connect(bar, &QScrollBar::rangeChanged, this, &SheetView::scheduleLayOut);
    // A new width re-wraps every card: the heights of those not made are estimated again.
    if (m_sheet)
        m_sheet->installEventFilter(this);
}

SheetView::~SheetView() = default;

bool SheetView::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the view's own destruction sends events through here, and a QPointer
    // cannot be read while its object is half destroyed.
    if (event->type() == QEvent::UpdateRequest && watched == m_window && m_caretTimer.isActive())
        keepCaretInView();
    if (event->type() == QEvent::Resize && watched == m_sheet && cardWidth() != m_geometry.estimatedWidth()) {
        // The cards still have their old width: where the caret is on screen now is where it
        // stays once they are wrapped anew, when it is on screen at all.
        if (const std::optional<QRect> caret = caretRect(); caret && !m_caretOnScreen) {
            const int onScreen = caret->top() - scrolled();
            if (onScreen >= 0 && caret->bottom() - scrolled() < viewportHeight())
                m_caretOnScreen = onScreen;
        }
        invalidate();
        scheduleLayOut();
    }
    return QObject::eventFilter(watched, event);
}

// Geometry

int SheetView::cardWidth() const
{
    if (m_sheet)
        return m_sheet->width();
    return m_chrome ? m_chrome->width() : 0;
}

int SheetView::viewportHeight() const
{
    if (m_scroll)
        return m_scroll->viewport()->height();
    return m_chrome ? m_chrome->height() : 0;
}

CardMetrics::Estimator SheetView::estimator() const
{
    const Settings &s = settings();
    return CardMetrics::estimator(m_style, s.font(), s.defaultNoteRows, cardWidth());
}

void SheetView::ensureGeometry()
{
    const int width = cardWidth();
    if (width == m_geometry.estimatedWidth() && m_geometry.isCurrent(m_notes.size()))
        return;
    auto measure = [this](const QString &id) -> std::optional<SheetGeometry::Measured> {
        if (const NoteCard *c = m_cards.value(id))
            return SheetGeometry::Measured{c->height(), c->canCollapse()};
        return std::nullopt;
    };
    m_geometry.ensure(m_notes, width, measure, estimator());
}

void SheetView::forgetHeights()
{
    for (NoteRecord &record : m_notes)
        record.height = 0;
    invalidate();
}

int SheetView::noteTop(qsizetype at)
{
    ensureGeometry();
    return m_geometry.top(at);
}

int SheetView::noteHeight(qsizetype at) const
{
    if (at < 0 || at >= m_notes.size())
        return 0;
    const NoteRecord &record = m_notes[at];
    if (const NoteCard *c = m_cards.value(record.id))
        return c->height();
    return record.height > 0 ? record.height : estimator()(record.lines, record.collapsed).height;
}

bool SheetView::hasHiddenText(qsizetype at)
{
    if (const NoteCard *c = m_cards.value(m_notes[at].id))
        return c->canCollapse();
    // A note without a card knows it from its height, measured or estimated.
    ensureGeometry();
    return m_notes[at].hasHiddenText;
}

double SheetView::documentTop(const NoteCard *card)
{
    const std::optional<qsizetype> at = m_notes.positionOf(card->id());
    return at ? noteTop(*at) : 0;
}

int SheetView::scrolled() const
{
    return m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
}

bool SheetView::scrolls() const
{
    return !m_scroll.isNull();
}

void SheetView::setScrolled(int value)
{
    if (m_scroll)
        m_scroll->verticalScrollBar()->setValue(value);
}

// Placing the cards

void SheetView::layOut()
{
    placeCards();
}

void SheetView::placeCards()
{
    if (m_placing)
        return;
    const QScopedValueRollback placing(m_placing, true);
    QScrollBar *bar = m_scroll ? m_scroll->verticalScrollBar() : nullptr;
    std::optional<std::pair<QString, int>> anchor;
    if (!m_geometry.takeOrderChanged() && !m_drag.isActive())
        anchor = m_anchor;
    const int width = cardWidth();
    // The scroll area takes the new height at once, so the scroll range is current.
    auto setContentHeight = [this] {
        if (m_sheet)
            m_sheet->setContentHeight(m_geometry.contentHeight());
    };
    auto keepAnchor = [this, &anchor, bar] {
        if (!bar)
            return;
        if (m_caretOnScreen) {
            if (const std::optional<QRect> caret = caretRect()) {
                const int wanted = caret->top() - *m_caretOnScreen;
                if (bar->value() != wanted)
                    bar->setValue(wanted);
                return;
            }
        }
        if (!anchor)
            return;
        if (const std::optional<qsizetype> at = m_notes.positionOf(anchor->first)) {
            const int wanted = m_geometry.top(*at) + anchor->second;
            if (bar->value() != wanted)
                bar->setValue(wanted);
        }
    };
    qsizetype from = 0;
    qsizetype to = -1;
    // Making and building cards changes their heights, which moves the ones below; a few
    // rounds settle it.
    for (int round = 0; round < 4; ++round) {
        invalidate();
        ensureGeometry();
        setContentHeight();
        keepAnchor();
        const double offset = scrolled();
        const double viewport = viewportHeight();
        bool changed = false;
        if (!m_notes.isEmpty()) {
            from = m_geometry.noteAt(offset - viewport);
            to = m_geometry.noteAt(offset + 2 * viewport);
            for (qsizetype i = from; i <= to; ++i) {
                NoteCard *c = m_cards.value(m_notes[i].id);
                if (!c)
                    c = makeCard(i);
                if (c->width() != width)
                    c->resize(width, c->height());
                c->materialize();
                if (c->height() != m_notes[i].height)
                    changed = true;
            }
        }
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            NoteCard *c = it.value();
            const qsizetype at = m_notes.positionOr(it.key(), -1);
            if (at < 0)
                continue;
            if (c->width() != width)
                c->resize(width, c->height());
            if (c->height() != m_notes[at].height)
                changed = true;
            c->move(0, m_geometry.top(at) - int(offset));
            if (c->isHidden())
                c->show();
        }
        if (!changed)
            break;
    }
    invalidate();
    ensureGeometry();
    setContentHeight();
    keepAnchor();
    // The sheet view is only as tall as the viewport: each card sits as far up as the sheet
    // is scrolled.
    const int offset = scrolled();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (const qsizetype at = m_notes.positionOr(it.key(), -1); at >= 0)
            it.value()->move(0, m_geometry.top(at) - offset);
    }
    pruneCards(from, to);
    rememberAnchor();
    m_caretOnScreen.reset();
}

void SheetView::rememberAnchor()
{
    // The tops as the cards were last placed, even when a height has changed since.
    const QScrollBar *bar = m_scroll ? m_scroll->verticalScrollBar() : nullptr;
    m_anchor.reset();
    if (!bar || bar->value() <= 0 || m_notes.isEmpty() || !m_geometry.spans(m_notes.size()))
        return;
    // The first card that begins in the viewport: a change of the card cut by the viewport's
    // top edge moves nothing below it either.
    const qsizetype at = m_geometry.firstFrom(bar->value());
    m_anchor = std::make_pair(m_notes[at].id, bar->value() - m_geometry.top(at));
}

void SheetView::pruneCards(qsizetype from, qsizetype to)
{
    const qsizetype near = std::max<qsizetype>(0, to - from + 1);
    if (m_cards.size() <= near + spareCards)
        return;
    // The farthest go first; a card that is busy stays wherever it is.
    QList<std::pair<qsizetype, NoteCard *>> far;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const qsizetype at = m_notes.positionOr(it.key(), -1);
        NoteCard *c = it.value();
        if (at >= from && at <= to)
            continue;
        if (it.key() == m_focusedID || c->isConfirmingDelete() || m_drag.isDragging(c) || c->isHovered() ||
            c->isFlashing() || (c->isMaterialized() && c->textView()->hasFocus()))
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

void SheetView::scheduleLayOut()
{
    // A pending build is not put off again: restarted on every step of a scroll, a zero timer
    // never comes round while the steps keep coming.
    if (!m_layOutTimer.isActive())
        m_layOutTimer.start();
}

void SheetView::sheetScrolled()
{
    if (m_placing)
        return;
    rememberAnchor();
    if (m_drag.isActive())
        followDrag();
    // Built now rather than on the next turn, so the frame painted for this scroll shows them:
    // dragging the scroll bar's thumb moves the sheet further with every pointer move.
    placeCards();
    refreshHover();
}

void SheetView::heightsSettled()
{
    m_heightChangeTimer.stop();
    placeCards();
    emit contentHeightChanged();
    refreshHover();
}

void SheetView::cardHeightChanged()
{
    // Many cards can change height in one turn (a font change, the first showing of the
    // sheet), so their placing and the panel's height follow once, on the next turn.
    // A pending re-layout is not put off by the next card: restarted on every change, a zero
    // timer never comes round while changes keep coming.
    invalidate();
    if (!m_heightChangeTimer.isActive())
        m_heightChangeTimer.start();
}

void SheetView::scrollTo(NoteCard *card)
{
    card->materialize();
    if (!m_scroll)
        return;
    const QPointer<NoteCard> target(card);
    layOut();
    if (!target)
        return;
    setScrolled(int(std::max(documentTop(target) - scrollInset, 0.0)));
    // The cards made around the new place may change heights above it; it stays put.
    layOut();
}

// The caret

std::optional<QRect> SheetView::caretRect()
{
    if (!m_focusedID)
        return std::nullopt;
    NoteCard *c = m_cards.value(*m_focusedID);
    if (!c || !c->isMaterialized() || !c->textView()->hasFocus())
        return std::nullopt;
    return textRect(c, c->textView()->cursorRect());
}

std::optional<QRect> SheetView::textRect(NoteCard *card, const QRect &inViewport)
{
    const std::optional<qsizetype> at = m_notes.positionOf(card->id());
    if (!at)
        return std::nullopt;
    const QPoint inCard = card->textView()->viewport()->mapTo(card, inViewport.topLeft());
    return QRect(inCard.x(), noteTop(*at) + inCard.y(), inViewport.width(), inViewport.height());
}

bool SheetView::isCaretOnScreen()
{
    const std::optional<QRect> caret = caretRect();
    return caret && caret->top() >= scrolled() && caret->bottom() < scrolled() + viewportHeight();
}

void SheetView::scheduleCaretInView()
{
    // A caret the pointer put somewhere is on screen already; context lines would only make
    // the sheet move under a click or a drag near its edge.
    m_caretByPointer = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (!m_caretTimer.isActive())
        m_caretTimer.start();
    // The key's own repaint is asked for in this turn, and the window paints it before a
    // zero timer comes round: the caret is brought into view just before that paint, so one
    // frame shows the key where the sheet is going to be. The timer stays for a turn that
    // paints nothing.
    if (QWidget *window = m_sheet ? m_sheet->window() : nullptr; window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window)
            window->installEventFilter(this);
    }
}

void SheetView::keepCaretInView()
{
    m_caretTimer.stop();
    if (!m_scroll)
        return;
    // The edit that moved the caret may have changed the card's height: the cards are placed
    // first, so the caret is measured where it will be painted.
    if (m_heightChangeTimer.isActive())
        heightsSettled();
    if (const std::optional<QRect> caret = caretRect())
        scrollToShow(*caret, m_caretByPointer ? 0 : CaretScroll::contextLines);
}

void SheetView::bringIntoView(NoteCard *card, qsizetype position)
{
    if (!m_scroll || !card)
        return;
    const QPointer<NoteCard> target(card);
    card->materialize();
    if (m_heightChangeTimer.isActive())
        heightsSettled();
    if (!target)
        return;
    NoteTextView *view = target->textView();
    QTextCursor at(view->document());
    at.setPosition(int(std::clamp<qsizetype>(position, 0, view->document()->characterCount() - 1)));
    if (const std::optional<QRect> rect = textRect(target, view->cursorRect(at)))
        scrollToShow(*rect, CaretScroll::contextLines);
    layOut();
}

void SheetView::scrollToShow(const QRect &rect, int lines)
{
    if (const std::optional<int> wanted =
            CaretScroll::scrolledToShow(rect, lines, viewportHeight(), scrolled()))
        setScrolled(*wanted);
}

// Cards

NoteCard *SheetView::makeCard(qsizetype at)
{
    const NoteRecord &record = m_notes[at];
    const Settings &s = settings();
    QWidget *parent = m_sheet ? static_cast<QWidget *>(m_sheet) : m_chrome.data();
    auto *card = new NoteCard(record.id, m_style, s.font(), s.defaultNoteRows, parent);
    card->resize(cardWidth(), card->height());
    card->setCollapsed(record.collapsed);
    card->setAttachmentsBase(m_attachmentsBase);
    connect(card, &NoteCard::focused, this, [this](NoteCard *c) {
        m_focusedID = c->id();
        scheduleCaretInView();
        emit cardFocused(c);
    });
    // An edit that leaves the caret's position alone (a box toggled from the keyboard) still
    // brings it into view; a box clicked keeps the sheet still, as the user looks at the box.
    connect(card, &NoteCard::edited, this, [this](NoteCard *c) {
        const bool clickedBox =
            c->textView()->isTogglingCheckbox() && QGuiApplication::mouseButtons() != Qt::NoButton;
        if (c->id() == m_focusedID && c->textView()->hasFocus() && !clickedBox)
            scheduleCaretInView();
    });
    connect(card, &NoteCard::heightChanged, this, &SheetView::cardHeightChanged);
    connect(card, &NoteCard::dragBegan, this, &SheetView::onDragBegan);
    connect(card, &NoteCard::dragMoved, this, &SheetView::onDragMoved);
    connect(card, &NoteCard::dragEnded, this, &SheetView::onDragEnded);

    card->setText(QString::fromUtf8(record.text), record.editable);
    m_cards.insert(record.id, card);
    card->setShowsRule(at < m_notes.size() - 1);
    emit cardMade(card);
    invalidate();
    if (m_sheet) {
        card->move(0, noteTop(at) - scrolled());
        card->show();
    } else {
        card->hide();
    }
    return card;
}

NoteCard *SheetView::card(const QString &id)
{
    if (NoteCard *c = m_cards.value(id))
        return c;
    const std::optional<qsizetype> at = m_notes.positionOf(id);
    return at ? makeCard(*at) : nullptr;
}

QList<NoteCard *> SheetView::cards() const
{
    QList<std::pair<qsizetype, NoteCard *>> placed;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        placed.append({m_notes.positionOr(it.key(), -1), it.value()});
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<NoteCard *> ordered;
    ordered.reserve(placed.size());
    for (const auto &[at, c] : std::as_const(placed))
        ordered.append(c);
    return ordered;
}

void SheetView::dropCard(NoteCard *card)
{
    const QString id = card->id();
    if (m_cards.value(id) == card) {
        m_cards.remove(id);
        if (const std::optional<qsizetype> at = m_notes.positionOf(id)) {
            NoteRecord &record = m_notes[*at];
            if (card->isMaterialized())
                record.setBytes(card->text().toUtf8());
            record.height = card->height();
            record.hasHiddenText = card->canCollapse();
        }
    }
    if (m_drag.isDragging(card))
        m_drag.finish();
    card->disconnect(this);
    emit cardDropped(card);
    // The card may be the sender of the callback that dropped it, so it goes later.
    card->hide();
    card->deleteLater();
}

void SheetView::refreshRules()
{
    const qsizetype count = m_notes.size();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        it.value()->setShowsRule(m_notes.positionOr(it.key(), count - 1) < count - 1);
}

void SheetView::refreshHover()
{
    if (m_drag.isActive() || !m_scroll || !m_scroll->isVisible() || QApplication::activePopupWidget())
        return;
    CardHover::clearLeft(m_cards, CardHover::cardUnder(m_scroll->viewport(), QCursor::pos()));
}

// Order and dragging

void SheetView::swapNotes(qsizetype i, qsizetype j)
{
    m_notes.swap(i, j);
    invalidate(true);
}

void SheetView::swapCards(NoteCard *a, NoteCard *b)
{
    const std::optional<qsizetype> i = m_notes.positionOf(a->id());
    const std::optional<qsizetype> j = m_notes.positionOf(b->id());
    if (!i || !j)
        return;
    swapNotes(*i, *j);
    refreshRules();
    layOut();
}

void SheetView::onDragBegan(NoteCard *card)
{
    layOut();
    SheetDrag::Start start;
    start.card = card;
    start.originIndex = m_notes.positionOf(card->id()).value_or(0);
    const double top = documentTop(card);
    start.originCenterY = m_sheet ? top + card->height() / 2.0 : 0.0;
    start.scrolledAtStart = scrolled();
    start.pointerAtStart = top + card->dragGrabY() - start.scrolledAtStart;
    m_drag.begin(start);
    emit dragBegan();
}

void SheetView::onDragMoved(NoteCard *card, double dy)
{
    if (!m_drag.isDragging(card))
        return;
    m_drag.setDistance(dy);
    followDrag();
    m_drag.updateAutoScroll();
}

void SheetView::followDrag()
{
    NoteCard *card = m_drag.card();
    if (!card)
        return;
    const double target = m_drag.target();
    // The neighbours' middles come from the sheet's arithmetic: they need no card.
    auto middle = [this](qsizetype at) { return m_sheet ? noteTop(at) + noteHeight(at) / 2.0 : 0.0; };
    bool moved = false;
    for (;;) {
        const std::optional<qsizetype> at = m_notes.positionOf(card->id());
        if (!at)
            break;
        const qsizetype i = *at;
        if (i + 1 < m_notes.size() && m_notes.sameSection(i, i + 1) && target > middle(i + 1)) {
            swapNotes(i, i + 1);
            moved = true;
            continue;
        }
        if (i > 0 && m_notes.sameSection(i, i - 1) && middle(i - 1) > target) {
            swapNotes(i, i - 1);
            moved = true;
            continue;
        }
        break;
    }
    if (moved) {
        refreshRules();
        layOut();
    }
}

void SheetView::onDragEnded(NoteCard *card)
{
    if (!m_drag.isDragging(card))
        return;
    m_drag.finish();
    emit dragDropped();
    refreshHover();
}

void SheetView::cancelDrag()
{
    const std::optional<SheetDrag::Start> drag = m_drag.finish();
    if (!drag)
        return;
    if (NoteCard *card = drag->card) {
        // Only the dragged card changed places, so taking it back restores the order.
        if (const std::optional<qsizetype> found = m_notes.positionOf(card->id())) {
            qsizetype at = *found;
            const qsizetype origin = std::min(drag->originIndex, m_notes.size() - 1);
            for (; at > origin; --at)
                swapNotes(at, at - 1);
            for (; at < origin; ++at)
                swapNotes(at, at + 1);
            refreshRules();
            layOut();
        }
        card->cancelDrag();
    }
    emit dragCancelled();
}

// Read-outs

QList<int> SheetView::cardHeights() const
{
    QList<int> heights;
    heights.reserve(m_notes.size());
    for (qsizetype i = 0; i < m_notes.size(); ++i)
        heights << noteHeight(i);
    return heights;
}

QStringList SheetView::collapsedNoteIDs() const
{
    QStringList ids;
    for (const NoteRecord &record : m_notes) {
        if (const NoteCard *c = m_cards.value(record.id)) {
            if (c->isShowingCollapsed())
                ids << record.id;
        } else if (record.collapsed && (record.height > 0 ? record.hasHiddenText
                                                          : estimator()(record.lines, false).hasHiddenText)) {
            ids << record.id;
        }
    }
    return ids;
}

QStringList SheetView::clippedNoteIDs() const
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

} // namespace varnel
