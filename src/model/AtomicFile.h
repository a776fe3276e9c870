#pragma once

#include "model/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace varnel {

// Replaces a file's content all at once: anyone reading it sees the old file or the new
// one, never a part of it, and a write that fails leaves the old file as it was.
class AtomicFile {
public:
    AtomicFile() = delete;

    // Nothing on success, otherwise what went wrong. The folder must exist.
    static std::optional<Error> write(const QString &path, const QByteArray &data);
};

} // namespace varnel
