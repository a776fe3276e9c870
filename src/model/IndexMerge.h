#pragma once

#include "model/NoteIndex.h"

namespace varnel {

// Two copies of the index that went apart from one version (the file as last read here)
// brought back together entry by entry: this program's own (`ours`) and the file as another
// program or machine left it (`theirs`).
//
// - A flag (hidden, bookmarked, collapsed) takes the side that changed it; when only one
//   side has the entry, a side without it counts as unchanged.
// - `created` is the earliest date either side knows: a note first seen from the folder
//   is dated by its file, later than the date the machine that made it wrote.
// - Every entry of either side stays: an index never drops a note on its own, and the
//   files decide afterwards (reconciling drops the entries whose file is gone).
// - The order is the side's that reordered (ours when both did); entries only the other
//   side has go after the entry that comes before them there, or on top.
class IndexMerge {
public:
    IndexMerge() = delete;

    static NoteIndex merged(const NoteIndex &base, const NoteIndex &ours, const NoteIndex &theirs);
};

} // namespace varnel
