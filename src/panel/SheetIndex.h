#pragma once

#include "model/NoteIndex.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace varnel {

class NoteStore;
class WriteQueue;

// The sheet's copy of the index (notes.json): the order of the notes and their flags as the
// file keeps them. Every write of the index from the panel goes through `write`, which hands
// it to the writer thread behind the note files asked for before it.
class SheetIndex {
public:
    // Without a writer the program's shared one is used.
    explicit SheetIndex(NoteStore *store, WriteQueue *writer = nullptr);

    void setStore(NoteStore *store) { m_store = store; }
    const NoteIndex &index() const { return m_index; }
    // The index is changed here and written with `write`, once for any number of changes.
    NoteIndex &edit() { return m_index; }
    void replace(NoteIndex index) { m_index = std::move(index); }
    // Reads the index from the folder.
    void load();
    // Writes the index to the folder; whether it failed is kept for the status line, and
    // `answered` is called (on this thread) once the writer has said. What another program
    // or machine changed in the file since this program last read or wrote it is merged in
    // first, never overwritten.
    void write(std::function<void()> answered = {});
    // Merges what changed in the index file since this program last read or wrote it (and
    // any copies a sync tool kept aside, which then go to the Trash) into this copy, not
    // reconciled with the files. True when this copy changed.
    bool takeInOutsideChanges();
    // The copy changed by a merge that a write made; the sheet has yet to show it. Cleared
    // by asking.
    bool takeMergedOnWrite() { return std::exchange(m_mergedOnWrite, false); }
    bool writeFailed() const { return m_written->failed; }

    bool isHidden(const QString &id) const;
    QStringList hiddenIDs() const;
    // Puts the notes shown on the sheet in the given order; hidden notes (and any note the
    // sheet does not show) keep their places as far as they can. False when nothing moved.
    bool setVisibleOrder(const QStringList &ids);

private:
    NoteStore *m_store;
    WriteQueue *m_writer;
    NoteIndex m_index;
    // The file's content when this program last read it: the last version known to be
    // shared with whoever else writes the file, which merges start from. Its own writes do
    // not move it: another machine may write a version of its own before it sees them.
    // Nothing when there was no readable file.
    std::optional<NoteIndex> m_base;
    // What the writer has said, shared with the answers on their way, which may come after
    // the sheet is gone.
    struct Written {
        bool failed = false;
        // What the file holds as far as this program knows: what it last read or wrote.
        std::optional<NoteIndex> file;
        // The indexes asked to be written and not answered yet: until they are, the file
        // may hold any of them, and one of them there is no change made elsewhere.
        QList<NoteIndex> inFlight;
    };
    std::shared_ptr<Written> m_written = std::make_shared<Written>();
    bool m_mergedOnWrite = false;
};

} // namespace varnel
