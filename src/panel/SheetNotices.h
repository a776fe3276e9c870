#pragma once

#include "model/NoteFile.h"
#include "views/CardNotice.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

namespace varnel {

class NoteStore;

// What the sheet's cards say about their notes' files, and the answers to it:
// - copies kept aside where two versions of a note met, this program's own and a sync
//   tool's alike, each attached to its note, whose card offers to take the other version
//   or keep both as notes (a copy whose note is not in the folder is shown nowhere);
// - a note whose file was deleted elsewhere while it had typing here, which made the file
//   again.
class SheetNotices {
public:
    explicit SheetNotices(NoteStore *store) : m_store(store) {}

    void setStore(NoteStore *store);
    // Lists the folder's conflict copies again; answers the notes whose copies changed.
    QStringList refresh();
    void markDeletedElsewhere(const QString &id) { m_deletedElsewhere.insert(id); }
    // The notice of a note; none for a note with nothing to say.
    CardNotice notice(const QString &id) const;
    // A note's copies, newest first.
    QList<NoteFile> copies(const QString &id) const { return m_copies.value(id); }

    enum Choice { useTheirs = 0, keepBoth = 1 };
    struct Outcome {
        bool failed = false;
        // The text the note now takes.
        std::optional<QString> theirs;
        // A note made of the other version, to go right below its note.
        std::optional<QString> kept;
    };
    // Answers a note's notice. Taking theirs reads the newest copy, whose place the card's
    // text (`ours`) takes in the Trash, so nothing is lost beyond recall; keeping both
    // makes the newest copy a note of its own.
    Outcome answer(const QString &id, int choice, const QString &ours, const QDateTime &now);

private:
    NoteStore *m_store;
    QHash<QString, QList<NoteFile>> m_copies;
    QSet<QString> m_deletedElsewhere;
};

} // namespace varnel
