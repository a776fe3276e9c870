#pragma once

#include "model/Error.h"

namespace varnel {

// The failures of the panel's own note operations.
class NoteError {
public:
    static Error couldNotCreate() { return Error{QStringLiteral("The note file could not be created.")}; }
    // A failed deletion says so rather than claiming the file could not be created.
    static Error couldNotDelete()
    {
        return Error{QStringLiteral("The note file could not be moved to the Trash or deleted.")};
    }
    static Error couldNotResolveConflict()
    {
        return Error{QStringLiteral("The other version of this note could not be read or moved aside.")};
    }
};

} // namespace varnel
