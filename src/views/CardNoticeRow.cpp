#include "views/CardNoticeRow.h"

#include "views/PointerButton.h"
#include "views/UI.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace varnel {

CardNoticeRow::CardNoticeRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noticeRow"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 4);
    m_row->setSpacing(6);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("noticeText"));
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(QFont::Medium);
    m_label->setFont(labelFont);
    m_label->setMinimumWidth(0);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->installEventFilter(this);
    m_row->addWidget(m_label, 1);
    hide();
}

void CardNoticeRow::setNotice(const CardNotice &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (qsizetype i = 0; i < notice.choices.size(); ++i) {
        auto *button = new PointerButton(notice.choices[i], this);
        button->setObjectName(QStringLiteral("noticeButton%1").arg(i));
        button->setFlat(false);
        button->setFocusPolicy(Qt::StrongFocus);
        QFont small = button->font();
        small.setPixelSize(11);
        button->setFont(small);
        connect(button, &QPushButton::clicked, this, [this, i] { emit answered(int(i)); });
        m_row->addWidget(button);
        m_buttons.append(button);
    }
    m_label->setAccessibleName(notice.text);
    elide();
    setVisible(!notice.isNone());
}

void CardNoticeRow::refreshColors()
{
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(UI::css(UI::primaryText().resolved())));
}

void CardNoticeRow::elide()
{
    m_label->setText(
        QFontMetrics(m_label->font()).elidedText(m_notice.text, Qt::ElideRight, m_label->width()));
    m_label->setToolTip(m_label->text() == m_notice.text ? QString() : m_notice.text);
}

bool CardNoticeRow::eventFilter(QObject *watched, QEvent *event)
{
    // The message is cut at its tail when the row is narrow; the whole of it is the tooltip.
    if (watched == m_label && event->type() == QEvent::Resize)
        elide();
    return QWidget::eventFilter(watched, event);
}

} // namespace varnel
