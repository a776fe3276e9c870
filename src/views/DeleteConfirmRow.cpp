#include "views/DeleteConfirmRow.h"

#include "views/PointerButton.h"
#include "views/UI.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>

namespace varnel {

namespace {

QString question()
{
    return QStringLiteral("Permanently delete this note?");
}

} // namespace

DeleteConfirmRow::DeleteConfirmRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_label = new QLabel(question(), this);
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(QFont::Medium);
    m_label->setFont(labelFont);
    m_label->setMinimumWidth(0);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->installEventFilter(this);
    m_cancelButton = new PointerButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("confirmCancelButton"));
    m_deleteButton = new PointerButton(QStringLiteral("Delete"), this);
    m_deleteButton->setObjectName(QStringLiteral("confirmDeleteButton"));
    for (PointerButton *button : {m_cancelButton, m_deleteButton}) {
        button->setFlat(false);
        button->setFocusPolicy(Qt::StrongFocus);
        QFont small = button->font();
        small.setPixelSize(11);
        button->setFont(small);
    }
    m_deleteButton->setAccessibleDescription(QStringLiteral("Deletes the note"));
    connect(m_cancelButton, &QPushButton::clicked, this, &DeleteConfirmRow::cancelled);
    connect(m_deleteButton, &QPushButton::clicked, this, &DeleteConfirmRow::confirmed);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &DeleteConfirmRow::cancelled);
    row->addWidget(m_label, 1);
    row->addWidget(m_cancelButton);
    row->addWidget(m_deleteButton);
    hide();
}

void DeleteConfirmRow::focusCancel()
{
    m_cancelButton->setFocus(Qt::OtherFocusReason);
}

void DeleteConfirmRow::refreshColors()
{
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(UI::css(UI::primaryText().resolved())));
    m_deleteButton->setStyleSheet(QStringLiteral("color: %1;").arg(UI::css(UI::destructive())));
}

bool DeleteConfirmRow::eventFilter(QObject *watched, QEvent *event)
{
    // The question is cut at its tail when the row is narrow.
    if (watched == m_label && event->type() == QEvent::Resize) {
        m_label->setText(
            QFontMetrics(m_label->font()).elidedText(question(), Qt::ElideRight, m_label->width()));
        m_label->setToolTip(m_label->text() == question() ? QString() : question());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace varnel
