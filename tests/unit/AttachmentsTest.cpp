/*
 * Checks how an image is picked from clipboard or drag data, turned into PNG bytes, named and
 * linked from a note, and how attachment names are read back from note text. The MIME table fills
 * a QMimeData from each row and compares three answers about it. The remaining tests run on images
 * encoded here or on plain strings, so no sample files are needed.
 */
#include "model/Attachments.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using varnel::Attachments;
using Source = varnel::Attachments::Source;

namespace {

// Encodes a 4x3 image in memory; a quality of -1 leaves the choice to Qt. If Qt has no writer for
// the format, the result is empty.
QByteArray encoded(const char *format, int quality = -1)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data;
}

// The same picture in four encodings: the bytes differ, so a row's expected source shows which
// format was chosen.
const QByteArray pngData = encoded("PNG");
const QByteArray tiffData = encoded("TIFF");
const QByteArray jpegData = encoded("JPEG");
const QByteArray bmpData = encoded("BMP");

struct MimeCase {
    const char *name;
    // A null array, written {} in the rows, means that the format is not offered at all.
    QByteArray png;
    QByteArray tiff;
    QStringList urls;
    // No value means that the data holds no usable image.
    std::optional<Source> source;
    // The expected local image files, listed even when image data takes precedence as the source.
    QStringList imageFiles;
    // Further formats, in the order they are offered.
    QList<std::pair<QString, QByteArray>> others = {};
};

class MimeCases : public testing::TestWithParam<MimeCase> {};

TEST_P(MimeCases, FindsTheImage)
{
    const MimeCase &c = GetParam();
    QMimeData mime;
    if (!c.png.isNull())
        mime.setData("image/png", c.png);
    if (!c.tiff.isNull())
        mime.setData("image/tiff", c.tiff);
    // QMimeData lists formats in the order they were set, so the order within a row is the order
    // offered.
    for (const auto &[type, data] : c.others)
        mime.setData(type, data);
    QList<QUrl> urls;
    for (const QString &url : c.urls)
        urls.append(QUrl(url));
    // A row without URLs leaves the URL format out instead of offering an empty list.
    if (!urls.isEmpty())
        mime.setUrls(urls);
    EXPECT_EQ(Attachments::source(mime), c.source);
    EXPECT_EQ(Attachments::imageFiles(mime), c.imageFiles);
    // Must agree with source in each row, whether the image comes from data or from a file.
    EXPECT_EQ(Attachments::hasImage(mime), c.source.has_value());
}

// The order of precedence is PNG, TIFF, other image data Qt can decode in the order offered, then
// the first local image file. With text, BMP and JPEG on offer, the text is passed over and BMP
// wins. Of the four URLs in the ordering row, the web address and the text file drop out, leaving
// c.gif as the source and both c.gif and d.PNG as files.
INSTANTIATE_TEST_SUITE_P(
    Attachments, MimeCases,
    testing::Values(
        MimeCase{
            "PngOverTiff", pngData, tiffData, {"file:///tmp/a.jpg"}, Source::bytes(pngData), {"/tmp/a.jpg"}},
        MimeCase{
            "TiffOverFiles", {}, tiffData, {"file:///tmp/a.jpg"}, Source::bytes(tiffData), {"/tmp/a.jpg"}},
        MimeCase{"ImageFile",
                 {},
                 {},
                 {"file:///tmp/photo.jpg"},
                 Source::file("/tmp/photo.jpg"),
                 {"/tmp/photo.jpg"}},
        MimeCase{"TextFileIsNoImage", {}, {}, {"file:///tmp/notes.txt"}, std::nullopt, {}},
        MimeCase{"OnlyLocalImageFilesInOrder",
                 {},
                 {},
                 {"https://example.com/a.png", "file:///tmp/b.txt", "file:///tmp/c.gif", "file:///tmp/d.PNG"},
                 Source::file("/tmp/c.gif"),
                 {"/tmp/c.gif", "/tmp/d.PNG"}},
        MimeCase{"Nothing", {}, {}, {}, std::nullopt, {}},
        // Programs that copy an image only as JPEG, GIF, ...: data Qt can decode.
        MimeCase{"OnlyJpeg", {}, {}, {}, Source::bytes(jpegData), {}, {{"image/jpeg", jpegData}}},
        MimeCase{"OtherImageDataInOfferedOrder",
                 {},
                 {},
                 {},
                 Source::bytes(bmpData),
                 {},
                 {{"text/plain", "a picture"}, {"image/bmp", bmpData}, {"image/jpeg", jpegData}}},
        MimeCase{"TiffOverOtherImageData",
                 {},
                 tiffData,
                 {},
                 Source::bytes(tiffData),
                 {},
                 {{"image/jpeg", jpegData}}},
        MimeCase{"OtherImageDataOverFiles",
                 {},
                 {},
                 {"file:///tmp/a.png"},
                 Source::bytes(jpegData),
                 {"/tmp/a.png"},
                 {{"image/jpeg", jpegData}}},
        MimeCase{"UndecodableImageTypeIsNoImage",
                 {},
                 {},
                 {},
                 std::nullopt,
                 {},
                 {{"image/x-no-such-format", "data"}}}),
    [](const testing::TestParamInfo<MimeCase> &info) { return std::string(info.param.name); });

TEST(Attachments, IsImageFileByExtensionAlone)
{
    // Case is ignored and only the last extension counts, so a.png.txt is no image. A file named
    // just png has no extension, and b.gif passes although its folder does not exist.
    const QList<std::pair<QString, bool>> cases{
        {"/x/a.png", true},      {"/x/a.JPG", true},  {"/x/a.jpeg", true}, {"/x/a.tiff", true},
        {"/x/a.svg", true},      {"/x/a.webp", true}, {"/x/a.txt", false}, {"/x/a.md", false},
        {"/x/a.pdf", false},     {"/x/png", false},   {"/x/a", false},     {"/x/a.png.txt", false},
        {"/no/such/b.gif", true}};
    for (const auto &[path, image] : cases)
        EXPECT_EQ(Attachments::isImageFile(path), image) << path.toStdString();
}

TEST(Attachments, PngDataIsKeptByteForByte)
{
    // Stored without compression, so that re-encoding would change the bytes.
    const QByteArray uncompressed = encoded("PNG", 100);
    // If both encodings were equal, the check below could not tell kept bytes from re-encoded
    // ones.
    ASSERT_NE(uncompressed, pngData);
    EXPECT_EQ(Attachments::png(Source::bytes(uncompressed)), uncompressed);
}

TEST(Attachments, OtherImagesBecomePng)
{
    // TIFF and WEBP need Qt's extra image format plugins; without them encoded returns nothing and
    // the conversion has no image to read.
    for (const char *format : {"JPEG", "TIFF", "BMP", "WEBP"}) {
        const auto png = Attachments::png(Source::bytes(encoded(format)));
        ASSERT_TRUE(png) << format;
        EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n")) << format;
        // Decoding the result shows that a whole image follows the signature.
        EXPECT_EQ(QImage::fromData(*png).size(), QSize(4, 3)) << format;
    }
}

TEST(Attachments, PngFromAFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded("JPEG"));
    // Closing flushes the bytes to disk before the file is read again by its path.
    file.close();
    const auto png = Attachments::png(Source::file(path));
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG"));
}

TEST(Attachments, NoPngFromWhatIsNoImage)
{
    // Each failure gives no value rather than an empty array, so callers can test the result
    // alone.
    EXPECT_EQ(Attachments::png(Source::bytes("not an image at all")), std::nullopt);
    EXPECT_EQ(Attachments::png(Source::bytes({})), std::nullopt);
    // The signature alone does not make an image.
    EXPECT_EQ(Attachments::png(Source::bytes("\x89PNG\r\n\x1a\nrest")), std::nullopt);
    EXPECT_EQ(Attachments::png(Source::file("/no/such/file.png")), std::nullopt);
}

TEST(Attachments, NewFileNameHasLocalStampAndSixHexDigits)
{
    const QDateTime date(QDate(2025, 3, 14), QTime(9, 26, 53)); // local time
    const QRegularExpression form("^2025-03-14-092653-[0-9A-F]{6}\\.png$");
    // Repeated so that a hex part that loses its leading zeros only for some values is likely to
    // be caught.
    for (int i = 0; i < 50; ++i) {
        const QString name = Attachments::newFileName(date);
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
    }
    // The same instant in UTC must be turned back to local time first: one hour east of Greenwich,
    // 08:26:53 UTC still has to give 092653.
    const QDateTime utc = date.toUTC();
    EXPECT_TRUE(Attachments::newFileName(utc).startsWith("2025-03-14-092653-"));
}

TEST(Attachments, MarkdownLine)
{
    // The alt text stays empty, and the path is relative to the folder that holds attachments.
    EXPECT_EQ(Attachments::markdown("2025-03-14-092653-0A1B2C.png"),
              "![](attachments/2025-03-14-092653-0A1B2C.png)");
}

TEST(Attachments, ReferencedNames)
{
    // A name ends at the first character that cannot belong to it, such as a space or a slash, so
    // dir/inner.png yields only dir. Repeated names count once, the folder name is matched with
    // its case, and an empty name is left out.
    const QList<std::pair<QString, QSet<QString>>> cases{
        {"![](attachments/a.png)\ntext\n![](attachments/a.png)\nsee attachments/b-1_x.png too",
         {"a.png", "b-1_x.png"}},
        {"attachments/name with space.png", {"name"}},
        {"attachments/dir/inner.png", {"dir"}},
        {"![](attachments/)", {}},
        {"![](Attachments/a.png) attachment/a.png", {}},
        {"", {}}};
    for (const auto &[text, names] : cases)
        EXPECT_EQ(Attachments::referenced(text), names) << text.toStdString();
}

} // namespace
