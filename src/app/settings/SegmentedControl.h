#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace varnel {

// A row of joined buttons of which at most one is selected, like a segmented control.
// Unlike a plain exclusive button group it can show no selection at all.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList &labels, QWidget *parent = nullptr);

    // -1 when no segment is selected.
    int selected() const;
    // Selects without emitting activated; -1 or an index out of range selects none.
    void setSelected(int index);
    int count() const;
    // Draws the segments in the colours of that palette.
    void applyStyle(const QPalette &palette);

signals:
    // The user chose a segment.
    void activated(int index);

private:
    QButtonGroup *m_group;
};

} // namespace varnel
