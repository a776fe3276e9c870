#pragma once

#include "panel/NoteList.h"
#include "panel/NoteTextLoader.h"

#include <QList>
#include <QString>

namespace varnel {

class FolderReconciler;
class SheetView;

// The notes' texts between their records, their cards and the folder: a text loaded from its
// file or adopted from the reading thread goes into the record and into the card when there
// is one; read back, a card's live text comes before its record's.
class SheetTexts {
public:
    // The list, the view and the folder must outlive the part.
    SheetTexts(NoteList &notes, SheetView *view, FolderReconciler *folder);

    // A new text for a note: its card (if any) shows it, its height is measured again.
    void setText(NoteRecord &record, const QString &text, bool editable);
    // The note at a position, read again (unsaved typing, else its file).
    void load(qsizetype at);
    // What the reading thread read, taken in unless the note was read here meanwhile.
    void adopt(const QList<LoadedNote> &notes);
    QString text(const NoteRecord &record) const;
    // A card's text while it has one.
    LiveText live() const;

private:
    NoteList &m_notes;
    SheetView *m_view;
    FolderReconciler *m_folder;
};

} // namespace varnel
