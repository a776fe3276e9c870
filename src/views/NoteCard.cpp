/*
 * Shows one note in two stages: first a bare widget with an estimated height, then, once
 * materialize() runs, a live editor with its rail, buttons and delete question. The text lives in
 * m_text until fillEditor() moves it into the editor's document. Changes of text, font, width or
 * collapsing go through updateHeight(), which fixes the card's height and emits heightChanged when
 * the text's height moved. m_isPopulating and m_isMeasuring keep the editor's own signals from
 * being taken for edits or from starting another measurement.
 */
#include "views/NoteCard.h"

#include "model/AttachmentImages.h"
#include "model/InlineImage.h"
#include "model/Markdown.h"
#include "model/NoteStore.h"
#include "views/Access.h"
#include "views/DragHandle.h"
#include "views/LiftEffect.h"
#include "views/NoteLayoutManager.h"
#include "views/PointerButton.h"
#include "views/RuleView.h"
#include "views/SymbolIcon.h"
#include "views/UI.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

constexpr int actionWidth = 24;
constexpr int actionHeight = 20;
constexpr int actionSymbolSize = 11;
constexpr qreal fadeHeight = 16;
constexpr int flashMilliseconds = 800;

QColor systemRed()
{
    return QColor(255, 59, 48);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

// The height of one laid-out line of `font`, before any line height multiple: what the
// editor's layout gives a line of body text.
qreal lineHeightOf(const QFont &font)
{
    // Shared by all cards, so one font is laid out once however many cards ask. Nothing locks it:
    // calls belong on one thread.
    static QHash<QString, qreal> cache;
    const QString key = font.key();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QTextLayout layout(QStringLiteral("M"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal height = line.height();
    // Past 64 fonts the cache starts over; a dropped entry costs one more layout and nothing else.
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, height);
    return height;
}

} // namespace

// The values are positional, so they must follow the order of the fields in Metrics. The airy
// style leaves the switch and takes the last return, which also covers a value outside the
// enumerators.
NoteCard::Metrics NoteCard::Metrics::forStyle(ListStyle style)
{
    switch (style) {
    case ListStyle::rail:
        return {56, false, 14, 20, 12, 12, 14, 1.25, false};
    case ListStyle::railRight:
        return {52, true, 14, 20, 12, 12, 14, 1.25, false};
    case ListStyle::airy:
        break;
    }
    return {0, false, 0, 24, 14, 28, 16, 1.35, true};
}

// The side with the gutter is inset by the gutter plus contentPad, the other side by edgePad.
// Without a gutter both sides get edgePad.
qreal NoteCard::Metrics::leadingInset() const
{
    return gutter > 0 && !gutterOnRight ? gutter + contentPad : edgePad;
}

qreal NoteCard::Metrics::trailingInset() const
{
    return gutter > 0 && gutterOnRight ? gutter + contentPad : edgePad;
}

NoteCard::NoteCard(const QString &id, ListStyle style, const QFont &font, int defaultRows, QWidget *parent)
    : QWidget(parent), m_id(id), m_style(style), m_metrics(Metrics::forStyle(style)), m_baseFont(font),
      m_defaultRows(defaultRows)
{
    // A card without its editor has no hover controls, so Qt need not repaint it on enter and
    // leave; build() turns this on.
    setAttribute(Qt::WA_Hover, false);
    // Gives the card a fixed height before its text and final width are known. setText() and a
    // resize that changes the width estimate it again.
    estimateHeight();
}

NoteCard::~NoteCard()
{
    // The editor outlives this destructor's body (children go with the base class): it
    // must not call back into the card while it goes.
    if (m_layout)
        m_layout->styleBlock = nullptr;
    if (m_textView) {
        m_textView->disconnect(this);
        m_textView->document()->documentLayout()->disconnect(this);
        m_textView->onTextClick = nullptr;
    }
}

// MARK: - Metrics and measuring

qreal NoteCard::rowHeight() const
{
    return lineHeightOf(m_baseFont) * m_metrics.lineHeightMultiple;
}

int NoteCard::collapsedTextHeight() const
{
    // The 8 is the document margin of 4 above and below the text.
    return int(std::ceil(rowHeight() * collapsedRows)) + 8;
}

int NoteCard::defaultTextHeight() const
{
    // With rows of 17.5 points and 3 default rows this is 53 + 8 = 61: the rows are rounded up
    // together, not one by one.
    return int(std::ceil(rowHeight() * m_defaultRows)) + 8;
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

namespace {

// The editor's rows of one line of text `characters` long, or of an image line, in points.
struct RowEstimator {
    qreal column = 1;
    qsizetype perRow = 1;
    qreal row = 1;

    RowEstimator(const QFont &font, qreal rowHeight, qreal width)
        // The editor's text is inset 4 on every side.
        : column(std::max<qreal>(1, width - 8)), row(rowHeight)
    {
        const qreal average = std::max<qreal>(1, QFontMetricsF(font).averageCharWidth());
        // A width of 308 leaves a column of 300; at an average of 7 per character that is 42
        // characters a row. Word wrapping is ignored, so the result is an estimate.
        perRow = std::max<qsizetype>(1, qsizetype(column / average));
    }

    qreal textLine(qsizetype characters) const
    {
        // Division rounded up, with one row for an empty line: at 42 a row, 100 characters take
        // (100 + 41) / 42 = 3 rows.
        return row * qreal(std::max<qsizetype>(1, (characters + perRow - 1) / perRow));
    }

    // Nothing when the line holds no image.
    std::optional<qreal> imageLine(QStringView line) const
    {
        // A cheap test of both ends spares most text lines the search for image spans. A line with
        // words before or after its image counts as text.
        const QStringView trimmed = line.trimmed();
        if (!trimmed.startsWith(u"![") || !trimmed.endsWith(u')'))
            return std::nullopt;
        const auto spans = InlineImage::spans(line);
        if (spans.isEmpty())
            return std::nullopt;
        // Looks in the cache and decodes nothing, to keep estimating quick. An image that is not
        // there yet counts as three rows, the same figure the Estimator uses.
        const auto image = AttachmentImages::shared().cached(spans.first().path);
        return image
                   ? AttachmentImages::displaySize(image, column - 2).height() + AttachmentImages::linePadding
                   : 3 * row;
    }
};

int textHeightFrom(qreal rows)
{
    return int(std::ceil(rows)) + 8;
}

} // namespace

int NoteCard::estimatedTextHeight(qreal width) const
{
    const RowEstimator rows(m_baseFont, rowHeight(), width);
    qreal height = 0;
    const QStringView text(m_text);
    qsizetype start = 0;
    while (true) {
        // A line break at the very end leaves one more, empty line, as it does in an editor: "a\n"
        // counts two rows. An empty text counts one.
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        const QStringView line = text.mid(start, end - start);
        height += rows.imageLine(line).value_or(rows.textLine(line.size()));
        if (last)
            break;
        start = end + 1;
    }
    return textHeightFrom(height);
}

// Boils a note down to one number per line, from which an Estimator can tell the card's height
// without the text or a card. It splits lines as estimatedTextHeight() does, the empty last line
// included.
QList<quint16> NoteCard::lineLengths(QByteArrayView utf8)
{
    QList<quint16> lines;
    qsizetype start = 0;
    while (true) {
        qsizetype end = utf8.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = utf8.size();
        const QByteArrayView line = utf8.sliced(start, end - start);
        // Characters, not bytes: the bytes that continue a character do not count.
        qsizetype characters = line.size();
        // Bytes of the form 10xxxxxx continue a character: "é" is C3 A9 in UTF-8, two bytes less
        // one, so it counts as 1.
        for (const char c : line)
            characters -= (c & 0xc0) == 0x80;
        const QByteArrayView trimmed = line.trimmed();
        const bool image = trimmed.startsWith("![") && trimmed.endsWith(')');
        // imageLine is a marker, not a length. Text is capped one below it, so a huge line neither
        // overflows 16 bits nor passes for an image.
        lines.append(image ? imageLine : quint16(std::min<qsizetype>(characters, imageLine - 1)));
        if (last)
            break;
        start = end + 1;
    }
    return lines;
}

// Works out once what depends on the style, font and width, so that it can be applied to many
// notes. The formulas repeat those of the card's own methods and have to change with them, or a
// card would come out at another height than was estimated for it.
NoteCard::Estimator NoteCard::estimator(ListStyle style, const QFont &font, int defaultRows, qreal cardWidth)
{
    const Metrics metrics = Metrics::forStyle(style);
    Estimator estimator;
    estimator.row = lineHeightOf(font) * metrics.lineHeightMultiple;
    const qreal width = std::max<qreal>(1, cardWidth - metrics.leadingInset() - metrics.trailingInset());
    estimator.perRow = RowEstimator(font, estimator.row, width).perRow;
    estimator.collapsedText = int(std::ceil(estimator.row * collapsedRows)) + 8;
    estimator.defaultText = int(std::ceil(estimator.row * defaultRows)) + 8;
    // Each pad is cut to a whole number before adding, exactly as applyFixedHeight() does; cutting
    // the sum could differ by a point.
    estimator.pads = int(metrics.topPad) + int(metrics.bottomPad);
    return estimator;
}

NoteCard::Estimate NoteCard::Estimator::operator()(const QList<quint16> &lines, bool collapsed) const
{
    // With 42 characters a row, lines of 10, 0 and 100 give 1 + 1 + 3 = 5 rows; at 20 points a row
    // the text is 100 + 8 = 108 high.
    qsizetype rows = 0;
    for (const quint16 length : lines) {
        // An image not decoded yet is taken as three rows, as its card takes it.
        rows += length == imageLine ? 3 : std::max<qsizetype>(1, (length + perRow - 1) / perRow);
    }
    const int estimated = textHeightFrom(row * qreal(std::max<qsizetype>(rows, 1)));
    // The spare point keeps a rounding difference from counting as hidden text. estimateHeight()
    // and updateHeight() use the same margin.
    const bool hidden = estimated > collapsedText + 1;
    // The default height is a lower limit for notes shown whole; a collapsed note with hidden text
    // is cut to exactly the collapsed height.
    const int text = collapsed && hidden ? collapsedText : std::max(estimated, defaultText);
    return {pads + text, hidden};
}

void NoteCard::estimateHeight()
{
    const int estimate = estimatedTextHeight(textWidth());
    const int collapsed = collapsedTextHeight();
    // Set before the next line, where isShowingCollapsed() reads it.
    m_hasHiddenText = estimate > collapsed + 1;
    m_textHeight = isShowingCollapsed() ? collapsed : std::max(estimate, defaultTextHeight());
    // Recorded before the height is applied: setFixedHeight() can bring a resize event, and
    // resizeEvent() compares with this width to decide whether to measure again.
    m_lastMeasuredWidth = textWidth();
    applyFixedHeight();
}

int NoteCard::confirmRowHeight() const
{
    // Zero unless the question is showing, so the card grows by its height while it is asked and
    // shrinks back afterwards.
    return isConfirmingDelete() ? m_confirmRow->sizeHint().height() : 0;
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

// Without an editor the height is estimated afresh at every call. With one, the document is
// measured, but just when something marked the height dirty or the column moved by more than half
// a point; callers that change the content must set m_textHeightDirty first.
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
    // Wrapping and restyling below make the document report new sizes. The flag stops that handler
    // from calling back in here, and holds until the function returns, so slots of heightChanged
    // run under it as well.
    const QScopedValueRollback measuring(m_isMeasuring, true);

    QTextDocument *document = m_textView->document();
    // The text wraps at the card's column even while the editor is hidden and has not
    // been resized yet.
    if (widthMoved || m_textView->lineWrapColumnOrWidth() != int(width)) {
        m_textView->setLineWrapColumnOrWidth(int(width));
        // Image lines are as tall as their images at this width.
        if (widthMoved)
            m_layout->widthChanged();
    }
    const int measured = int(std::ceil(document->documentLayout()->documentSize().height()));
    const int collapsed = collapsedTextHeight();
    const bool hasHidden = measured > collapsed + 1;
    // Updated before the target is chosen, which depends on it. The action row follows because the
    // collapse button is offered just for a note with something to hide.
    if (hasHidden != m_hasHiddenText) {
        m_hasHiddenText = hasHidden;
        refreshActionRow();
    }
    // With a collapsed height of 88 and a default of 61, a text of 300 gets 88 collapsed and 300
    // expanded, a text of 89 gets 89 either way, and a text of 30 gets 61.
    const int target = isShowingCollapsed() ? collapsed : std::max(measured, defaultTextHeight());
    // An edit that leaves the height alone sends no heightChanged, which spares the owner placing
    // the cards again.
    if (std::abs(m_textHeight - target) > 0) {
        m_textHeight = target;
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
    m_text = text;
    // Kept for fillEditor(), which may run much later, when the editor is first needed.
    m_editable = editable;
    if (!m_textView) {
        m_textHeightDirty = true;
        updateHeight();
        return;
    }
    fillEditor();
}

void NoteCard::fillEditor()
{
    // The document's signals during the fill are not the user's edits: textDidChange() and
    // selectionDidChange() return early while this is set.
    m_isPopulating = true;
    m_fenceEdit.reset();
    // The fences first: the highlighter styles every block as the text goes in.
    m_lastFences = Markdown::fencedCodeRanges(m_text);
    QTextDocument *document = m_textView->document();
    document->clear();
    applyLineHeight();
    QTextCursor cursor(document);
    cursor.insertText(m_text);
    // From here on the document holds the one copy; a second would go stale with the first edit.
    m_text.clear();
    m_isPopulating = false;
    // Leaves no trace of the fill that the next textDidChange() could take for an edit.
    m_layout->lastEditedRange.reset();
    m_layout->lastEditDelta = 0;
    m_textView->setReadOnly(!m_editable);
    // Otherwise undo could take the user back to the empty document before the fill.
    document->clearUndoRedoStacks();
    m_textView->moveCursor(QTextCursor::Start);
    m_hasOverlayAttributes = true;
    refreshOverlayStyling(std::nullopt);
    refreshAccessibilityLabel();
    m_textHeightDirty = true;
    updateHeight();
    refreshFade();
}

void NoteCard::apply(const QFont &font, int defaultRows)
{
    m_baseFont = font;
    m_defaultRows = defaultRows;
    m_fonts.reset();
    if (m_textView) {
        m_textView->setFont(font);
        m_textView->document()->setDefaultFont(font);
        restyleInlineMarkdown(std::nullopt, 0);
    }
    // A font changes the height without moving the width, so updateHeight() would see no reason to
    // measure.
    m_textHeightDirty = true;
    updateHeight();
}

void NoteCard::setAge(const QString &text)
{
    m_ageText = text;
    if (m_ageLabel) {
        m_ageLabel->setText(text);
        // The rail is as wide as its label, so a new age can shift the label and handle and,
        // without a gutter, the action row beside them.
        layoutChildren();
    }
}

void NoteCard::setPinnedNote(bool pinned)
{
    m_isPinnedNote = pinned;
    if (!m_textView)
        return;
    refreshPinAction();
    refreshPinVisibility();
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

// The fade goes last: its gradient spans the editor's height, which updateHeight() has just
// changed.
void NoteCard::collapseRefresh()
{
    refreshCollapseAction();
    refreshActionRow();
    m_textHeightDirty = true;
    updateHeight();
    refreshFade();
}

// Opens the card when the user clicks, types or puts the caret in it. An already open card returns
// at once, so the callers need not check and collapseToggled is not repeated.
void NoteCard::expandOnInteraction()
{
    if (!m_isCollapsed)
        return;
    m_isCollapsed = false;
    collapseRefresh();
    emit collapseToggled(this);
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
    // Kept even without an editor; fillEditor() applies the overlay styling once there is one.
    m_searchRanges = ranges;
    m_currentSearchRange = current;
    if (m_textView)
        refreshOverlayStyling(std::nullopt);
}

void NoteCard::setShowsRule(bool shows)
{
    m_showsRule = shows;
    if (m_bottomRule)
        m_bottomRule->setVisible(m_showsRule && m_metrics.gutter > 0);
}

void NoteCard::setAttachmentsBase(const std::optional<QString> &base)
{
    if (m_attachmentsBase == base)
        return;
    m_attachmentsBase = base;
    if (m_layout) {
        m_layout->setAttachmentsBase(base);
        // Another base can change which images are found, and image lines are as tall as their
        // images.
        m_textHeightDirty = true;
        updateHeight();
    }
}

QString NoteCard::accessibilityLabel() const
{
    QString label = NoteStore::titleFrom(text(), QStringLiteral("Empty note"));
    if (m_isPinnedNote)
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

// The children must exist before the text goes in. The refreshes after it bring in what was set
// while there was nothing to show it: the bookmark, the collapsed state and the opacity. Later
// calls do nothing.
void NoteCard::materialize()
{
    if (m_textView)
        return;
    build();
    fillEditor();
    refreshPinAction();
    refreshPinVisibility();
    refreshCollapseAction();
    refreshActionRow();
    refreshButtonFills();
    refreshChrome();
    refreshCardEffect();
    layoutChildren();
}

void NoteCard::configureAction(PointerButton *button, const QString &symbol, const QString &label)
{
    button->setText(QString());
    button->setFixedSize(actionWidth, actionHeight);
    button->setIconSize(QSize(actionSymbolSize + 3, actionSymbolSize + 3));
    setActionSymbol(button, symbol, UI::secondaryText().resolved());
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setAccessibleDescription(label);
}

void NoteCard::setActionSymbol(PointerButton *button, const QString &symbol, const QColor &tint)
{
    button->setIcon(SymbolIcon::tinted(symbol, tint, actionSymbolSize + 3));
    // Remembers the name, as an icon cannot be tinted again: refreshColors() reads it back to draw
    // the symbol in the new colour.
    button->setProperty("symbol", symbol);
}

void NoteCard::build()
{
    setAttribute(Qt::WA_Hover, true);

    m_ageLabel = new QLabel(m_ageText, this);
    m_ageLabel->setObjectName(QStringLiteral("ageLabel"));
    QFont ageFont = font();
    ageFont.setPixelSize(10);
    ageFont.setWeight(QFont::DemiBold);
    m_ageLabel->setFont(ageFont);
    m_ageLabel->setAlignment(Qt::AlignCenter);

    m_pinButton = new PointerButton(this);
    m_pinButton->setObjectName(QStringLiteral("pinButton"));
    configureAction(m_pinButton, QStringLiteral("bookmark"), QStringLiteral("Bookmark note"));
    connect(m_pinButton, &QPushButton::clicked, this, [this] { emit pinToggleRequested(this); });

    m_actions = new QWidget(this);
    auto *actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    m_hideButton = new PointerButton(m_actions);
    m_hideButton->setObjectName(QStringLiteral("hideButton"));
    configureAction(m_hideButton, QStringLiteral("eye.slash"), QStringLiteral("Hide from scroll"));
    // The status bar here is the panel's own status row, where the hidden-notes menu lives.
    m_hideButton->setToolTip(QStringLiteral("Take this note out of the scroll — the file is kept and it can "
                                            "be brought back from the status bar"));
    connect(m_hideButton, &QPushButton::clicked, this, [this] { emit hideRequested(this); });
    m_menuButton = new PointerButton(m_actions);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    configureAction(m_menuButton, QStringLiteral("ellipsis"), QStringLiteral("Note actions"));
    m_menuButton->setToolTip(QStringLiteral("Copy or delete this note"));
    connect(m_menuButton, &QPushButton::clicked, this, &NoteCard::menuTapped);
    m_collapseButton = new PointerButton(m_actions);
    m_collapseButton->setObjectName(QStringLiteral("collapseButton"));
    configureAction(m_collapseButton, QStringLiteral("chevron.up"), QStringLiteral("Collapse note"));
    connect(m_collapseButton, &QPushButton::clicked, this, &NoteCard::collapseTapped);
    actionRow->addWidget(m_hideButton);
    actionRow->addWidget(m_menuButton);
    actionRow->addWidget(m_collapseButton);
    m_actions->hide();
    m_collapseButton->hide();
    m_pinButton->hide();

    m_confirmRow = new QWidget(this);
    m_confirmRow->setObjectName(QStringLiteral("confirmRow"));
    auto *confirm = new QHBoxLayout(m_confirmRow);
    confirm->setContentsMargins(0, 0, 0, 0);
    confirm->setSpacing(6);
    m_confirmLabel = new QLabel(QStringLiteral("Permanently delete this note?"), m_confirmRow);
    QFont confirmFont = font();
    confirmFont.setPixelSize(12);
    confirmFont.setWeight(QFont::Medium);
    m_confirmLabel->setFont(confirmFont);
    m_confirmLabel->setMinimumWidth(0);
    // Lets the row squeeze the label below the width of its text; eventFilter() then cuts the
    // question to fit.
    m_confirmLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_confirmLabel->installEventFilter(this);
    m_confirmCancelButton = new PointerButton(QStringLiteral("Cancel"), m_confirmRow);
    m_confirmCancelButton->setObjectName(QStringLiteral("confirmCancelButton"));
    m_confirmDeleteButton = new PointerButton(QStringLiteral("Delete"), m_confirmRow);
    m_confirmDeleteButton->setObjectName(QStringLiteral("confirmDeleteButton"));
    for (PointerButton *button : {m_confirmCancelButton, m_confirmDeleteButton}) {
        button->setFlat(false);
        button->setFocusPolicy(Qt::StrongFocus);
        QFont small = button->font();
        small.setPixelSize(11);
        button->setFont(small);
    }
    m_confirmDeleteButton->setAccessibleDescription(QStringLiteral("Deletes the note"));
    connect(m_confirmCancelButton, &QPushButton::clicked, this, &NoteCard::cancelDeleteTapped);
    connect(m_confirmDeleteButton, &QPushButton::clicked, this, &NoteCard::confirmDeleteTapped);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_confirmRow);
    // Escape works while the focus is inside the row, and setConfirming() puts it there by
    // focusing Cancel. Elsewhere the key keeps its other uses.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &NoteCard::cancelDeleteTapped);
    confirm->addWidget(m_confirmLabel, 1);
    confirm->addWidget(m_confirmCancelButton);
    confirm->addWidget(m_confirmDeleteButton);
    m_confirmRow->hide();

    m_textView = new NoteTextView(this);
    m_layout = m_textView->layoutManager();
    m_textView->setFrameShape(QFrame::NoFrame);
    // The card grows to fit its text instead of letting the editor scroll.
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setAutoFillBackground(false);
    m_textView->setFont(m_baseFont);
    m_textView->document()->setDefaultFont(m_baseFont);
    // This margin is the source of the 8 in the height formulas and in RowEstimator; change them
    // together.
    m_textView->document()->setDocumentMargin(4);
    // The wrap width is set by updateHeight() instead of following the editor's own size, so a
    // text can be measured before the editor has been resized.
    m_textView->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_textView->setAcceptDrops(true);
    m_textView->storeImage = storeImage;
    connect(m_textView, &NoteTextView::dropSessionChanged, this, &NoteCard::dropSessionChanged);
    m_layout->setAttachmentsBase(m_attachmentsBase);
    m_layout->styleBlock = [this](const QString &blockText, qsizetype position) {
        styleBlock(blockText, position);
    };
    // Answers true when the click opened a collapsed card. The editor holds this callback, hence
    // the guarded pointer in place of a plain one.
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
                // updateHeight() runs at the end of a fill anyway, and during a measurement the
                // new size is already being read.
                if (m_isPopulating || m_isMeasuring)
                    return;
                m_textHeightDirty = true;
                updateHeight();
            });

    m_dragHandle = new DragHandle(this);
    m_dragHandle->setObjectName(QStringLiteral("dragHandle"));
    m_dragHandle->setAlpha(0);
    connect(m_dragHandle, &DragHandle::dragBegan, this, [this] {
        setLifted(true);
        emit dragBegan(this);
    });
    connect(m_dragHandle, &DragHandle::dragMoved, this,
            [this](qreal distance) { emit dragMoved(this, distance); });
    connect(m_dragHandle, &DragHandle::dragEnded, this, [this] {
        setLifted(false);
        emit dragEnded(this);
    });

    m_gutterRule = new RuleView(true, UI::rule().resolved(), this);
    m_bottomRule = new RuleView(false, UI::ruleBetween().resolved(), this);
    m_gutterRule->setVisible(m_metrics.gutter > 0);
    m_bottomRule->setVisible(m_showsRule && m_metrics.gutter > 0);

    // Children made for a card that is already on screen stay hidden until shown.
    m_textView->show();
    m_ageLabel->show();
    m_dragHandle->show();

    // Stacking order: rules at the back, the rail and the buttons over the text.
    m_gutterRule->lower();
    m_bottomRule->stackUnder(m_confirmRow);
    m_actions->raise();
    m_pinButton->raise();
    m_ageLabel->raise();
    m_dragHandle->raise();
    // Comes last because it colours the labels, rules and buttons made above.
    refreshColors();
}

// MARK: - Geometry

void NoteCard::layoutChildren()
{
    if (!m_textView)
        return;
    const qreal w = width();
    const qreal h = height();
    const qreal leading = m_metrics.leadingInset();
    const qreal trailing = m_metrics.trailingInset();
    const int column = int(std::max<qreal>(1, w - leading - trailing));
    const int top = int(m_metrics.topPad);

    // The question, while it shows, pushes the text down by its own height, the same amount
    // applyFixedHeight() adds to the card.
    m_textView->setGeometry(int(leading), top + confirmRowHeight(), column, m_textHeight);

    m_pinButton->setGeometry(int(w - trailing) - actionWidth,
                             int(h - (m_metrics.bottomPad + 4)) - actionHeight, actionWidth, actionHeight);

    // The rail: the age label above the drag handle, centred on one line.
    const QSize ageSize = m_ageLabel->sizeHint();
    // The wider of label and handle sets the rail's width, and each is centred in it. In a left
    // gutter of 56 with a label 30 wide, the centre is 28, the rail starts at 28 - 15 = 13, and
    // the handle, 20 wide, at 18.
    const int railWidth = std::max(ageSize.width(), int(DragHandle::side));
    int railX = 0;
    int railY = 0;
    if (m_metrics.gutter > 0) {
        const qreal centre = m_metrics.gutterOnRight ? w - m_metrics.gutter / 2 : m_metrics.gutter / 2;
        railX = int(std::round(centre - railWidth / 2.0));
        railY = 16;
        const int ruleX = int(m_metrics.gutterOnRight ? w - m_metrics.gutter : m_metrics.gutter);
        m_gutterRule->setGeometry(ruleX, 0, 1, int(h));
        const int ruleFrom = int(m_metrics.gutterOnRight ? m_metrics.edgePad : m_metrics.gutter);
        const int ruleTo = int(m_metrics.gutterOnRight ? w - m_metrics.gutter : w - m_metrics.edgePad);
        m_bottomRule->setGeometry(ruleFrom, int(h) - 1, std::max(0, ruleTo - ruleFrom), 1);
    } else {
        // Without a gutter the rail is set against the right edge pad, level with the top of the
        // text.
        railX = int(w - m_metrics.edgePad) - railWidth;
        railY = top + 2;
    }
    m_ageLabel->setGeometry(railX + (railWidth - ageSize.width()) / 2, railY, ageSize.width(),
                            ageSize.height());
    m_dragHandle->setGeometry(railX + (railWidth - DragHandle::side) / 2, railY + ageSize.height() + 4,
                              DragHandle::side, DragHandle::side);

    if (isConfirmingDelete()) {
        // Without a gutter the rail sits at the top right; the question stops short of it.
        const int width = m_metrics.gutter > 0 ? column : std::min(column, railX - 8 - int(leading));
        m_confirmRow->setGeometry(int(leading), top, std::max(0, width), confirmRowHeight());
    }

    // The hint counts just the visible buttons, so the row keeps its right edge and grows to the
    // left as buttons appear.
    const QSize actionsSize = m_actions->sizeHint();
    const int actionsRight = m_metrics.gutter > 0 ? int(w - trailing) : railX - 8;
    m_actions->setGeometry(actionsRight - actionsSize.width(), top, actionsSize.width(),
                           actionsSize.height());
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
        const bool active = isActive();
        refreshPinVisibility();
        m_dragHandle->setAlpha(active ? 1 : 0);
        refreshButtonFills();
    }
    refreshChrome();
}

void NoteCard::refreshActionRow()
{
    if (!m_textView)
        return;
    const bool confirming = isConfirmingDelete();
    const bool active = isActive();
    bool showCollapse = false;
    if (confirming || !m_hasHiddenText) {
        m_hideButton->setVisible(active);
    } else {
        m_hideButton->setVisible(active);
        // A collapsed card keeps its button without hover, as a visible sign that there is more to
        // read.
        showCollapse = active || m_isCollapsed;
    }
    m_collapseButton->setVisible(showCollapse);
    m_menuButton->setVisible(active);
    // The container has to show whenever one of its buttons does, as a hidden parent hides them
    // all.
    m_actions->setVisible(active || showCollapse);
    refreshButtonFills();
    layoutChildren();
}

void NoteCard::refreshButtonFills()
{
    if (!m_textView)
        return;
    const QString fill = cssColor(UI::controlFill().resolved());
    const QString filled =
        QStringLiteral("QPushButton { border: none; border-radius: 4px; background: %1; }").arg(fill);
    const QString plain =
        QStringLiteral("QPushButton { border: none; border-radius: 4px; background: transparent; }");
    const bool active = isActive();
    for (PointerButton *button : {m_pinButton, m_hideButton, m_menuButton})
        button->setStyleSheet(active ? filled : plain);
    // The collapse button is filled whenever it shows.
    m_collapseButton->setStyleSheet(filled);
}

void NoteCard::refreshPinVisibility()
{
    // The bookmark of a bookmarked note stays without hover, marking the note, and gives way just
    // to the question.
    m_pinButton->setVisible(isActive() || (m_isPinnedNote && !isConfirmingDelete()));
}

void NoteCard::refreshPinAction()
{
    if (!m_pinButton)
        return;
    if (m_isPinnedNote) {
        setActionSymbol(m_pinButton, QStringLiteral("bookmark.fill"), UI::accent());
        m_pinButton->setAccessibleName(QStringLiteral("Remove bookmark"));
        m_pinButton->setAccessibleDescription(QStringLiteral("Remove bookmark"));
        m_pinButton->setToolTip(QStringLiteral("Remove bookmark — the note returns to its place"));
    } else {
        setActionSymbol(m_pinButton, QStringLiteral("bookmark"), UI::secondaryText().resolved());
        m_pinButton->setAccessibleName(QStringLiteral("Bookmark note"));
        m_pinButton->setAccessibleDescription(QStringLiteral("Bookmark note"));
        m_pinButton->setToolTip(QStringLiteral("Bookmark note — floats it to the top of the sheet"));
    }
}

void NoteCard::refreshCollapseAction()
{
    if (!m_collapseButton)
        return;
    const QString label = m_isCollapsed ? QStringLiteral("Expand note") : QStringLiteral("Collapse note");
    setActionSymbol(m_collapseButton,
                    m_isCollapsed ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"),
                    UI::secondaryText().resolved());
    m_collapseButton->setToolTip(label);
    m_collapseButton->setAccessibleName(label);
    m_collapseButton->setAccessibleDescription(label);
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
    // The editor paints no ground of its own, so the card's hover and flash colours show behind
    // the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, UI::bodyText().resolved());
    m_textView->setPalette(palette);
    m_ageLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(UI::ageText().resolved())));
    m_confirmLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(UI::primaryText().resolved())));
    m_confirmDeleteButton->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(systemRed())));
    m_gutterRule->setColor(UI::rule().resolved());
    m_bottomRule->setColor(UI::ruleBetween().resolved());
    // The bookmark is left out, as its tint depends on its state; refreshPinAction() below handles
    // it.
    for (PointerButton *button : {m_hideButton, m_menuButton, m_collapseButton})
        setActionSymbol(button, button->property("symbol").toString(), UI::secondaryText().resolved());
    refreshPinAction();
    refreshButtonFills();
}

void NoteCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The appearance follows the application palette.
    if (event->type() == QEvent::PaletteChange && m_textView && !m_isPopulating) {
        // Keeps a nested palette change from starting this over, and the text handlers quiet,
        // while the colours are set.
        m_isPopulating = true;
        refreshColors();
        m_isPopulating = false;
        restyleInlineMarkdown(std::nullopt, 0);
        update();
    }
}

void NoteCard::paintEvent(QPaintEvent *)
{
    // Stays invalid when there is nothing to fill. A flash wins over hover and lift, and the
    // delete frame is drawn with or without a fill.
    QColor background;
    if (m_isFlashing)
        background = withAlpha(UI::accent(), 0.14);
    else if (m_isHovered || m_isLifted)
        background = UI::rowHover().resolved();
    const bool confirming = isConfirmingDelete();
    if (!background.isValid() && !confirming)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (confirming) {
        painter.setPen(QPen(withAlpha(systemRed(), 0.85), 1));
        painter.setBrush(background.isValid() ? QBrush(background) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(bounds, 6, 6);
    } else {
        painter.fillRect(rect(), background);
    }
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

// A widget holds one graphics effect, and setting another deletes the old one. Lifting therefore
// wins over dimming, and the call made on dropping the card restores the dimming. With reduced
// motion a lifted card is not enlarged.
void NoteCard::refreshCardEffect()
{
    if (m_isLifted) {
        if (!Access::reduceMotion())
            setGraphicsEffect(new LiftEffect(1.02, this));
        else
            setGraphicsEffect(nullptr);
    } else if (m_opacity < 1 && m_textView) {
        // Only a card with its editor shows anything to dim; an effect on each of a
        // thousand cards would be weighed by every frame of the sheet.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(m_opacity);
    } else {
        setGraphicsEffect(nullptr);
    }
}

// How far below the card's top the pointer holds it, so a dragged card can stay under the same
// spot. Without a press, the middle is taken.
qreal NoteCard::dragGrabY() const
{
    if (m_dragHandle) {
        if (const std::optional<QPointF> press = m_dragHandle->pressPosition())
            return m_dragHandle->mapTo(this, *press).y();
    }
    return height() / 2.0;
}

// Drops the card without emitting dragEnded; the handle ignores the rest of the gesture.
void NoteCard::cancelDrag()
{
    if (m_dragHandle)
        m_dragHandle->cancel();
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
    m_hasOverlayAttributes = true;
    refreshOverlayStyling(std::nullopt);
    restyleInlineMarkdown(std::nullopt, 0);
    m_textView->viewport()->update();
}

// MARK: - Fade

void NoteCard::refreshFade()
{
    if (!m_textView)
        return;
    if (isShowingCollapsed()) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_textView->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_textView);
            effect->setOpacity(1);
            m_textView->setGraphicsEffect(effect);
        }
        // A line's extra height lies below its text here, and the text is inset 4: the
        // fade ends where the last visible row's text ends.
        const qreal height = std::max(1, m_textView->height());
        // With rows of 25, lines of 20 and an editor 108 high, the slack is 5 + 4 = 9, so the text
        // fades out from 83 to 99 and the last 9 points stay clear.
        const qreal slack = rowHeight() - lineHeightOf(m_baseFont) + m_textView->document()->documentMargin();
        const qreal end = std::clamp<qreal>(1 - slack / height, 0, 1);
        QLinearGradient gradient(0, 0, 0, height);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(std::max<qreal>(0, end - fadeHeight / height), Qt::black);
        gradient.setColorAt(end, Qt::transparent);
        gradient.setColorAt(1, Qt::transparent);
        effect->setOpacityMask(gradient);
        // The hidden rows stay out of sight even when the caret is down there.
        m_textView->verticalScrollBar()->setValue(0);
    } else if (m_textView->graphicsEffect()) {
        m_textView->setGraphicsEffect(nullptr);
    }
}

// MARK: - Editing

void NoteCard::textDidChange()
{
    trackFences();
    const std::optional<TextRange> range = m_layout->lastEditedRange;
    const qsizetype delta = m_layout->lastEditDelta;
    // Taken and cleared at once: if the restyling below signals a text change, the nested call
    // finds no range and returns instead of reporting another edit.
    m_layout->lastEditedRange.reset();
    m_layout->lastEditDelta = 0;
    if (m_isPopulating || !range) {
        m_fenceEdit.reset();
        return;
    }
    // Ticking a checkbox works on a collapsed card without opening it.
    if (!m_textView->isTogglingCheckbox())
        expandOnInteraction();
    restyleInlineMarkdown(range, delta);
    refreshOverlayStyling(range);
    refreshAccessibilityLabel();
    m_textHeightDirty = true;
    updateHeight();
    // Sent last, when the styling, label and height already match the new text.
    emit edited(this);
}

void NoteCard::selectionDidChange()
{
    // Without the focus, the caret was moved by code, not by the user, and the card must not claim
    // to be the one being worked in.
    if (m_isPopulating || !m_textView->hasFocus())
        return;
    emit focused(this);
    if (m_textView->isTogglingCheckbox() || !m_isCollapsed)
        return;
    // Waits until the current event is done, so the card does not change height under the click or
    // key that moved the caret. The state is tested again because the card may have opened
    // meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (m_isCollapsed)
            expandOnInteraction();
    });
}

// MARK: - Note menu and delete confirmation

QMenu *NoteCard::makeNoteMenu()
{
    // The card owns the menu, so a caller that opens one each time should have it deleted on
    // closing, as menuTapped() does; otherwise menus pile up until the card goes.
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Copy as Markdown"), this,
                    [this] { QGuiApplication::clipboard()->setText(text()); });
    menu->addSeparator();
    // A plain menu action has no colour of its own, so the red text needs a label as the action's
    // widget.
    auto *deleteAction = new QWidgetAction(menu);
    deleteAction->setText(QStringLiteral("Delete…"));
    auto *label = new QLabel(QStringLiteral("Delete…"), menu);
    QFont menuFont = menu->font();
    menuFont.setPixelSize(13);
    label->setFont(menuFont);
    label->setAttribute(Qt::WA_Hover);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; padding: 4px 20px; }"
                                        "QLabel:hover { background: palette(highlight); }")
                             .arg(cssColor(systemRed())));
    label->installEventFilter(this);
    // A label does not trigger its action when clicked. The property leads eventFilter() from the
    // label to the action.
    label->setProperty("menuAction", QVariant::fromValue<QObject *>(deleteAction));
    deleteAction->setDefaultWidget(label);
    connect(deleteAction, &QAction::triggered, this, &NoteCard::beginDeleteConfirmation);
    menu->addAction(deleteAction);
    return menu;
}

bool NoteCard::eventFilter(QObject *watched, QEvent *event)
{
    // The confirmation's question is cut at its tail when the row is narrow.
    if (watched == m_confirmLabel && event->type() == QEvent::Resize) {
        // Cuts from the full question each time, not from the label's present text, so it comes
        // back whole when the row widens.
        const QString question = QStringLiteral("Permanently delete this note?");
        m_confirmLabel->setText(QFontMetrics(m_confirmLabel->font())
                                    .elidedText(question, Qt::ElideRight, m_confirmLabel->width()));
        m_confirmLabel->setToolTip(m_confirmLabel->text() == question ? QString() : question);
    }
    // The red "Delete…" item of the note menu is a label; a click on it is its trigger.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *action = qobject_cast<QAction *>(watched->property("menuAction").value<QObject *>())) {
            if (auto *menu = qobject_cast<QMenu *>(action->parent()))
                menu->close();
            // The action outlives close(): deletion on closing is put off until control returns to
            // the event loop.
            action->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoteCard::menuTapped()
{
    QMenu *menu = makeNoteMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height() + 4)));
}

void NoteCard::beginDeleteConfirmation()
{
    setConfirming(true);
}

bool NoteCard::isConfirmingDelete() const
{
    // isHidden() tells whether the row itself was hidden. isVisible() would also be false while
    // the card is off screen, and the question would lose its space.
    return m_confirmRow && !m_confirmRow->isHidden();
}

void NoteCard::setConfirming(bool on)
{
    // The question is built along with the editor, so a card that was never shown in full needs it
    // now.
    materialize();
    // Goes before the refreshes, which all learn of the question from this row's state.
    m_confirmRow->setVisible(on);
    refreshActionRow();
    m_dragHandle->setAlpha(!on && isActive() ? 1 : 0);
    refreshPinVisibility();
    refreshButtonFills();
    applyFixedHeight();
    // With the focus on Cancel a stray key does not delete the note, and Escape reaches the row's
    // shortcut.
    if (on)
        m_confirmCancelButton->setFocus(Qt::OtherFocusReason);
    refreshChrome();
    // Sent here because the question's height is not part of m_textHeight, the value
    // updateHeight() watches.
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
