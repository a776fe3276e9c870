#pragma once

#include "model/Attachments.h"
#include "panel/NoteState.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace varnel {

class AttachmentQueue;
class NoteStore;

// Gets typing into the note files: one write a moment after the last keystroke, what is
// known of each file, and the worker that stores pasted images and sweeps orphans.
class NoteSaver : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    NoteSaver(NoteStore *store, Clock now, QObject *parent = nullptr);
    ~NoteSaver() override;

    // The store of the notes folder in use; it must outlive its use here.
    void setStore(NoteStore *store);

    // A note's file was just read (or found unreadable): its state starts over and
    // waiting typing is dropped.
    void noteLoaded(const QString &id, const NoteState &state);
    // The note is gone from the sheet or the folder.
    void forget(const QString &id);
    void forgetAll();
    // Drops typing waiting to be written, without writing it.
    void cancelPending(const QString &id);

    // Typing in a note: written after the debounce. False when the note may not be
    // written (unknown, or unreadable when it was loaded).
    bool noteEdited(const QString &id, const QString &text);
    // Writes now; false when the write failed (the typing stays dirty).
    bool commit(const QString &text, const QString &id);
    // Writes the note's waiting typing now; true when nothing is left unwritten.
    bool flush(const QString &id);
    // Writes every note's waiting typing; true when all of it reached the files.
    bool flushAll();

    bool isSavePending(const QString &id) const { return m_saveWorkItems.contains(id); }
    bool isDirty(const QString &id) const;
    // The typing not yet in its file, for a note that has some.
    std::optional<QString> unsavedText(const QString &id) const;
    QStringList unsavedIDs() const { return m_unsaved.keys(); }
    std::optional<NoteState> state(const QString &id) const;

    // Encodes and writes a pasted image into the attachments folder; `done` receives the
    // file's name, or nothing when that failed.
    void storeImage(const Attachments::Source &source, std::function<void(std::optional<QString>)> done);
    // Orphaned images are swept at most once per interval, unless a note was deleted.
    bool isSweepDue(bool force) const;
    // Moves orphaned images to the Trash; images named in `inUse` (texts not yet in their
    // files) stay.
    void sweepAttachments(const QSet<QString> &inUse);
    AttachmentQueue &attachmentQueue() const { return *m_attachmentQueue; }

signals:
    // A note file is about to be written: what was known of the folder is out of date.
    void aboutToWrite();
    // A write failed; reported once per run of failures of a note.
    void saveFailed(const QString &description, const QString &id);
    // A note reached its file: a sweep of orphaned images may be due.
    void saved(const QString &id);

private:
    NoteStore *m_store;
    Clock m_now;
    QHash<QString, NoteState> m_noteState;
    // The latest typing of each dirty note, as it goes to the file.
    QHash<QString, QString> m_unsaved;
    QHash<QString, QTimer *> m_saveWorkItems;
    QSet<QString> m_saveFailuresReported;
    std::optional<QDateTime> m_lastAttachmentSweep;
    std::unique_ptr<AttachmentQueue> m_attachmentQueue;
};

} // namespace varnel
