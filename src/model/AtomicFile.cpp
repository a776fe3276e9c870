#include "model/AtomicFile.h"

#include <QSaveFile>

namespace varnel {

std::optional<Error> AtomicFile::write(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error{file.errorString()};
    // QSaveFile keeps small writes in a buffer, and when that buffer fails to reach the
    // disk inside commit() (a full disk, a file size limit) it still puts the short
    // temporary file in place of the old one. Flushing first reports the failure while
    // the old file is untouched.
    if (file.write(data) != data.size() || !file.flush()) {
        const Error error{file.errorString()};
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return Error{file.errorString()};
    return std::nullopt;
}

} // namespace varnel
