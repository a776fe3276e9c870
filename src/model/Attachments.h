#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace varnel {

// Rules for images pasted or dropped into notes: which clipboard or drop contents are
// an image, how they become PNG data, how attachment files are named, the line that
// refers to one, and how references are found in a note's text.
class Attachments {
public:
    static inline const QString directoryName = QStringLiteral("attachments");
    static inline const QString fileExtension = QStringLiteral("png");
    // Image data formats taken from a clipboard or drop, preferred first. Any other image
    // format Qt can decode comes after them, in the order the clipboard offers it.
    static inline const QStringList pasteboardTypes{QStringLiteral("image/png"),
                                                    QStringLiteral("image/tiff")};
    static const QRegularExpression &referencePattern();

    // Where an image comes from: data from the clipboard, or an image file named on it.
    struct Source {
        enum class Kind { bytes, file };

        Kind kind = Kind::bytes;
        QByteArray data;
        QString path;

        static Source bytes(const QByteArray &data) { return {Kind::bytes, data, {}}; }
        static Source file(const QString &path) { return {Kind::file, {}, path}; }

        bool operator==(const Source &) const = default;
    };

    // The image data formats on the clipboard or drop, preferred first.
    static QStringList imageDataTypes(const QMimeData &mime);
    // PNG data over TIFF data over other image data over the first image file; nothing
    // when none is there.
    static std::optional<Source> source(const QMimeData &mime);
    static bool hasImage(const QMimeData &mime);
    // The local image files among the URLs, in their order.
    static QStringList imageFiles(const QMimeData &mime);
    // Decided by the file name's extension alone; the file is not opened.
    static bool isImageFile(const QString &path);

    // PNG data is kept byte for byte; any other image Qt can decode is re-encoded as
    // PNG. Nothing when the data is not an image or the file cannot be read.
    static std::optional<QByteArray> png(const Source &source);

    // The local time of `date` and six random hexadecimal digits, as
    // 2025-03-14-092653-0A1B2C.png.
    static QString newFileName(const QDateTime &date = QDateTime::currentDateTime());
    // The image line that shows an attachment in a note.
    static QString markdown(const QString &fileName);
    // The attachment names mentioned anywhere in the text.
    static QSet<QString> referenced(const QString &text);
};

} // namespace varnel
