#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace varnel {

class NoteStore;

// What became of a note's file since this program last read or wrote it, told apart by
// content and not by date alone: a sync tool or a backup may give a file a new date with
// the same text, which is no edit to keep aside.
struct OutsideEdit {
    enum Kind {
        // The file is as this program left it.
        none,
        // Its date changed, its text did not.
        touched,
        // Another text is in the file.
        changed,
        // The file that was there is gone.
        deleted,
    };
    Kind kind = none;
    // The file's date now, when it has one.
    std::optional<QDateTime> current;

    // `seen` is the date and `seenDigest` the digest of the text this program last read or
    // wrote (nothing when it never saw a file).
    static OutsideEdit of(const NoteStore &store, const QString &id, const std::optional<QDateTime> &seen,
                          std::optional<size_t> seenDigest);
    static size_t digest(const QString &text);
};

} // namespace varnel
