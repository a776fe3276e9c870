#pragma once

#include "model/NoteFile.h"
#include "views/CardNotice.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace varnel {

class NoteStore;

// The copies kept aside where two versions of a note met, this program's own and a sync
// tool's alike, each attached to its note: the note's card says so and offers to take the
// other version or keep both as notes. A copy whose note is not in the folder is left as a
// file and shown nowhere.
class SheetConflicts {
public:
    explicit SheetConflicts(NoteStore *store) : m_store(store) {}

    void setStore(NoteStore *store);
    // Lists the folder's conflict copies again; answers the notes whose copies changed.
    QStringList refresh();
    // The notice of a note with copies; none for a note without.
    CardNotice notice(const QString &id) const;
    // A note's copies, newest first.
    QList<NoteFile> copies(const QString &id) const { return m_copies.value(id); }
    QStringList noteIDs() const { return m_copies.keys(); }

    enum Choice { UseTheirs = 0, KeepBoth = 1 };

    // The newest copy's text, which the note is to take; the text the card held (`ours`)
    // goes to the Trash in the copy's place, so nothing is lost beyond recall. Nothing when
    // the copy cannot be read or moved away.
    std::optional<QString> takeTheirs(const QString &id, const QString &ours);
    // The newest copy becomes a note of its own; answers its ID.
    std::optional<QString> keepBoth(const QString &id, const QDateTime &now);

private:
    NoteStore *m_store;
    QHash<QString, QList<NoteFile>> m_copies;
};

} // namespace varnel
