#include "model/NoteStore.h"

#include "model/AtomicWriter.h"
#include "model/Attachments.h"
#include "model/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {

namespace {

const QString noteExtension = QStringLiteral(".md");
const QString conflictMarker = QStringLiteral(".conflict-");
// What Syncthing puts between a file's name and its extension when two devices changed it.
const QString syncConflictMarker = QStringLiteral(".sync-conflict-");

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

const QByteArray utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A content modification date in UTC to the millisecond.
QDateTime dateOf(const struct stat &status)
{
    const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The date of the file at `path` (links followed). Read with stat rather than
// QFileInfo, whose local-time dates cost several more system calls each: this runs
// for every note whenever the panel opens.
std::optional<QDateTime> fileDate(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return dateOf(status);
}

// The date of the file a descriptor has open, whatever its path names by now.
std::optional<QDateTime> openFileDate(int descriptor)
{
    struct stat status;
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return dateOf(status);
}

// How a note file spells the text the program works with, which always ends its
// lines with a bare line feed and has no byte-order mark.
struct FileStyle {
    bool byteOrderMark = false;
    // Decided by the file's first line feed, so a file of mixed line ends takes the
    // style of its first line; a file without any line feed is written with bare
    // line feeds. A lone carriage return ends no line here.
    bool crLf = false;
};

// The style of the file at `path` (links followed), read from its head up to the
// first line feed. A file that does not exist or cannot be read has the style of a
// new note.
FileStyle fileStyle(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    FileStyle style;
    QByteArray chunk = file.read(4096);
    style.byteOrderMark = chunk.startsWith(utf8ByteOrderMark);
    char before = 0;
    while (!chunk.isEmpty()) {
        const qsizetype feed = chunk.indexOf('\n');
        if (feed >= 0) {
            style.crLf = (feed > 0 ? chunk.at(feed - 1) : before) == '\r';
            break;
        }
        before = chunk.back();
        chunk = file.read(64 * 1024);
    }
    return style;
}

// The file's bytes for `text`: UTF-8, with the mark in front and every line feed
// not already preceded by a carriage return given one, as the style asks.
QByteArray encoded(const QString &text, FileStyle style)
{
    QByteArray utf8 = text.toUtf8();
    if (!style.crLf)
        return style.byteOrderMark ? utf8ByteOrderMark + utf8 : utf8;
    QByteArray bytes;
    bytes.reserve(utf8ByteOrderMark.size() + utf8.size() + utf8.count('\n'));
    if (style.byteOrderMark)
        bytes.append(utf8ByteOrderMark);
    char before = 0;
    for (const char c : std::as_const(utf8)) {
        if (c == '\n' && before != '\r')
            bytes.append('\r');
        bytes.append(c);
        before = c;
    }
    return bytes;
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

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size())
        return false;
    return first.readAll() == second.readAll();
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
    // A colon is an ordinary character in a file name here ("10:30 meeting").
    if (id.contains(u'/') || id.contains(QChar(u'\0')))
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
    // The date of the very file being read, taken before its bytes: a change that
    // lands during or after the read then shows as a newer date at the next save,
    // which keeps that version aside instead of overwriting it unseen.
    const std::optional<QDateTime> modified = openFileDate(file.handle());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Load::failed(Error{file.errorString()});
    file.close();

    // Stateless, so that a sequence cut off at the end of the file is an error too.
    // A byte-order mark is dropped, and CR LF line ends become line feeds; a save
    // puts both back as the file on disk has them.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return Load::failed(
            Error{QStringLiteral("The file “%1” is not UTF-8 text.").arg(id + noteExtension)});
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return Load::loaded(std::move(text), modified);
}

Result<std::optional<QDateTime>> NoteStore::save(const QString &text, const QString &id,
                                                 const std::optional<QDateTime> &expecting) const
{
    const std::optional<QString> path = url(id);
    if (!path)
        return Error{QStringLiteral("The note can’t be saved because the file name “%1” is not valid.")
                         .arg(id + noteExtension)};
    if (!preserveExternalEdit(id, *path, expecting))
        return StoreError::couldNotPreserveExternalEdit();
    // The note keeps the line ends and byte-order mark of the file it replaces.
    return AtomicWriter::write(*path, encoded(text, fileStyle(*path)));
}

bool NoteStore::preserveExternalEdit(const QString &id, const QString &path,
                                     const std::optional<QDateTime> &expecting) const
{
    const std::optional<QDateTime> current = fileDate(path);
    if (!current || current == expecting)
        return true;
    const QString stem = QDir(m_directory).filePath(id + conflictMarker + conflictStamp(*current));
    // Two versions can fall in one second when a sync tool brings them: a copy of that name
    // holding other bytes is another version, and this one goes beside it under a number.
    for (int counter = 1;; ++counter) {
        const QString copy =
            stem + (counter == 1 ? QString() : u'-' + QString::number(counter)) + noteExtension;
        const QFileInfo existing(copy);
        if (!existing.exists() && !existing.isSymLink())
            // QFile::copy writes to a temporary file and renames it without replacing
            // anything, so a link placed at the copy's name is never written through.
            return QFile::copy(path, copy);
        // Anything else in the way, such as a folder, is no copy, and the copy then fails
        // rather than lose the outside version.
        if (!existing.isFile() || existing.isSymLink())
            return QFile::copy(path, copy);
        if (sameBytes(path, copy))
            return true;
    }
}

void NoteStore::removeLeftoverSaves() const
{
    AtomicWriter::removeLeftovers(m_directory);
    AtomicWriter::removeLeftovers(attachmentsDirectory());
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

QList<NoteFile> NoteStore::markdownFiles() const
{
    // Regular files and links to them; dot files are left out. Every opening of the panel
    // lists the folder, so each name costs one stat and nothing more.
    QList<NoteFile> files;
    DIR *directory = ::opendir(QFile::encodeName(m_directory).constData());
    if (!directory)
        return files;
    const auto closing = qScopeGuard([directory] { ::closedir(directory); });
    const int descriptor = ::dirfd(directory);
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArrayView name(entry->d_name);
        if (name.startsWith('.') || !name.endsWith(".md"))
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        struct stat status;
        if (::fstatat(descriptor, entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
            continue;
        files.append({QFile::decodeName(name.first(name.size() - noteExtension.size()).toByteArray()),
                      dateOf(status)});
    }
    return files;
}

QList<NoteFile> NoteStore::discoverNotes() const
{
    QList<NoteFile> notes = markdownFiles();
    notes.removeIf([](const NoteFile &file) { return conflictOwner(file.id).has_value(); });
    return notes;
}

QList<NoteFile> NoteStore::discoverConflictCopies() const
{
    QList<NoteFile> copies = markdownFiles();
    copies.removeIf([](const NoteFile &file) { return !conflictOwner(file.id); });
    return copies;
}

std::optional<QString> NoteStore::conflictOwner(const QString &copyID)
{
    qsizetype at = copyID.indexOf(conflictMarker);
    const qsizetype sync = copyID.indexOf(syncConflictMarker);
    if (at < 0 || (sync >= 0 && sync < at))
        at = sync;
    if (at < 0)
        return std::nullopt;
    return copyID.left(at);
}

std::optional<QString> NoteStore::adoptSyncConflict(const NoteFile &copy, const QString &owner) const
{
    if (!copy.id.contains(syncConflictMarker))
        return std::nullopt;
    const QString stem = owner + conflictMarker + conflictStamp(copy.modified);
    for (int counter = 1; counter < 1000; ++counter) {
        const QString id = counter == 1 ? stem : stem + u'-' + QString::number(counter);
        if (renameNote(copy.id, id))
            return id;
        const std::optional<QString> target = url(id);
        if (!target || !QFileInfo::exists(*target))
            return std::nullopt; // the copy itself could not be moved
        // The same version adopted already (by the other machine, say): this one goes.
        if (const std::optional<QString> source = url(copy.id); source && sameBytes(*source, *target)) {
            QFile::remove(*source);
            return id;
        }
    }
    return std::nullopt;
}

bool NoteStore::renameNote(const QString &from, const QString &to) const
{
    const std::optional<QString> source = url(from);
    const std::optional<QString> target = url(to);
    if (!source || !target)
        return false;
    // link + unlink fails when the target exists, where a plain rename would replace it.
    const QByteArray sourcePath = QFile::encodeName(*source);
    if (::link(sourcePath.constData(), QFile::encodeName(*target).constData()) != 0)
        return false;
    return ::unlink(sourcePath.constData()) == 0;
}

QString NoteStore::indexPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("notes.json"));
}

NoteIndex NoteStore::loadIndex() const
{
    const QList<NoteFile> files = discoverNotes();
    std::optional<NoteIndex> index = readIndexFile();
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

std::optional<NoteIndex> NoteStore::readIndexFile(const QString &path) const
{
    QFile file(path.isEmpty() ? indexPath() : path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return NoteIndex::decoded(file.readAll());
}

QStringList NoteStore::indexConflictCopies() const
{
    QStringList paths;
    const QDir folder(m_directory);
    for (const QString &name : folder.entryList(
             {QStringLiteral("notes") + syncConflictMarker + QStringLiteral("*.json")}, QDir::Files))
        paths.append(folder.filePath(name));
    return paths;
}

bool NoteStore::trash(const QString &path) const
{
    return moveToTrash(path) || QFile::remove(path);
}

bool NoteStore::saveIndex(const NoteIndex &index) const
{
    // A folder without notes and without an index stays so: a first run cut short (the
    // program killed during the setup) is then a first run again at the next start.
    if (index.notes.isEmpty()) {
        const QFileInfo existing(indexPath());
        if (!existing.exists() && !existing.isSymLink())
            return true;
    }
    const std::optional<QByteArray> json = index.encoded();
    return json && AtomicWriter::write(indexPath(), *json).ok();
}

QString NoteStore::newNoteID(const QDateTime &now, const std::function<quint32()> &random) const
{
    const QString stem =
        QStringLiteral("note-") + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-';
    const auto draw = [&random] {
        const quint32 value = random ? random() : QRandomGenerator::system()->generate();
        return QStringLiteral("%1").arg(value & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    };
    for (;;) {
        const QString candidate = stem + draw();
        const std::optional<QString> path = url(candidate);
        if (!path)
            return candidate;
        // A dangling link counts as taken: saving would replace it.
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
    // No colon, unlike note IDs: the program never names an attachment so, and a
    // reference to such a name is not recognised in a note, so the sweep would take
    // the file for unused.
    if (!isValidID(name) || name.contains(u':'))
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
    return AtomicWriter::write(*path, data).ok();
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

int NoteStore::collectOrphanedAttachments(const QSet<QString> &keeping, const QDateTime &olderThan) const
{
    int removed = 0;
    for (const QString &name : discoverAttachments()) {
        if (keeping.contains(name))
            continue;
        const std::optional<QString> path = attachmentURL(name);
        if (!path)
            continue;
        const std::optional<QDateTime> modified = fileDate(*path);
        if (!modified || *modified >= olderThan)
            continue;
        if (moveToTrash(*path) || QFile::remove(*path))
            ++removed;
    }
    return removed;
}

} // namespace varnel
