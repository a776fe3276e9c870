#include "app/settings/SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace varnel {

SegmentedControl::SegmentedControl(const QStringList &labels, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *segment = new QPushButton(labels[i], this);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        m_group->addButton(segment, int(i));
        row->addWidget(segment);
    }
    row->addStretch();
    applyStyle(palette());
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
}

void SegmentedControl::applyStyle(const QPalette &p)
{
    // A checked push button barely differs from the others in most styles; the chosen
    // segment takes the accent colour, as a segmented control shows it. The colours are
    // written out, and the owner sets them again when its palette changes: a sheet does not
    // follow the palette by itself (and keeps the widget's own from following its parent's).
    const auto color = [&p](QPalette::ColorRole role) { return p.color(role).name(); };
    setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3; padding: 3px 12px; }"
                       "QPushButton:checked { background: %4; color: %5; border-color: %4; }"
                       // The sheet replaces the style's focus frame: the keyboard's segment is
                       // outlined in the accent colour and its label underlined.
                       "QPushButton:focus { border-color: %4; text-decoration: underline; }"
                       "QPushButton:checked:focus { border-color: %3; }"
                       "QPushButton:first { border-top-left-radius: 4px; border-bottom-left-radius: 4px; }"
                       "QPushButton:last { border-top-right-radius: 4px; border-bottom-right-radius: 4px; }")
            .arg(color(QPalette::Mid), color(QPalette::Button), color(QPalette::ButtonText),
                 color(QPalette::Highlight), color(QPalette::HighlightedText)));
}

int SegmentedControl::selected() const
{
    return m_group->checkedId();
}

int SegmentedControl::count() const
{
    return int(m_group->buttons().size());
}

void SegmentedControl::setSelected(int index)
{
    // An exclusive group keeps one button checked; to show none it lets go for a moment.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(m_group->id(button) == index);
    m_group->setExclusive(true);
}

} // namespace varnel
