/*
 * Carries an image from the clipboard or a drop to PNG data and a line of note text. source()
 * picks one candidate, png() turns it into bytes, and newFileName() and markdown() supply the
 * file's name and the reference to it. referenced() reads such references back with the shared
 * pattern, whose character set covers every name newFileName() makes; a change to either must keep
 * them matching.
 */
#include "model/Attachments.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QUrl>

namespace varnel {

namespace {

bool isImageType(const QMimeType &type)
{
    // A type can be an image without being named so, when it inherits from an image type.
    if (type.name().startsWith(QLatin1String("image/")))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [](const QString &name) { return name.startsWith(QLatin1String("image/")); });
}

} // namespace

const QRegularExpression &Attachments::referencePattern()
{
    // Group 1 is the bare file name. It ends at the first character outside the set, such as the
    // closing bracket of an image line or a further slash.
    static const QRegularExpression pattern(QStringLiteral("attachments/([A-Za-z0-9._-]+)"));
    return pattern;
}

QStringList Attachments::imageDataTypes(const QMimeData &mime)
{
    // Some programs put an image on the clipboard only as JPEG (or GIF, BMP, ...); Qt's
    // image plugins say which of those can become a PNG.
    static const QList<QByteArray> decodable = QImageReader::supportedMimeTypes();
    QStringList types;
    for (const QString &type : pasteboardTypes) {
        if (mime.hasFormat(type))
            types.append(type);
    }
    for (const QString &type : mime.formats()) {
        // The preferred types are already in the list when present and must not appear twice.
        if (type.startsWith(QLatin1String("image/")) && !types.contains(type) &&
            decodable.contains(type.toLatin1()))
            types.append(type);
    }
    return types;
}

std::optional<Attachments::Source> Attachments::source(const QMimeData &mime)
{
    for (const QString &type : imageDataTypes(mime)) {
        const QByteArray data = mime.data(type);
        // A format can be offered and still deliver no bytes; the next one is then tried, and the
        // files last.
        if (!data.isEmpty())
            return Source::bytes(data);
    }
    const QStringList files = imageFiles(mime);
    if (!files.isEmpty())
        return Source::file(files.first());
    return std::nullopt;
}

bool Attachments::hasImage(const QMimeData &mime)
{
    // Looks only at the formats and file names on offer, without fetching image data, so source()
    // can still find nothing after this said yes.
    return !imageDataTypes(mime).isEmpty() || !imageFiles(mime).isEmpty();
}

QStringList Attachments::imageFiles(const QMimeData &mime)
{
    QStringList files;
    if (!mime.hasUrls())
        return files;
    for (const QUrl &url : mime.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (isImageFile(path))
            files.append(path);
    }
    return files;
}

bool Attachments::isImageFile(const QString &path)
{
    const QMimeDatabase database;
    const QList<QMimeType> types = database.mimeTypesForFileName(QFileInfo(path).fileName());
    return !types.isEmpty() && isImageType(types.first());
}

std::optional<QByteArray> Attachments::png(const Source &source)
{
    QByteArray data = source.data;
    if (source.kind == Source::Kind::file) {
        QFile file(source.path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        data = file.readAll();
        // readAll returns whatever it got before a failure, so only the error state tells a
        // partial read from a whole one.
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
    }
    QImage image;
    // Decoding comes before the signature test, so data that merely begins like a PNG is refused
    // instead of being passed on unchanged.
    if (!image.loadFromData(data))
        return std::nullopt;
    if (data.startsWith("\x89PNG"))
        return data;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return encoded;
}

QString Attachments::newFileName(const QDateTime &date)
{
    // Up to FFFFFE: the bound is exclusive.
    const quint32 random = QRandomGenerator::global()->bounded(quint32(0xffffff));
    // The number is padded to six digits, so 0x1A becomes "00001A" and names have one length. Only
    // the digits are upper-cased; the extension stays as it is.
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + u'-' +
           QStringLiteral("%1").arg(random, 6, 16, QLatin1Char('0')).toUpper() + u'.' + fileExtension;
}

QString Attachments::markdown(const QString &fileName)
{
    return QStringLiteral("![](attachments/") + fileName + u')';
}

QSet<QString> Attachments::referenced(const QString &text)
{
    QSet<QString> names;
    QRegularExpressionMatchIterator matches = referencePattern().globalMatch(text);
    while (matches.hasNext())
        names.insert(matches.next().captured(1));
    return names;
}

} // namespace varnel
