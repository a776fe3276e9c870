#pragma once

#include "model/NoteIndex.h"

#include <QStringList>
#include <functional>
#include <memory>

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
    // `answered` is called (on this thread) once the writer has said.
    void write(std::function<void()> answered = {});
    bool writeFailed() const { return *m_writeFailed; }

    bool isHidden(const QString &id) const;
    QStringList hiddenIDs() const;
    // Puts the notes shown on the sheet in the given order; hidden notes (and any note the
    // sheet does not show) keep their places as far as they can. False when nothing moved.
    bool setVisibleOrder(const QStringList &ids);

private:
    NoteStore *m_store;
    WriteQueue *m_writer;
    NoteIndex m_index;
    // Shared with the answers on their way, which may come after the sheet is gone.
    std::shared_ptr<bool> m_writeFailed = std::make_shared<bool>(false);
};

} // namespace varnel
