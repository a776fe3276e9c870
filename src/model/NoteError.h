#pragma once

#include "model/Error.h"

namespace varnel {

// The failures of the panel's own note operations.
class NoteError {
public:
    static Error couldNotCreate() { return Error{QStringLiteral("The note file could not be created.")}; }
};

} // namespace varnel
