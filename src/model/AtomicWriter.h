#pragma once

#include "model/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace varnel {

// Replaces a file's content all at once, the one way every file of the program is
// written: the data goes to a temporary file in the same folder, every write is
// checked, the file is flushed to the disk and then renamed over the name. Anyone
// reading the name sees the old file or the new one, never a part of either, and a
// write that fails leaves the old file as it was.
//
// Whatever stands at the name is replaced, never written into: a link gives way to a
// regular file and its target is left alone, wherever it leads. A regular file the
// user made read-only is not replaced, and a replaced file keeps its permissions.
//
// Failures come back as values carrying the system's own words. Nothing here touches
// shared state, so any thread may write (two writes of one name at once are the
// caller's to order).
class AtomicWriter {
public:
    AtomicWriter() = delete;

    // Every temporary file's name starts with this: hidden and short, so it is never
    // listed as a note or attachment and stays within the name length allowed whatever
    // the length of the name it stands in for.
    static constexpr char temporaryPrefix[] = ".varnel-save-";

    // A file written whole under its temporary name and not yet renamed. Dropping it
    // removes the temporary file; only a process that dies in between leaves one.
    class Staged {
    public:
        Staged(Staged &&other) noexcept;
        Staged &operator=(Staged &&) = delete;
        Staged(const Staged &) = delete;
        ~Staged();

        const QString &temporaryPath() const { return m_temporaryPath; }
        // Renames the temporary file over the name. The answer is the written file's
        // modification date, read from the open file before the rename, so a change
        // someone else makes right after it is not taken for ours.
        Result<std::optional<QDateTime>> commit();

    private:
        friend class AtomicWriter;
        Staged(QString path, QString temporaryPath, std::optional<QDateTime> written);

        QString m_path;
        QString m_temporaryPath;
        std::optional<QDateTime> m_written;
    };

    // stage() then commit(). The folder must exist.
    static Result<std::optional<QDateTime>> write(const QString &path, const QByteArray &data);
    static Result<Staged> stage(const QString &path, const QByteArray &data);

    // Removes the temporary files of writes that were cut short (the process was killed
    // between writing and renaming). Only while no write into this folder is under way:
    // at start, before the first one.
    static void removeLeftovers(const QString &folder);
};

} // namespace varnel
