#pragma once

#include "model/NoteIndex.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

namespace varnel {

class NoteSaver;
class NoteStore;
struct NoteFile;
struct LoadedNote;

// What the sheet knows of the notes folder, which other programs change too: which notes
// it holds, when each file last changed, and what a note's text is (its unsaved typing,
// its file, or why the file cannot be read). Other programs' changes are picked up
// whenever the panel opens; there is no watcher.
class FolderReconciler : public QObject {
    Q_OBJECT
public:
    struct Contents {
        QString text;
        bool editable = true;
    };

    // The store and the saver must outlive it.
    FolderReconciler(NoteStore *store, NoteSaver *saver, QObject *parent = nullptr);

    void setStore(NoteStore *store);
    // The index brought in line with a fresh listing of the folder, or nothing when it is
    // already. A note with typing that could not be written stays, even when its file is
    // gone: the next save writes the file again. So does the note being typed into
    // (`typingInto`), whose next keystroke would otherwise go nowhere.
    std::optional<NoteIndex> reconciled(const NoteIndex &index,
                                        const std::optional<QString> &typingInto = std::nullopt);
    // The note's file changed since it was last loaded, and it has no unsaved typing (whose
    // save keeps the other version as a conflict copy). A file that is gone is no new text:
    // a note kept on the sheet without it keeps showing what it had.
    bool changedOnDisk(const QString &id);
    // The text a note shows; the saver learns what its file held.
    Contents load(const QString &id);
    // The same for a file read on the reading thread: the saver learns what it held, and the
    // text to show instead of the file's bytes comes back (unsaved typing, or why the file
    // could not be read); nothing when the bytes read are the note's text.
    std::optional<Contents> adopt(const LoadedNote &note);
    // A note's title while it is hidden, read from its file when that changed.
    QString hiddenTitle(const NoteRef &ref);
    void forget(const QString &id) { m_hiddenTitles.remove(id); }

    // The modification date of a note's file. Opening the panel asks for every note's
    // date several times over; one listing of the folder answers them all until control
    // returns to the event loop or this program writes or removes a note.
    std::optional<QDateTime> fileDate(const QString &id);
    // The modification dates known from the last listing of the folder are out of date.
    void forgetFileDates() { m_fileDates.reset(); }

private:
    void rememberFileDates(const QList<NoteFile> &files);

    NoteStore *m_store;
    QPointer<NoteSaver> m_saver;
    std::optional<QHash<QString, QDateTime>> m_fileDates;
    QHash<QString, std::pair<std::optional<QDateTime>, QString>> m_hiddenTitles;
};

} // namespace varnel
