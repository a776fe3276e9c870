#include "views/CardChrome.h"

#include "views/Access.h"
#include "views/CardActionRow.h"
#include "views/CardNoticeRow.h"
#include "views/DeleteConfirmRow.h"
#include "views/DragHandle.h"
#include "views/LiftEffect.h"
#include "views/PointerButton.h"
#include "views/RuleView.h"
#include "views/UI.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

constexpr qreal fadeHeight = 16;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

CardChrome::CardChrome(QWidget *card, const CardMetrics &metrics, const QString &ageText, bool showsRule)
    : QObject(card), m_card(card), m_metrics(metrics), m_showsRule(showsRule)
{
    m_ageLabel = new QLabel(ageText, card);
    m_ageLabel->setObjectName(QStringLiteral("ageLabel"));
    QFont ageFont = card->font();
    ageFont.setPixelSize(10);
    ageFont.setWeight(QFont::DemiBold);
    m_ageLabel->setFont(ageFont);
    m_ageLabel->setAlignment(Qt::AlignCenter);

    m_bookmarkButton = new PointerButton(card);
    m_bookmarkButton->setObjectName(QStringLiteral("bookmarkButton"));
    CardActionRow::configure(m_bookmarkButton, QStringLiteral("bookmark"), QStringLiteral("Bookmark note"));
    connect(m_bookmarkButton, &QPushButton::clicked, this, &CardChrome::bookmarkClicked);
    m_bookmarkButton->hide();

    m_actions = new CardActionRow(card);
    connect(m_actions, &CardActionRow::hideClicked, this, &CardChrome::hideClicked);
    connect(m_actions, &CardActionRow::menuClicked, this, &CardChrome::menuClicked);
    connect(m_actions, &CardActionRow::collapseClicked, this, &CardChrome::collapseClicked);

    m_confirmRow = new DeleteConfirmRow(card);
    connect(m_confirmRow, &DeleteConfirmRow::cancelled, this, &CardChrome::deleteCancelled);
    connect(m_confirmRow, &DeleteConfirmRow::confirmed, this, &CardChrome::deleteConfirmed);
    m_noticeRow = new CardNoticeRow(card);
    connect(m_noticeRow, &CardNoticeRow::answered, this, &CardChrome::noticeAnswered);

    m_dragHandle = new DragHandle(card);
    m_dragHandle->setObjectName(QStringLiteral("dragHandle"));
    m_dragHandle->setAlpha(0);
    connect(m_dragHandle, &DragHandle::dragBegan, this, &CardChrome::dragBegan);
    connect(m_dragHandle, &DragHandle::dragMoved, this, &CardChrome::dragMoved);
    connect(m_dragHandle, &DragHandle::dragEnded, this, &CardChrome::dragEnded);

    m_gutterRule = new RuleView(true, UI::rule().resolved(), card);
    m_bottomRule = new RuleView(false, UI::ruleBetween().resolved(), card);
    m_gutterRule->setVisible(m_metrics.gutter > 0);
    m_bottomRule->setVisible(m_showsRule && m_metrics.gutter > 0);
    m_ageLabel->show();
    m_dragHandle->show();
}

void CardChrome::stackOverText()
{
    m_gutterRule->lower();
    m_bottomRule->stackUnder(m_confirmRow);
    m_actions->raise();
    m_bookmarkButton->raise();
    m_ageLabel->raise();
    m_dragHandle->raise();
}

void CardChrome::setAge(const QString &text)
{
    m_ageLabel->setText(text);
}

void CardChrome::setShowsRule(bool shows)
{
    m_showsRule = shows;
    m_bottomRule->setVisible(m_showsRule && m_metrics.gutter > 0);
}

void CardChrome::refreshColors()
{
    m_ageLabel->setStyleSheet(QStringLiteral("color: %1;").arg(UI::css(UI::ageText().resolved())));
    m_confirmRow->refreshColors();
    m_noticeRow->refreshColors();
    m_gutterRule->setColor(UI::rule().resolved());
    m_bottomRule->setColor(UI::ruleBetween().resolved());
    m_actions->refreshColors();
}

void CardChrome::refreshActions(const State &state)
{
    m_actions->refresh(state.active, !state.confirming && state.canCollapse, state.collapsed);
}

void CardChrome::refreshBookmark(const State &state)
{
    m_bookmarkButton->setVisible(state.active || (state.bookmarked && !state.confirming));
}

void CardChrome::refreshFills(bool active)
{
    CardActionRow::setFilled(m_bookmarkButton, active);
    m_actions->refreshFills(active);
}

void CardChrome::showBookmarked(bool bookmarked)
{
    CardActionRow::showBookmark(m_bookmarkButton, bookmarked);
}

void CardChrome::showCollapsed(bool collapsed)
{
    m_actions->showCollapsed(collapsed);
}

void CardChrome::setHandleShown(bool shown)
{
    m_dragHandle->setAlpha(shown ? 1 : 0);
}

bool CardChrome::isConfirming() const
{
    return !m_confirmRow->isHidden();
}

void CardChrome::setConfirming(bool on)
{
    m_confirmRow->setVisible(on);
}

void CardChrome::focusCancel()
{
    m_confirmRow->focusCancel();
}

int CardChrome::railWidth() const
{
    return std::max(m_ageLabel->sizeHint().width(), int(DragHandle::side));
}

int CardChrome::railLeft(qreal cardWidth) const
{
    if (m_metrics.gutter <= 0)
        return int(cardWidth - m_metrics.edgePad) - railWidth();
    const qreal centre = m_metrics.gutterOnRight ? cardWidth - m_metrics.gutter / 2 : m_metrics.gutter / 2;
    return int(std::round(centre - railWidth() / 2.0));
}

int CardChrome::confirmRowWidth(qreal cardWidth) const
{
    const qreal leading = m_metrics.leadingInset();
    const int column = int(std::max<qreal>(1, cardWidth - leading - m_metrics.trailingInset()));
    // Without a gutter the rail sits at the top right; the question stops short of it.
    const int width =
        m_metrics.gutter > 0 ? column : std::min(column, railLeft(cardWidth) - 8 - int(leading));
    return std::max(0, width);
}

void CardChrome::setNotice(const CardNotice &notice)
{
    m_noticeRow->setNotice(notice);
}

namespace {

// A row's height at that width: a narrow card wraps its words.
int rowHeight(const QWidget *row, int width)
{
    return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
}

} // namespace

int CardChrome::confirmRowHeight(qreal cardWidth) const
{
    const int width = confirmRowWidth(cardWidth);
    const int confirm = isConfirming() ? rowHeight(m_confirmRow, width) : 0;
    const int notice = m_noticeRow->isHidden() ? 0 : rowHeight(m_noticeRow, width);
    return confirm + notice;
}

QRect CardChrome::textFrame(QSize size, int textHeight) const
{
    const qreal leading = m_metrics.leadingInset();
    const int column = int(std::max<qreal>(1, size.width() - leading - m_metrics.trailingInset()));
    return QRect(int(leading), int(m_metrics.topPad) + confirmRowHeight(size.width()), column, textHeight);
}

void CardChrome::place(QSize size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal leading = m_metrics.leadingInset();
    const qreal trailing = m_metrics.trailingInset();
    const int top = int(m_metrics.topPad);
    const QSize button = CardActionRow::buttonSize();
    m_bookmarkButton->setGeometry(int(w - trailing) - button.width(),
                                  int(h - (m_metrics.bottomPad + 4)) - button.height(), button.width(),
                                  button.height());

    // The rail: the age label above the drag handle, centred on one line.
    const QSize ageSize = m_ageLabel->sizeHint();
    const int railWidth = this->railWidth();
    const int railX = railLeft(w);
    int railY = 0;
    if (m_metrics.gutter > 0) {
        railY = 16;
        const int ruleX = int(m_metrics.gutterOnRight ? w - m_metrics.gutter : m_metrics.gutter);
        m_gutterRule->setGeometry(ruleX, 0, 1, int(h));
        const int ruleFrom = int(m_metrics.gutterOnRight ? m_metrics.edgePad : m_metrics.gutter);
        const int ruleTo = int(m_metrics.gutterOnRight ? w - m_metrics.gutter : w - m_metrics.edgePad);
        m_bottomRule->setGeometry(ruleFrom, int(h) - 1, std::max(0, ruleTo - ruleFrom), 1);
    } else {
        railY = top + 2;
    }
    m_ageLabel->setGeometry(railX + (railWidth - ageSize.width()) / 2, railY, ageSize.width(),
                            ageSize.height());
    m_dragHandle->setGeometry(railX + (railWidth - DragHandle::side) / 2, railY + ageSize.height() + 4,
                              DragHandle::side, DragHandle::side);

    // The question and the notice share the width left beside the rail.
    const int rowWidth = confirmRowWidth(w);
    int rowTop = top;
    if (isConfirming()) {
        const int height = rowHeight(m_confirmRow, rowWidth);
        m_confirmRow->setGeometry(int(leading), rowTop, rowWidth, height);
        rowTop += height;
    }
    if (!m_noticeRow->isHidden())
        m_noticeRow->setGeometry(int(leading), rowTop, rowWidth, rowHeight(m_noticeRow, rowWidth));

    const QSize actionsSize = m_actions->sizeHint();
    const int actionsRight = m_metrics.gutter > 0 ? int(w - trailing) : railX - 8;
    m_actions->setGeometry(actionsRight - actionsSize.width(), top, actionsSize.width(),
                           actionsSize.height());
}

std::optional<qreal> CardChrome::grabY() const
{
    if (const std::optional<QPointF> press = m_dragHandle->pressPosition())
        return m_dragHandle->mapTo(m_card, *press).y();
    return std::nullopt;
}

void CardChrome::cancelDrag()
{
    m_dragHandle->cancel();
}

QWidget *CardChrome::menuButton() const
{
    return m_actions->menuButton();
}

void CardChrome::paintBackground(QWidget *card, bool flashing, bool highlighted, bool confirming)
{
    QColor background;
    if (flashing)
        background = withAlpha(UI::accent(), 0.14);
    else if (highlighted)
        background = UI::rowHover().resolved();
    if (!background.isValid() && !confirming)
        return;
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (confirming) {
        painter.setPen(QPen(withAlpha(UI::destructive(), 0.85), 1));
        painter.setBrush(background.isValid() ? QBrush(background) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(bounds, 6, 6);
    } else {
        painter.fillRect(card->rect(), background);
    }
}

void CardChrome::applyEffect(QWidget *card, bool lifted, qreal opacity)
{
    if (lifted) {
        card->setGraphicsEffect(Access::reduceMotion() ? nullptr : new LiftEffect(1.02, card));
    } else if (opacity < 1) {
        // An effect on each of a thousand cards would be weighed by every frame of the sheet:
        // only the dimmed ones have one.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(card);
            card->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    } else {
        card->setGraphicsEffect(nullptr);
    }
}

void CardChrome::fadeText(QTextEdit *view, bool faded, qreal slack)
{
    if (!faded) {
        if (view->graphicsEffect())
            view->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1);
        view->setGraphicsEffect(effect);
    }
    const qreal height = std::max(1, view->height());
    const qreal end = std::clamp<qreal>(1 - slack / height, 0, 1);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(std::max<qreal>(0, end - fadeHeight / height), Qt::black);
    gradient.setColorAt(end, Qt::transparent);
    gradient.setColorAt(1, Qt::transparent);
    effect->setOpacityMask(gradient);
    // The hidden rows stay out of sight even when the caret is down there.
    view->verticalScrollBar()->setValue(0);
}

} // namespace varnel
