#include "views/CardNoticeRow.h"

#include "views/PointerButton.h"
#include "views/UI.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace varnel {

CardNoticeRow::CardNoticeRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noticeRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("noticeText"));
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(QFont::Medium);
    m_label->setFont(labelFont);
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(0);
    column->addWidget(m_label);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(6);
    m_buttonRow->addStretch(1);
    column->addLayout(m_buttonRow);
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
        m_buttonRow->insertWidget(m_buttonRow->count() - 1, button);
        m_buttons.append(button);
    }
    m_label->setText(notice.text);
    setVisible(!notice.isNone());
}

void CardNoticeRow::refreshColors()
{
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(UI::css(UI::primaryText().resolved())));
}

} // namespace varnel
