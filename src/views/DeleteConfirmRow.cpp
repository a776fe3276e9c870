#include "views/DeleteConfirmRow.h"

#include "views/PointerButton.h"
#include "views/UI.h"

#include <QLabel>
#include <QShortcut>
#include <algorithm>

namespace varnel {

namespace {

constexpr int spacing = 6;
// Between the question and the buttons when they go below it.
constexpr int lineSpacing = 4;
constexpr int buttonPadding = 10;
// The question may take two lines beside the buttons; a third puts the buttons below it.
constexpr int linesBeside = 2;

} // namespace

DeleteConfirmRow::DeleteConfirmRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmRow"));
    m_label = new QLabel(QStringLiteral("Permanently delete this note?"), this);
    m_label->setObjectName(QStringLiteral("confirmLabel"));
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(QFont::Medium);
    m_label->setFont(labelFont);
    // A narrow card asks its question on more lines rather than cut it.
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
        // As wide as their words, as small buttons are, not the style's 80-pixel minimum:
        // the question needs the room.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 2 * buttonPadding);
    }
    m_deleteButton->setAccessibleDescription(QStringLiteral("Deletes the note"));
    connect(m_cancelButton, &QPushButton::clicked, this, &DeleteConfirmRow::cancelled);
    connect(m_deleteButton, &QPushButton::clicked, this, &DeleteConfirmRow::confirmed);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &DeleteConfirmRow::cancelled);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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

DeleteConfirmRow::Arrangement DeleteConfirmRow::arrangement(int width) const
{
    const int buttons = m_cancelButton->width() + spacing + m_deleteButton->width();
    const int buttonHeight =
        std::max(m_cancelButton->sizeHint().height(), m_deleteButton->sizeHint().height());
    const int beside = std::max(1, width - buttons - spacing);
    const int besideHeight = m_label->heightForWidth(beside);
    const int line = m_label->fontMetrics().lineSpacing();
    if (besideHeight <= linesBeside * line + line / 2) {
        const int height = std::max(besideHeight, buttonHeight);
        return {QRect(0, 0, beside, height), QPoint(beside + spacing, (height - buttonHeight) / 2), height};
    }
    const int labelHeight = m_label->heightForWidth(std::max(1, width));
    const int buttonsTop = labelHeight + lineSpacing;
    return {QRect(0, 0, width, labelHeight), QPoint(std::max(0, width - buttons), buttonsTop),
            buttonsTop + buttonHeight};
}

bool DeleteConfirmRow::hasHeightForWidth() const
{
    return true;
}

int DeleteConfirmRow::heightForWidth(int width) const
{
    return arrangement(width).height;
}

QSize DeleteConfirmRow::sizeHint() const
{
    const int width =
        m_label->sizeHint().width() + spacing + m_cancelButton->width() + spacing + m_deleteButton->width();
    return {width, heightForWidth(width)};
}

void DeleteConfirmRow::resizeEvent(QResizeEvent *)
{
    const Arrangement at = arrangement(width());
    m_label->setGeometry(at.label);
    const int buttonHeight =
        std::max(m_cancelButton->sizeHint().height(), m_deleteButton->sizeHint().height());
    m_cancelButton->setGeometry(QRect(at.buttons, QSize(m_cancelButton->width(), buttonHeight)));
    m_deleteButton->setGeometry(QRect(at.buttons + QPoint(m_cancelButton->width() + spacing, 0),
                                      QSize(m_deleteButton->width(), buttonHeight)));
}

} // namespace varnel
