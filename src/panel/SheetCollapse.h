#pragma once

#include <QtGlobal>

namespace varnel {

class NoteList;
class SheetIndex;
class SheetView;

// Collapsing every note at once, and whether there is anything to collapse or expand: a
// note counts as collapsed by its card while it has one, else by its record.
class SheetCollapse {
public:
    // The list, the index and the view must outlive the part.
    SheetCollapse(NoteList &notes, SheetIndex &index, SheetView *view);

    bool isCollapsedAt(qsizetype at) const;
    // Some note long enough to collapse is not collapsed / some note is collapsed.
    bool canCollapseAny();
    bool canExpandAny() const;
    // Every note long enough to collapse, or every collapsed note, changes in its record, its
    // card and the index (not yet written); false when none did.
    bool setAll(bool collapsed);

private:
    NoteList &m_notes;
    SheetIndex &m_index;
    SheetView *m_view;
};

} // namespace varnel
