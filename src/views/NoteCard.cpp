#include "views/NoteCard.h"

#include "model/NoteStore.h"
#include "views/Access.h"
#include "views/NoteHighlighter.h"
#include "views/NoteMenu.h"
#include "views/NoteStyler.h"
#include "views/UI.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

constexpr int flashMilliseconds = 800;

} // namespace

NoteCard::NoteCard(const QString &id, ListStyle style, const QFont &font, int defaultRows, QWidget *parent)
    : QWidget(parent), m_id(id), m_style(style), m_metrics(CardMetrics::forStyle(style)), m_baseFont(font),
      m_defaultRows(defaultRows)
{
    setAttribute(Qt::WA_Hover, false);
    estimateHeight();
}

NoteCard::~NoteCard()
{
    // The editor outlives this destructor's body (children go with the base class): it
    // must not call back into the card while it goes.
    m_styler.reset();
    if (m_textView) {
        m_textView->disconnect(this);
        m_textView->document()->documentLayout()->disconnect(this);
        m_textView->onTextClick = nullptr;
    }
}

// MARK: - Metrics and measuring

qreal NoteCard::rowHeight() const
{
    return m_metrics.rowHeight(m_baseFont);
}

int NoteCard::collapsedTextHeight() const
{
    return CardMetrics::textHeight(rowHeight(), CardMetrics::collapsedRows);
}

int NoteCard::defaultTextHeight() const
{
    return CardMetrics::textHeight(rowHeight(), m_defaultRows);
}

qreal NoteCard::textWidth() const
{
    // At least 1, so a card narrower than its insets still gives the wrapping and the estimates a
    // positive width.
    return std::max<qreal>(1, width() - m_metrics.leadingInset() - m_metrics.trailingInset());
}

bool NoteCard::isShowingCollapsed() const
{
    // The collapsed flag alone does not shorten a card: a search can override it for a while, and
    // a note with nothing to hide is shown whole. m_hasHiddenText must therefore be current before
    // this is asked.
    return m_isCollapsed && !m_isSearchRevealed && m_hasHiddenText;
}

int NoteCard::estimatedTextHeight(qreal width) const
{
    return CardMetrics::estimatedTextHeight(m_text, m_baseFont, rowHeight(), width);
}

void NoteCard::estimateHeight()
{
    const CardMetrics::TextFit fit =
        CardMetrics::fit(estimatedTextHeight(textWidth()), collapsedTextHeight(), defaultTextHeight(),
                         m_isCollapsed && !m_isSearchRevealed);
    m_hasHiddenText = fit.hasHiddenText;
    m_textHeight = fit.height;
    m_lastMeasuredWidth = textWidth();
    applyFixedHeight();
}

int NoteCard::confirmRowHeight() const
{
    return m_chrome ? m_chrome->confirmRowHeight(width()) : 0;
}

void NoteCard::applyFixedHeight()
{
    const int header = confirmRowHeight();
    const int height = int(m_metrics.topPad) + header + m_textHeight + int(m_metrics.bottomPad);
    // The limits are compared too, since a card can have the right height by chance without being
    // fixed to it.
    if (height != this->height() || minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
    layoutChildren();
}

void NoteCard::updateHeight()
{
    if (!m_textView) {
        const int before = m_textHeight;
        estimateHeight();
        if (before != m_textHeight)
            emit heightChanged();
        return;
    }
    const qreal width = textWidth();
    const bool widthMoved = std::abs(width - m_lastMeasuredWidth) > 0.5;
    if (!m_textHeightDirty && !widthMoved)
        return;
    m_textHeightDirty = false;
    m_lastMeasuredWidth = width;
    const QScopedValueRollback measuring(m_isMeasuring, true);

    QTextDocument *document = m_textView->document();
    // The text wraps at the card's column even while the editor is hidden and has not
    // been resized yet.
    if (widthMoved || m_textView->lineWrapColumnOrWidth() != int(width)) {
        m_textView->setLineWrapColumnOrWidth(int(width));
        // Image lines are as tall as their images at this width.
        if (widthMoved)
            m_highlighter->widthChanged();
    }
    const CardMetrics::TextFit fit =
        CardMetrics::fit(int(std::ceil(document->documentLayout()->documentSize().height())),
                         collapsedTextHeight(), defaultTextHeight(), m_isCollapsed && !m_isSearchRevealed);
    if (fit.hasHiddenText != m_hasHiddenText) {
        m_hasHiddenText = fit.hasHiddenText;
        refreshActionRow();
    }
    if (m_textHeight != fit.height) {
        m_textHeight = fit.height;
        applyFixedHeight();
        emit heightChanged();
    }
}

// MARK: - Stored state

QString NoteCard::text() const
{
    // m_text is emptied once the editor holds the note, so readers have to come through here.
    return m_textView ? m_textView->noteText() : m_text;
}

void NoteCard::setText(const QString &text, bool editable)
{
    // The same text again (a file given a new date) leaves the editor, its caret and undo alone.
    if (m_textView && editable == m_editable && text == this->text())
        return;
    m_text = text;
    m_editable = editable;
    if (!m_textView) {
        m_textHeightDirty = true;
        updateHeight();
        return;
    }
    // Another version of the note (changed elsewhere) keeps the caret and the selection where
    // they were, as far as the new text reaches.
    const int anchor = m_textView->textCursor().anchor();
    const int position = m_textView->textCursor().position();
    fillEditor();
    if (anchor == 0 && position == 0)
        return;
    QTextCursor caret(m_textView->document());
    const int end = m_textView->document()->characterCount() - 1;
    caret.setPosition(std::min(anchor, end));
    caret.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(caret);
}

void NoteCard::fillEditor()
{
    m_styler->populating = true;
    m_styler->textReplaced(m_text);
    QTextDocument *document = m_textView->document();
    document->clear();
    m_styler->applyLineHeight();
    QTextCursor cursor(document);
    cursor.insertText(m_text);
    m_text.clear();
    m_styler->populating = false;
    m_styler->forgetEdit();
    m_textView->setReadOnly(!m_editable);
    document->clearUndoRedoStacks();
    m_textView->moveCursor(QTextCursor::Start);
    m_styler->showSearchMatches(m_searchRanges, m_currentSearchRange, true);
    refreshAccessibilityLabel();
    m_textHeightDirty = true;
    updateHeight();
    refreshFade();
}

void NoteCard::apply(const QFont &font, int defaultRows)
{
    m_baseFont = font;
    m_defaultRows = defaultRows;
    if (m_textView) {
        m_styler->setBaseFont(font);
        m_textView->setFont(font);
        m_textView->document()->setDefaultFont(font);
        m_styler->restyle(std::nullopt, 0);
    }
    m_textHeightDirty = true;
    updateHeight();
}

void NoteCard::setAge(const QString &text)
{
    m_ageText = text;
    if (m_chrome) {
        m_chrome->setAge(text);
        layoutChildren();
    }
}

void NoteCard::setBookmarked(bool bookmarked)
{
    m_isBookmarked = bookmarked;
    if (!m_textView)
        return;
    m_chrome->showBookmarked(bookmarked);
    m_chrome->refreshBookmark(chromeState());
    refreshAccessibilityLabel();
    refreshChrome();
}

// Sets the state without emitting collapseToggled, while collapseTapped() and
// expandOnInteraction() report theirs.
void NoteCard::setCollapsed(bool collapsed)
{
    if (m_isCollapsed == collapsed)
        return;
    m_isCollapsed = collapsed;
    collapseRefresh();
}

void NoteCard::toggleCollapsed()
{
    collapseTapped();
}

void NoteCard::collapseTapped()
{
    m_isCollapsed = !m_isCollapsed;
    collapseRefresh();
    emit collapseToggled(this);
}

void NoteCard::collapseRefresh()
{
    if (m_chrome)
        m_chrome->showCollapsed(m_isCollapsed);
    refreshActionRow();
    m_textHeightDirty = true;
    updateHeight();
    refreshFade();
}

void NoteCard::expandOnInteraction()
{
    if (m_isCollapsed)
        collapseTapped();
}

void NoteCard::setSearchRevealed(bool revealed)
{
    if (m_isSearchRevealed == revealed)
        return;
    // m_isCollapsed stays as it was and no collapseToggled goes out, so the card folds again by
    // itself when the search lets go of it.
    m_isSearchRevealed = revealed;
    collapseRefresh();
}

void NoteCard::setSearchHighlights(const QList<TextRange> &ranges, std::optional<TextRange> current)
{
    m_searchRanges = ranges;
    m_currentSearchRange = current;
    if (m_textView)
        m_styler->showSearchMatches(m_searchRanges, m_currentSearchRange);
}

void NoteCard::setShowsRule(bool shows)
{
    m_showsRule = shows;
    if (m_chrome)
        m_chrome->setShowsRule(shows);
}

void NoteCard::setAttachmentsBase(const std::optional<QString> &base)
{
    if (m_attachmentsBase == base)
        return;
    m_attachmentsBase = base;
    if (m_highlighter) {
        m_highlighter->setAttachmentsBase(base);
        m_textHeightDirty = true;
        updateHeight();
    }
}

QString NoteCard::accessibilityLabel() const
{
    QString label = NoteStore::titleFrom(m_textView ? m_textView->noteTextToFirstLine() : m_text,
                                         QStringLiteral("Empty note"));
    if (m_isBookmarked)
        label += QStringLiteral(", bookmarked");
    return label;
}

void NoteCard::refreshAccessibilityLabel()
{
    if (m_textView)
        m_textView->setAccessibleName(accessibilityLabel());
}

// MARK: - Building

NoteTextView *NoteCard::textView()
{
    // Asking for the editor builds it. Code that just wants the note's words should call text(),
    // which leaves an unbuilt card as light as it was.
    materialize();
    return m_textView;
}

void NoteCard::materialize()
{
    if (m_textView)
        return;
    build();
    fillEditor();
    m_chrome->showBookmarked(m_isBookmarked);
    m_chrome->refreshBookmark(chromeState());
    m_chrome->showCollapsed(m_isCollapsed);
    refreshActionRow();
    refreshButtonFills();
    refreshChrome();
    refreshCardEffect();
    layoutChildren();
}

void NoteCard::build()
{
    setAttribute(Qt::WA_Hover, true);

    m_chrome = new CardChrome(this, m_metrics, m_ageText, m_showsRule);
    connect(m_chrome, &CardChrome::bookmarkClicked, this, [this] { emit bookmarkToggleRequested(this); });
    connect(m_chrome, &CardChrome::hideClicked, this, [this] { emit hideRequested(this); });
    connect(m_chrome, &CardChrome::menuClicked, this, &NoteCard::menuTapped);
    connect(m_chrome, &CardChrome::collapseClicked, this, &NoteCard::collapseTapped);
    connect(m_chrome, &CardChrome::deleteCancelled, this, &NoteCard::cancelDeleteTapped);
    connect(m_chrome, &CardChrome::deleteConfirmed, this, &NoteCard::confirmDeleteTapped);
    connect(m_chrome, &CardChrome::noticeAnswered, this,
            [this](int choice) { emit noticeAnswered(this, choice); });
    m_chrome->setNotice(m_notice);
    connect(m_chrome, &CardChrome::dragBegan, this, [this] {
        setLifted(true);
        emit dragBegan(this);
    });
    connect(m_chrome, &CardChrome::dragMoved, this,
            [this](qreal distance) { emit dragMoved(this, distance); });
    connect(m_chrome, &CardChrome::dragEnded, this, [this] {
        setLifted(false);
        emit dragEnded(this);
    });

    m_textView = new NoteTextView(this);
    // Named, so that what reports the control with the keyboard tells a note's editor from
    // the sheet around it.
    m_textView->setObjectName(QStringLiteral("noteEditor"));
    m_highlighter = m_textView->highlighter();
    m_textView->setUpForCard(m_baseFont);
    m_textView->storeImage = storeImage;
    connect(m_textView, &NoteTextView::dropSessionChanged, this, &NoteCard::dropSessionChanged);
    m_highlighter->setAttachmentsBase(m_attachmentsBase);
    m_styler =
        std::make_unique<NoteStyler>(m_highlighter, m_textView, m_baseFont, m_metrics.lineHeightMultiple);
    m_textView->onTextClick = [card = QPointer<NoteCard>(this)] {
        if (!card || !card->m_isCollapsed)
            return false;
        card->expandOnInteraction();
        return true;
    };
    connect(m_textView, &NoteTextView::resized, this, &NoteCard::refreshFade);
    connect(m_textView, &QTextEdit::textChanged, this, &NoteCard::textDidChange);
    connect(m_textView, &QTextEdit::cursorPositionChanged, this, &NoteCard::selectionDidChange);
    // A long text is laid out in slices after it is set; its height is known at the end.
    connect(m_textView->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] {
                if (m_styler->populating || m_isMeasuring)
                    return;
                m_textHeightDirty = true;
                updateHeight();
            });

    m_textView->show();
    m_chrome->stackOverText();
    refreshColors();
}

// MARK: - Geometry

void NoteCard::layoutChildren()
{
    if (!m_textView)
        return;
    m_textView->setGeometry(m_chrome->textFrame(size(), m_textHeight));
    m_chrome->place(size());
}

void NoteCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Height alone is no reason to measure: updateHeight() changes it itself, and answering that
    // would measure again for nothing. The children are placed in either case, since several hang
    // from the right or bottom edge.
    if (std::abs(textWidth() - m_lastMeasuredWidth) > 0.5)
        updateHeight();
    layoutChildren();
    refreshFade();
}

// MARK: - Hover, action row and chrome

bool NoteCard::isActive() const
{
    // While the question is asked, the hover controls give way to it even under the pointer.
    return m_isHovered && !isConfirmingDelete();
}

void NoteCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void NoteCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void NoteCard::setHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    if (m_textView) {
        refreshActionRow();
        m_chrome->refreshBookmark(chromeState());
        m_chrome->setHandleShown(isActive());
        refreshButtonFills();
    }
    refreshChrome();
}

void NoteCard::refreshActionRow()
{
    if (!m_textView)
        return;
    m_chrome->refreshActions(chromeState());
    refreshButtonFills();
    layoutChildren();
}

void NoteCard::refreshButtonFills()
{
    if (m_textView)
        m_chrome->refreshFills(isActive());
}

CardChrome::State NoteCard::chromeState() const
{
    return {isActive(), m_isBookmarked, isConfirmingDelete(), m_hasHiddenText, m_isCollapsed};
}

void NoteCard::refreshChrome()
{
    update();
}

void NoteCard::refreshColors()
{
    if (!m_textView)
        return;
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, UI::bodyText().resolved());
    m_textView->setPalette(palette);
    m_chrome->refreshColors();
    m_chrome->showBookmarked(m_isBookmarked);
    refreshButtonFills();
}

void NoteCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The appearance follows the application palette.
    if (event->type() == QEvent::PaletteChange && m_textView && !m_styler->populating) {
        m_styler->populating = true;
        refreshColors();
        m_styler->populating = false;
        m_styler->restyle(std::nullopt, 0);
        update();
    }
}

void NoteCard::paintEvent(QPaintEvent *)
{
    CardChrome::paintBackground(this, m_isFlashing, m_isHovered || m_isLifted, isConfirmingDelete());
}

void NoteCard::setLifted(bool lifted)
{
    m_isLifted = lifted;
    // The dragged card has to pass over its neighbours, not under them.
    if (lifted)
        raise();
    refreshCardEffect();
    refreshChrome();
}

void NoteCard::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    refreshCardEffect();
}

void NoteCard::refreshCardEffect()
{
    // Only a card with its editor shows anything to dim.
    CardChrome::applyEffect(this, m_isLifted, m_textView ? m_opacity : 1);
}

qreal NoteCard::dragGrabY() const
{
    if (m_chrome) {
        if (const std::optional<qreal> y = m_chrome->grabY())
            return *y;
    }
    return height() / 2.0;
}

void NoteCard::cancelDrag()
{
    if (m_chrome)
        m_chrome->cancelDrag();
    setLifted(false);
}

void NoteCard::flash()
{
    m_isFlashing = true;
    refreshChrome();
    // The card is the timer's context, so the call is dropped if the card is deleted within the
    // 800 milliseconds.
    QTimer::singleShot(flashMilliseconds, this, [this] {
        m_isFlashing = false;
        refreshChrome();
    });
}

void NoteCard::refreshAccessibilityAppearance()
{
    refreshChrome();
    if (!m_textView)
        return;
    refreshColors();
    m_styler->showSearchMatches(m_searchRanges, m_currentSearchRange, true);
    m_styler->restyle(std::nullopt, 0);
    m_textView->viewport()->update();
}

// MARK: - Fade

void NoteCard::refreshFade()
{
    if (!m_textView)
        return;
    // A line's extra height lies below its text here, and the text is inset 4: the fade ends
    // where the last visible row's text ends.
    const qreal slack =
        rowHeight() - CardMetrics::lineHeightOf(m_baseFont) + m_textView->document()->documentMargin();
    CardChrome::fadeText(m_textView, isShowingCollapsed(), slack);
}

// MARK: - Editing

void NoteCard::textDidChange()
{
    const std::optional<NoteStyler::Edit> edit = m_styler->takeEdit();
    if (!edit)
        return;
    if (!m_textView->isTogglingCheckbox())
        expandOnInteraction();
    m_lastEdit = *edit;
    m_styler->restyle(edit->edited, edit->delta);
    m_styler->showSearchMatches(m_searchRanges, m_currentSearchRange);
    refreshAccessibilityLabel();
    m_textHeightDirty = true;
    updateHeight();
    emit edited(this);
}

void NoteCard::selectionDidChange()
{
    if (m_styler->populating || !m_textView->hasFocus())
        return;
    emit focused(this);
    if (m_textView->isTogglingCheckbox() || !m_isCollapsed)
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_isCollapsed)
            expandOnInteraction();
    });
}

// MARK: - Note menu and delete confirmation

const QList<TextRange> &NoteCard::lastFences() const
{
    static const QList<TextRange> none;
    return m_styler ? m_styler->lastFences() : none;
}

QMenu *NoteCard::makeNoteMenu()
{
    auto *menu = new NoteMenu(this);
    connect(menu, &NoteMenu::copyRequested, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    connect(menu, &NoteMenu::deleteRequested, this, &NoteCard::beginDeleteConfirmation);
    return menu;
}

void NoteCard::menuTapped()
{
    QMenu *menu = makeNoteMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QWidget *button = m_chrome->menuButton();
    menu->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
}

void NoteCard::beginDeleteConfirmation()
{
    setConfirming(true);
}

void NoteCard::setNotice(const CardNotice &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    if (!m_chrome)
        return;
    m_chrome->setNotice(notice);
    applyFixedHeight();
    emit heightChanged();
}

bool NoteCard::isConfirmingDelete() const
{
    return m_chrome && m_chrome->isConfirming();
}

void NoteCard::setConfirming(bool on)
{
    materialize();
    m_chrome->setConfirming(on);
    refreshActionRow();
    m_chrome->setHandleShown(!on && isActive());
    m_chrome->refreshBookmark(chromeState());
    refreshButtonFills();
    applyFixedHeight();
    if (on)
        m_chrome->focusCancel();
    refreshChrome();
    emit heightChanged();
}

void NoteCard::cancelDeleteTapped()
{
    setConfirming(false);
    emit deleteCancelled(this);
}

void NoteCard::confirmDeleteTapped()
{
    // The question is closed first and the signal sent last, so nothing here touches the card
    // after the owner has acted on the request.
    setConfirming(false);
    emit deleteRequested(this);
}

} // namespace varnel
