#pragma once

#include "model/Load.h"
#include "model/NoteFile.h"
#include "model/NoteIndex.h"
#include "model/Result.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace varnel {

// The notes folder seen as a store: one UTF-8 Markdown file per note, named by the
// note's ID plus ".md", the index file notes.json and the folder "attachments" with
// the images pasted into notes beside them. Nothing is
// cached: every call goes to the file system, so changes made by other programs
// are seen on the next call. No path outside the folder is ever written.
class NoteStore {
public:
    // Creates the folder (and its parents) when missing; a failure shows up later
    // as missing notes and failed writes.
    explicit NoteStore(const QString &directory);

    const QString &directory() const { return m_directory; }

    // Not empty, at most 200 grapheme clusters, no leading ".", no "/" or NUL.
    static bool isValidID(const QString &id);

    // The absolute path of the note's file, or nothing for an ID that is not valid.
    std::optional<QString> url(const QString &id) const;
    std::optional<QDateTime> modificationDate(const QString &id) const;
    // The text comes without the file's byte-order mark and with CR LF line ends
    // turned into line feeds; the date is that of the file actually read.
    Load load(const QString &id) const;

    // Writes the note atomically and answers the written file's modification date.
    // `expecting` is the date the caller last saw (nothing when it never saw a
    // file); when the file on disk differs from it, that version is first copied
    // aside as ID.conflict-STAMP.md, and when that copy cannot be made the file is
    // left untouched and the save fails. The file keeps its byte-order mark and its
    // CR LF line ends (judged by its first line end); a new file has neither. A link at
    // the note's name is replaced by a regular file, never written through.
    Result<std::optional<QDateTime>> save(const QString &text, const QString &id,
                                          const std::optional<QDateTime> &expecting) const;

    // Moves the note's file to the Trash, or removes it where there is no Trash.
    // True when the file is gone (or never existed).
    bool deleteNote(const QString &id) const;

    // The note files now in the folder, in listing order; conflict copies are not notes.
    QList<NoteFile> discoverNotes() const;
    // The copies kept aside where two versions of a note met, in listing order: this
    // program's own (ID.conflict-STAMP.md) and a sync tool's (ID.sync-conflict-….md). A
    // copy's `id` is its file name without ".md", which loads, saves and deletes like a
    // note's.
    QList<NoteFile> discoverConflictCopies() const;
    // The note a conflict copy belongs to, or nothing when the name is no conflict copy's.
    static std::optional<QString> conflictOwner(const QString &copyID);
    // A sync tool's conflict copy of note `owner` renamed as this program's own
    // (owner.conflict-STAMP[-N].md, stamped with the copy's date); answers its new ID, or
    // nothing when the copy is this program's already or could not be renamed.
    std::optional<QString> adoptSyncConflict(const NoteFile &copy, const QString &owner) const;
    // Gives a note's file (or a conflict copy) another ID; never replaces a file.
    bool renameNote(const QString &from, const QString &to) const;

    QString indexPath() const;
    // The index file's content reconciled with the note files; the notes are
    // numbered afresh from their IDs when the file is missing or unreadable.
    NoteIndex loadIndex() const;
    // The index file's content as it is, not reconciled: nothing when the file is missing
    // or unreadable. `path` defaults to the index file.
    std::optional<NoteIndex> readIndexFile(const QString &path = {}) const;
    // Copies of the index a sync tool kept aside when two machines changed it
    // (notes.sync-conflict-….json), as paths.
    QStringList indexConflictCopies() const;
    // Moves a file of the folder to the Trash, or removes it where there is none.
    bool trash(const QString &path) const;
    bool saveIndex(const NoteIndex &index) const;

    // "note-" + local yyyyMMdd-HHmmss + "-" + six random lower-case hexadecimal digits,
    // drawn again while that file exists. The random part keeps notes made in the same
    // second on two machines sharing the folder apart; `random` supplies it (the system's
    // generator when absent).
    QString newNoteID(const QDateTime &now, const std::function<quint32()> &random = {}) const;

    QString titleFor(const QString &id, const QString &fallback) const;
    // The first non-empty line stripped of white space and "#-* " at both ends,
    // cut to 40 grapheme clusters; the fallback when nothing is left.
    static QString titleFrom(const QString &text, const QString &fallback);

    // Images pasted into notes live in the folder "attachments" beside them.
    // Removes the temporary files of saves that were cut short (the process was killed
    // between writing and renaming). Only while no save of this folder is under way.
    void removeLeftoverSaves() const;
    QString attachmentsDirectory() const;
    // The attachment's path, or nothing for a name that is not a valid note ID, holds
    // a colon or would leave the attachments folder.
    std::optional<QString> attachmentURL(const QString &name) const;
    // Writes atomically, creating the folder when needed and replacing a file (or
    // link, never written through) of the same name.
    bool writeAttachment(const QByteArray &data, const QString &fileName) const;
    // The names of the files in the attachments folder, in listing order.
    QStringList discoverAttachments() const;
    // Every attachment named in a note file or conflict copy, or nothing when one of
    // them could not be read (and so nothing can safely be called unused).
    std::optional<QSet<QString>> referencedAttachments() const;
    // Moves the attachments not in `keeping` and last modified before `olderThan` to the
    // Trash (removing them where there is none) and answers how many went. Names that are
    // not valid, and files whose date cannot be read, are left alone.
    int collectOrphanedAttachments(const QSet<QString> &keeping, const QDateTime &olderThan) const;

private:
    // Every regular .md file of the folder (and link to one), dot files left out.
    QList<NoteFile> markdownFiles() const;
    bool preserveExternalEdit(const QString &id, const QString &path,
                              const std::optional<QDateTime> &expecting) const;

    QString m_directory;
};

} // namespace varnel
