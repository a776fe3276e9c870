#include "panel/SheetTexts.h"

#include "panel/FolderReconciler.h"
#include "panel/SheetView.h"
#include "views/NoteCard.h"

namespace varnel {

SheetTexts::SheetTexts(NoteList &notes, SheetView *view, FolderReconciler *folder)
    : m_notes(notes), m_view(view), m_folder(folder)
{}

void SheetTexts::setText(NoteRecord &record, const QString &text, bool editable)
{
    record.setBytes(text.toUtf8());
    record.loaded = true;
    record.editable = editable;
    record.height = 0;
    m_view->invalidate();
    if (NoteCard *c = m_view->existingCard(record.id))
        c->setText(text, editable);
}

QString SheetTexts::text(const NoteRecord &record) const
{
    return NoteList::text(record, live());
}

void SheetTexts::load(qsizetype at)
{
    NoteRecord &record = m_notes[at];
    const FolderReconciler::Contents contents = m_folder->load(record.id);
    setText(record, contents.text, contents.editable);
}

void SheetTexts::adopt(const QList<LoadedNote> &notes)
{
    for (const LoadedNote &note : notes) {
        const std::optional<qsizetype> at = m_notes.positionOf(note.id);
        // A note read here meanwhile (a new note's rebuild reads what is missing) keeps that.
        if (!at || m_notes[*at].loaded)
            continue;
        NoteRecord &record = m_notes[*at];
        if (const std::optional<FolderReconciler::Contents> instead = m_folder->adopt(note)) {
            setText(record, instead->text, instead->editable);
            continue;
        }
        record.takeRead(note);
        if (NoteCard *c = m_view->existingCard(record.id))
            c->setText(QString::fromUtf8(record.text), true);
    }
    // The sheet is placed again once, when the last batch is in.
    m_view->invalidate();
}

LiveText SheetTexts::live() const
{
    return [view = m_view](const QString &id) -> std::optional<QString> {
        if (const NoteCard *c = view->existingCard(id))
            return c->text();
        return std::nullopt;
    };
}

} // namespace varnel
