/*
 * Builds the note store's own error from a fixed message, which carries neither a path nor a
 * system reason.
 */
#include "model/StoreError.h"

namespace varnel {

Error StoreError::couldNotPreserveExternalEdit()
{
    return Error{
        QStringLiteral("This note was changed outside Varnel, and that version could not be copied aside "
                       "first. The file has been left as it is rather than overwritten.")};
}

} // namespace varnel
