/*
 * Shows a row of checkable buttons, one per label. A button's ID in the group is its position in
 * the label list, so the same index serves setSelected(), selected() and the activated signal.
 * Clicks reach activated through idClicked, which setting the selection from code does not emit.
 */
#include "views/settings/SegmentedControl.h"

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
        // Inside a dialog, a push button would otherwise be able to take the Enter key.
        segment->setAutoDefault(false);
        m_group->addButton(segment, int(i));
        row->addWidget(segment);
    }
    row->addStretch();
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
}

int SegmentedControl::selected() const
{
    // -1 while no segment is checked.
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
    // An index that matches no ID, such as -1, unchecks every segment.
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(m_group->id(button) == index);
    m_group->setExclusive(true);
}

} // namespace varnel
