#include "model/NoteStore.h"

#include "model/AtomicFile.h"
#include "model/Attachments.h"
#include "model/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <sys/stat.h>

namespace varnel {

namespace {

const QString noteExtension = QStringLiteral(".md");
const QString conflictMarker = QStringLiteral(".conflict-");

qsizetype graphemeCount(const QString &text, qsizetype stopAfter)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) {
        if (++count > stopAfter)
            break;
    }
    return count;
}

QString firstGraphemes(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

// The content modification date of the file at `path` (links followed), in UTC
// to the millisecond. Read with stat rather than QFileInfo, whose local-time dates
// cost several more system calls each: this runs for every note whenever the
// panel opens.
std::optional<QDateTime> fileDate(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// A conflict copy's stamp: the version's date in UTC to the second, in ISO 8601
// with the colons (not allowed in file names everywhere) turned into dashes.
QString conflictStamp(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss'Z'"));
}

// QFile::moveToTrash, minus a flaw of Qt 6.4: when the home Trash cannot be set up
// (its data folder is missing or read-only) Qt moves the file into "files" under
// the working folder and reports success with that relative path. Such a move is
// undone and counts as no Trash.
bool moveToTrash(const QString &path)
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (QFileInfo(inTrash).isAbsolute())
        return true;
    const QFileInfo misplaced(inTrash);
    const QString info = QDir::cleanPath(misplaced.absolutePath() + QStringLiteral("/../info/") +
                                         misplaced.fileName() + QStringLiteral(".trashinfo"));
    QFile::rename(inTrash, path);
    QFile::remove(info);
    QDir().rmdir(misplaced.absolutePath());
    QDir().rmdir(QFileInfo(info).absolutePath());
    return false;
}

bool isTitleTrimmed(QChar c)
{
    return c.isSpace() || c == u'#' || c == u'-' || c == u'*';
}

} // namespace

NoteStore::NoteStore(const QString &directory) : m_directory(QDir::cleanPath(QDir(directory).absolutePath()))
{
    QDir().mkpath(m_directory);
}

bool NoteStore::isValidID(const QString &id)
{
    if (id.isEmpty() || id.startsWith(u'.'))
        return false;
    if (id.contains(u'/') || id.contains(u':') || id.contains(QChar(u'\0')))
        return false;
    // A cluster holds at least one code unit, so only long IDs need counting.
    return id.size() <= 200 || graphemeCount(id, 200) <= 200;
}

std::optional<QString> NoteStore::url(const QString &id) const
{
    if (!isValidID(id))
        return std::nullopt;
    const QString candidate = QDir(m_directory).filePath(id + noteExtension);
    if (QDir::cleanPath(QFileInfo(candidate).absolutePath()) != m_directory)
        return std::nullopt;
    return candidate;
}

std::optional<QDateTime> NoteStore::modificationDate(const QString &id) const
{
    const std::optional<QString> path = url(id);
    if (!path)
        return std::nullopt;
    return fileDate(*path);
}

Load NoteStore::load(const QString &id) const
{
    const std::optional<QString> path = url(id);
    if (!path)
        return Load::missing();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(*path))
            return Load::missing();
        return Load::failed(Error{file.errorString()});
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Load::failed(Error{file.errorString()});
    file.close();

    // Stateless, so that a sequence cut off at the end of the file is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return Load::failed(
            Error{QStringLiteral("The file “%1” is not UTF-8 text.").arg(id + noteExtension)});
    return Load::loaded(std::move(text), modificationDate(id));
}

Result<std::optional<QDateTime>> NoteStore::save(const QString &text, const QString &id,
                                                 const std::optional<QDateTime> &expecting) const
{
    const std::optional<QString> path = url(id);
    if (!path)
        return Error{QStringLiteral("The note can’t be saved because the file name “%1” is not valid.")
                         .arg(id + noteExtension)};
    if (!writesInsideFolder(*path, m_directory))
        return Error{
            QStringLiteral("The note can’t be saved because its file “%1” leads outside the notes folder.")
                .arg(id + noteExtension)};
    if (!preserveExternalEdit(id, *path, expecting))
        return StoreError::couldNotPreserveExternalEdit();
    if (std::optional<Error> failure = writeAtomically(*path, text.toUtf8()))
        return *failure;
    return modificationDate(id);
}

bool NoteStore::preserveExternalEdit(const QString &id, const QString &path,
                                     const std::optional<QDateTime> &expecting) const
{
    const std::optional<QDateTime> current = fileDate(path);
    if (!current || current == expecting)
        return true;
    const QString copy =
        QDir(m_directory).filePath(id + conflictMarker + conflictStamp(*current) + noteExtension);
    // A copy of this very version (same note, same second) is already aside.
    // Anything else in the way, such as a folder, is no copy, and the copy below
    // then fails rather than lose the outside version.
    if (QFileInfo(copy).isFile())
        return true;
    // QFile::copy writes to a temporary file and renames it without replacing
    // anything, so a link placed at the copy's name is never written through.
    return QFile::copy(path, copy);
}

bool NoteStore::writesInsideFolder(const QString &path, const QString &folder)
{
    // An atomic save replaces the file at the end of a chain of links, so a link
    // may only lead to a file in the folder itself.
    QFileInfo info(path);
    if (!info.isSymLink())
        return true;
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == 32)
            return false;
        info.setFile(info.symLinkTarget());
    }
    const QString target = QFileInfo(info.absolutePath()).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(folder).canonicalFilePath();
}

std::optional<Error> NoteStore::writeAtomically(const QString &path, const QByteArray &data) const
{
    return AtomicFile::write(path, data);
}

bool NoteStore::deleteNote(const QString &id) const
{
    const std::optional<QString> path = url(id);
    if (!path)
        return false;
    const QFileInfo info(*path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (moveToTrash(*path))
        return true;
    return QFile::remove(*path);
}

QList<NoteFile> NoteStore::discoverNotes() const
{
    // Regular files and links to them; dot files are left out.
    const QFileInfoList entries = QDir(m_directory).entryInfoList(QDir::Files, QDir::Unsorted);
    QList<NoteFile> notes;
    notes.reserve(entries.size());
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != QLatin1String("md"))
            continue;
        const QString name = entry.fileName();
        const QString id = name.left(name.size() - noteExtension.size());
        if (id.contains(conflictMarker))
            continue;
        notes.append({id, fileDate(entry.filePath()).value_or(NoteRef::epoch())});
    }
    return notes;
}

QString NoteStore::indexPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("notes.json"));
}

NoteIndex NoteStore::loadIndex() const
{
    const QList<NoteFile> files = discoverNotes();
    std::optional<NoteIndex> index;
    QFile file(indexPath());
    if (file.open(QIODevice::ReadOnly))
        index = NoteIndex::decoded(file.readAll());
    if (!index) {
        QStringList ids;
        ids.reserve(files.size());
        for (const NoteFile &note : files)
            ids.append(note.id);
        index = NoteIndex::migrating(ids);
    }
    index->reconcile(files);
    return *index;
}

bool NoteStore::saveIndex(const NoteIndex &index) const
{
    const std::optional<QByteArray> json = index.encoded();
    if (!json || !writesInsideFolder(indexPath(), m_directory))
        return false;
    return !writeAtomically(indexPath(), *json);
}

QString NoteStore::newNoteID(const QDateTime &now) const
{
    const QString base =
        QStringLiteral("note-") + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int counter = 1;; ++counter) {
        const QString candidate = counter == 1 ? base : base + u'-' + QString::number(counter);
        const std::optional<QString> path = url(candidate);
        if (!path)
            return candidate;
        // A dangling link counts as taken: saving would write through it.
        const QFileInfo info(*path);
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
}

QString NoteStore::titleFor(const QString &id, const QString &fallback) const
{
    const std::optional<QString> text = load(id).text();
    return text ? titleFrom(*text, fallback) : fallback;
}

QString NoteStore::titleFrom(const QString &text, const QString &fallback)
{
    // Lines end at line feeds; a carriage return before one is trimmed as white space.
    QStringView line;
    for (qsizetype start = 0; start < text.size() && line.isEmpty();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        line = QStringView(text).mid(start, end - start);
        start = end + 1;
    }
    if (line.isEmpty())
        return fallback;
    while (!line.isEmpty() && isTitleTrimmed(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isTitleTrimmed(line.back()))
        line.chop(1);
    if (line.isEmpty())
        return fallback;
    return firstGraphemes(line.toString(), 40);
}

QString NoteStore::attachmentsDirectory() const
{
    return QDir(m_directory).filePath(Attachments::directoryName);
}

std::optional<QString> NoteStore::attachmentURL(const QString &name) const
{
    if (!isValidID(name))
        return std::nullopt;
    const QString folder = attachmentsDirectory();
    const QString candidate = QDir(folder).filePath(name);
    if (QDir::cleanPath(QFileInfo(candidate).absolutePath()) != folder)
        return std::nullopt;
    return candidate;
}

bool NoteStore::writeAttachment(const QByteArray &data, const QString &fileName) const
{
    const std::optional<QString> path = attachmentURL(fileName);
    if (!path)
        return false;
    QDir().mkpath(attachmentsDirectory());
    if (!writesInsideFolder(*path, attachmentsDirectory()))
        return false;
    return !writeAtomically(*path, data);
}

QStringList NoteStore::discoverAttachments() const
{
    // Files and links to them; dot files and folders are never attachments.
    return QDir(attachmentsDirectory()).entryList(QDir::Files, QDir::Unsorted);
}

std::optional<QSet<QString>> NoteStore::referencedAttachments() const
{
    const QDir folder(m_directory);
    if (!folder.exists() || !folder.isReadable())
        return std::nullopt;
    QSet<QString> names;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files, QDir::Unsorted)) {
        if (entry.suffix() != QLatin1String("md"))
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        names.unite(Attachments::referenced(text));
    }
    return names;
}

int NoteStore::collectOrphanedAttachments(const QSet<QString> &keeping) const
{
    int removed = 0;
    for (const QString &name : discoverAttachments()) {
        if (keeping.contains(name))
            continue;
        const std::optional<QString> path = attachmentURL(name);
        if (!path)
            continue;
        if (moveToTrash(*path) || QFile::remove(*path))
            ++removed;
    }
    return removed;
}

} // namespace varnel
