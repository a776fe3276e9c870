#include "app/settings/SettingsForm.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace varnel {

SettingsForm::SettingsForm(QWidget *parent)
    : QScrollArea(parent), m_document(new QWidget), m_rows(new QVBoxLayout(m_document))
{
    setFrameShape(QFrame::NoFrame);
    // Not a stop of its own on the way through the form: it would take the keyboard and
    // show nothing for it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No background of its own: the window's shows through.
    viewport()->setAutoFillBackground(false);
    m_document->setAutoFillBackground(false);
    m_rows->setContentsMargins(20, 20, 20, 20);
    m_rows->setSpacing(8);
    m_rows->addStretch();
    setWidget(m_document);
}

QLabel *SettingsForm::hintLabel(const QString &text)
{
    auto *hint = new QLabel(text, m_document);
    QFont font = hint->font();
    font.setPixelSize(11);
    hint->setFont(font);
    hint->setWordWrap(true);
    hint->setMaximumWidth(hintWidth);
    hint->setTextInteractionFlags(Qt::NoTextInteraction);
    m_hints << hint;
    recolourHints();
    return hint;
}

void SettingsForm::addSection(const QString &title)
{
    auto *heading = new QLabel(title, m_document);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    // The stretch at the end is the one item when nothing was added yet.
    const bool first = m_rows->count() == 1;
    heading->setContentsMargins(0, first ? 0 : 14, 0, 2);
    m_rows->insertWidget(m_rows->count() - 1, heading);
}

void SettingsForm::addRow(const QString &label, QWidget *control, const QString &hint)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);

    auto *name = new QLabel(label.isEmpty() ? QString() : label + QLatin1Char(':'), m_document);
    name->setFixedWidth(labelWidth);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As tall as the control, so the label sits level with the control's text.
    name->setFixedHeight(control->sizeHint().height());
    name->setBuddy(control);
    // A control that only frames the one taking the keyboard (a slider beside its value
    // label) passes the row's name on to it, for a screen reader; a button keeps its own.
    if (!label.isEmpty() && !(control->focusPolicy() & Qt::TabFocus)) {
        for (QWidget *part : control->findChildren<QWidget *>()) {
            const auto *button = qobject_cast<QAbstractButton *>(part);
            if ((part->focusPolicy() & Qt::TabFocus) && part->accessibleName().isEmpty() &&
                !(button && !button->text().isEmpty()))
                part->setAccessibleName(label);
        }
    }
    row->addWidget(name, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(control, 0, Qt::AlignLeft);
    if (!hint.isEmpty())
        column->addWidget(hintLabel(hint));
    row->addLayout(column, 1);
    // Whatever width the column cannot take goes to the right, never between label and control.
    row->addStretch();

    m_rows->insertLayout(m_rows->count() - 1, row);
}

void SettingsForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        recolourHints();
    QScrollArea::changeEvent(event);
}

void SettingsForm::recolourHints()
{
    // Secondary in both appearances: the text colour of the palette in effect, faded.
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.55);
    for (QLabel *hint : std::as_const(m_hints)) {
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, color);
        hint->setPalette(palette);
    }
}

int SettingsForm::fittingHeight(int width) const
{
    QLayout *layout = m_document->layout();
    if (layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return layout->totalSizeHint().height();
}

} // namespace varnel
