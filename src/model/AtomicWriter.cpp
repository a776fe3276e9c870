#include "model/AtomicWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {

namespace {

Error systemError(int error)
{
    return Error{qt_error_string(error)};
}

// A content modification date in UTC to the millisecond.
std::optional<QDateTime> openFileDate(int descriptor)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// All of `data`, however many calls the kernel takes for it. A write the disk cannot
// hold (ENOSPC, EFBIG) ends short and then fails: that failure is the answer.
bool writeAll(int descriptor, const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

int syncAll(int descriptor)
{
    int result;
    do
        result = ::fsync(descriptor);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

AtomicWriter::Staged::Staged(QString path, QString temporaryPath, std::optional<QDateTime> written)
    : m_path(std::move(path)), m_temporaryPath(std::move(temporaryPath)), m_written(std::move(written))
{}

AtomicWriter::Staged::Staged(Staged &&other) noexcept
    : m_path(std::move(other.m_path)), m_temporaryPath(std::exchange(other.m_temporaryPath, QString())),
      m_written(std::move(other.m_written))
{}

AtomicWriter::Staged::~Staged()
{
    if (!m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
}

Result<std::optional<QDateTime>> AtomicWriter::Staged::commit()
{
    if (m_temporaryPath.isEmpty())
        return Error{QStringLiteral("The file was already written.")};
    if (::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        return systemError(errno);
    m_temporaryPath.clear();
    return m_written;
}

Result<std::optional<QDateTime>> AtomicWriter::write(const QString &path, const QByteArray &data)
{
    Result<Staged> staged = stage(path, data);
    if (!staged)
        return staged.error();
    return staged.value().commit();
}

Result<AtomicWriter::Staged> AtomicWriter::stage(const QString &path, const QByteArray &data)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat existing;
    const bool replacesFile = ::lstat(name.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Judged with the rights this thread writes with, as the write itself would be.
    if (replacesFile && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return Error{QStringLiteral("The file “%1” is read-only.").arg(QFileInfo(path).fileName())};

    const QString folder = QFileInfo(path).absolutePath();
    QString temporaryPath;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0; ++attempt) {
        temporaryPath = folder + QLatin1Char('/') + QLatin1String(temporaryPrefix) +
                        QString::number(QRandomGenerator::global()->generate64(), 36);
        descriptor = ::open(QFile::encodeName(temporaryPath).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor < 0 && (errno != EEXIST || attempt == 8))
            return systemError(errno);
    }
    // From here on the temporary file is the Staged's to remove, also on failure.
    Staged staged(path, temporaryPath, std::nullopt);
    auto closing = qScopeGuard([&descriptor] {
        if (descriptor >= 0)
            ::close(descriptor);
    });
    // The permissions first, so that the flush to the disk takes them along.
    if (!writeAll(descriptor, data) || (replacesFile && ::fchmod(descriptor, existing.st_mode & 0777) != 0) ||
        syncAll(descriptor) != 0)
        return systemError(errno);
    staged.m_written = openFileDate(descriptor);
    // Some file systems (network shares) report a failed write only when the file is
    // closed.
    const int closed = ::close(descriptor);
    descriptor = -1;
    if (closed != 0 && errno != EINTR)
        return systemError(errno);
    return staged;
}

void AtomicWriter::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList leftovers = dir.entryList({QLatin1String(temporaryPrefix) + QLatin1Char('*')},
                                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        QFile::remove(dir.filePath(name));
}

} // namespace varnel
