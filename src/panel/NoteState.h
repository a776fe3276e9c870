#pragma once

#include <QDateTime>
#include <optional>

namespace varnel {

// What the controller knows of one note's file.
struct NoteState {
    // The file's modification date when this program last read or wrote it.
    std::optional<QDateTime> lastModified;
    // False when reading the file failed: such a note is never written.
    bool canWrite = true;
    // The card holds typing not yet in the file.
    bool isDirty = false;

    bool operator==(const NoteState &) const = default;
};

} // namespace varnel
