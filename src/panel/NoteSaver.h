#pragma once

#include "model/Attachments.h"
#include "model/Result.h"
#include "panel/NoteState.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace varnel {

class AttachmentQueue;
class NoteStore;
class WriteQueue;

// Gets typing into the note files: one write a moment after the last keystroke, what is
// known of each file, and the worker that stores pasted images and sweeps orphans. The
// writes go to the writer thread; a note stays dirty, its typing kept here, until the
// writer's answer says the text is on the disk.
class NoteSaver : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Without a writer the program's shared one is used; it must outlive the saver.
    NoteSaver(NoteStore *store, Clock now, QObject *parent = nullptr, WriteQueue *writer = nullptr);
    ~NoteSaver() override;

    // The store of the notes folder in use; it must outlive its use here.
    void setStore(NoteStore *store);

    // A note's file was just read (or found unreadable): its state starts over and
    // waiting typing is dropped. `text` is what the file held.
    void noteLoaded(const QString &id, const NoteState &state, const QString &text = {});
    // The same with the attachments the text names and its digest worked out already (off
    // the interface thread).
    void noteLoaded(const QString &id, const NoteState &state, const QSet<QString> &images,
                    std::optional<size_t> digest);
    // The note is gone from the sheet or the folder.
    void forget(const QString &id);
    void forgetAll();
    // Drops typing waiting to be written, without writing it.
    void cancelPending(const QString &id);

    // Typing in a note: written after the debounce. False when the note may not be
    // written (unknown, or unreadable when it was loaded).
    bool noteEdited(const QString &id, const QString &text);
    // Hands the text to the writer now. The note stays dirty until the answer comes back;
    // a failure is reported then and the typing stays for the next save.
    void commit(const QString &text, const QString &id);
    // Hands the note's waiting typing to the writer now.
    void flush(const QString &id);
    // Hands every note's waiting typing to the writer now.
    void flushAll();
    // flushAll, then waits for the writer until the deadline and takes its answers: true
    // when every note's typing is in its file. Only for the end of the program and tests;
    // the interface thread otherwise never waits for the disk.
    bool flushAndWait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // flushAndWait for the end of a session: when the bound passes, says on standard error
    // which files the disk has not taken yet. They are still written: the writer finishes
    // its queue before the program ends.
    bool flushBeforeQuitting(std::chrono::milliseconds bound);
    // Calls `then` on this thread once no note's write is on its way (at once when none
    // is), so a change that must not lose typing can go ahead or be refused.
    void whenWritten(std::function<void()> then);

    bool isSavePending(const QString &id) const { return m_saveWorkItems.contains(id); }
    // A write of the note has gone to the writer and not answered yet.
    bool isWriting(const QString &id) const { return m_flights.contains(id); }
    bool isDirty(const QString &id) const;
    // The typing not yet in its file, for a note that has some.
    std::optional<QString> unsavedText(const QString &id) const;
    QStringList unsavedIDs() const { return m_unsaved.keys(); }
    std::optional<NoteState> state(const QString &id) const;

    // Encodes and writes a pasted image into the attachments folder; `done` receives the
    // file's name, or nothing when that failed, and answers whether the image's reference
    // went into a note.
    void storeImage(const Attachments::Source &source, std::function<bool(std::optional<QString>)> done);
    // Orphaned images are swept at most once per interval, unless a note was deleted.
    bool isSweepDue(bool force) const;
    // Moves orphaned images to the Trash. Images named in `inUse` (the cards' texts, saved
    // or not) stay, and so do the images an undo could bring back (see m_namedThisRun) and
    // those being pasted.
    void sweepAttachments(const QSet<QString> &inUse);
    // The images no sweep of this run takes, whatever the note files say.
    QSet<QString> keptImages() const { return m_imagesInFlight | m_namedThisRun; }
    AttachmentQueue &attachmentQueue() const { return *m_attachmentQueue; }
    WriteQueue &writer() const { return *m_writer; }

signals:
    // A note file is about to be written: what was known of the folder is out of date.
    void aboutToWrite();
    // A write failed; reported once per run of failures of a note.
    void saveFailed(const QString &description, const QString &id);
    // A note reached its file: a sweep of orphaned images may be due.
    void saved(const QString &id);
    // The note's file had been deleted elsewhere; the save made it again from the typing.
    void deletedElsewhere(const QString &id);

private:
    std::optional<size_t> digest(const QString &id) const;
    // The writes of one note that the writer has not answered yet.
    struct Flight {
        // What the writes of this flight leave on the disk. Only the writer thread touches
        // it once the first write is queued: each write expects the date the one before it
        // left, not what the saver knew when it asked.
        struct OnDisk {
            std::optional<QDateTime> date;
            std::optional<QString> text;
            // The digest of the text the file held when last read or written.
            std::optional<size_t> digest;
        };
        std::shared_ptr<OnDisk> onDisk;
        int outstanding = 0;
    };

    void written(const QString &id, quint64 revision, const QString &text,
                 const Result<std::optional<QDateTime>> &answer, bool deletedElsewhere);
    void answerWaiters();

    NoteStore *m_store;
    WriteQueue *m_writer;
    Clock m_now;
    QHash<QString, NoteState> m_noteState;
    // The latest typing of each dirty note, as it goes to the file.
    QHash<QString, QString> m_unsaved;
    QHash<QString, QTimer *> m_saveWorkItems;
    // The digest of the text each note's file held when this program last read or wrote it.
    QHash<QString, size_t> m_digests;
    // Counts each note's edits, so an answer knows whether newer typing came after it.
    QHash<QString, quint64> m_revisions;
    QHash<QString, Flight> m_flights;
    int m_outstanding = 0;
    std::vector<std::function<void()>> m_waitingForWrites;
    QSet<QString> m_saveFailuresReported;
    std::optional<QDateTime> m_lastAttachmentSweep;
    // Pasted images from the moment they are named until their reference is in a note or
    // the paste came to nothing: no text names them yet.
    QSet<QString> m_imagesInFlight;
    // Images named by a note text this run has loaded, written, pasted into or held in a
    // card when a sweep began. Undo can bring back any text of this run (and none of an
    // earlier one), so these stay until the program starts again.
    QSet<QString> m_namedThisRun;
    std::unique_ptr<AttachmentQueue> m_attachmentQueue;
};

} // namespace varnel
