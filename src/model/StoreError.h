#pragma once

#include "model/Error.h"

namespace varnel {

// The failures of the note store that are its own rather than the file system's.
class StoreError {
public:
    // A note changed by another program could not be copied aside, so it was not
    // overwritten.
    static Error couldNotPreserveExternalEdit();
};

} // namespace varnel
