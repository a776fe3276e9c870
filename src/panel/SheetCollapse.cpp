#include "panel/SheetCollapse.h"

#include "panel/NoteList.h"
#include "panel/SheetIndex.h"
#include "panel/SheetView.h"
#include "views/NoteCard.h"

namespace varnel {

SheetCollapse::SheetCollapse(NoteList &notes, SheetIndex &index, SheetView *view)
    : m_notes(notes), m_index(index), m_view(view)
{}

bool SheetCollapse::isCollapsedAt(qsizetype at) const
{
    const NoteCard *c = m_view->existingCard(m_notes[at].id);
    return c ? c->isCollapsed() : m_notes[at].collapsed;
}

bool SheetCollapse::canCollapseAny()
{
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (!isCollapsedAt(i) && m_view->hasHiddenText(i))
            return true;
    }
    return false;
}

bool SheetCollapse::canExpandAny() const
{
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (isCollapsedAt(i))
            return true;
    }
    return false;
}

bool SheetCollapse::setAll(bool collapsed)
{
    bool changed = false;
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (isCollapsedAt(i) == collapsed || (collapsed && !m_view->hasHiddenText(i)))
            continue;
        NoteRecord &record = m_notes[i];
        record.collapsed = collapsed;
        if (NoteCard *c = m_view->existingCard(record.id))
            c->setCollapsed(collapsed);
        else
            record.height = 0;
        m_index.edit().setCollapsed(collapsed, record.id);
        changed = true;
    }
    return changed;
}

} // namespace varnel
