#pragma once

#include "model/NoteFile.h"
#include "model/NoteRef.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace varnel {

// The ordered list of notes, top of the sheet first, as kept in notes.json.
// A value: the owner changes its copy and hands it to the store to save.
struct NoteIndex {
    QList<NoteRef> notes;

    QList<NoteRef> visible() const;
    QList<NoteRef> hidden() const;
    std::optional<qsizetype> position(const QString &id) const;
    void insertNewest(const NoteRef &ref);
    void setHidden(bool value, const QString &id);
    void setPinned(bool value, const QString &id);
    void setCollapsed(bool value, const QString &id);
    bool isPinned(const QString &id) const;
    void remove(const QString &id);

    // Known notes keep their order and flags, notes whose file is gone leave, and
    // files new to the index go on top, newest first.
    void reconcile(const QList<NoteFile> &files);

    // An index built from bare IDs, ordered by their old numbered naming.
    static NoteIndex migrating(const QStringList &ids);
    static qint64 legacyNumber(const QString &id);

    // notes.json: pretty-printed, keys sorted, dates ISO 8601 in UTC. Nothing comes
    // back from decoding when the top level is not a JSON object; everything below
    // it is read leniently, key by key.
    std::optional<QByteArray> encoded() const;
    static std::optional<NoteIndex> decoded(const QByteArray &json);

    bool operator==(const NoteIndex &) const = default;

private:
    NoteRef *first(const QString &id);
    const NoteRef *first(const QString &id) const;
};

} // namespace varnel
