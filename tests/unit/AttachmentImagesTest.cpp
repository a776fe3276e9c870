/*
 * Checks how large an image is shown for a given width, and how image files are loaded and cached
 * relative to a notes folder. The size test needs no files. The others share a fixture that
 * creates a temporary root with a notes folder inside, writes small PNG files there and asks one
 * cache for them.
 */
#include "model/AttachmentImages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnel::AttachmentImages;

namespace {

struct SizeCase {
    QSize image;
    qreal maxWidth;
    QSizeF expected;
};

TEST(AttachmentImages, DisplaySize)
{
    // The height is capped at 220: 800x600 in a width of 400 would be 400x300, so it becomes
    // 293x220. Small images are not enlarged, and the width does not drop below 40, even for a
    // maximum of 0. A missing image takes 170x30.
    const QList<SizeCase> cases{{{300, 150}, 200, {200, 100}}, {{800, 600}, 400, {293, 220}},
                                {{400, 1000}, 400, {88, 220}}, {{100, 50}, 10, {40, 20}},
                                {{100, 50}, 400, {100, 50}},   {{300, 200}, 0, {40, 27}},
                                {{0, 50}, 400, {170, 30}},     {{50, 0}, 400, {170, 30}}};
    for (const SizeCase &c : cases) {
        // A size with a zero side stands for a null image.
        const QImage image = c.image.isEmpty() ? QImage() : QImage(c.image, QImage::Format_RGB32);
        EXPECT_EQ(AttachmentImages::displaySize(image, c.maxWidth), c.expected)
            << c.image.width() << "x" << c.image.height();
    }
    EXPECT_EQ(AttachmentImages::displaySize(std::nullopt, 400), QSizeF(170, 30));
}

class AttachmentImagesFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // Saving an image does not create folders, so they must exist before a test writes one.
        ASSERT_TRUE(QDir(root.path()).mkpath("notes/attachments"));
        base = root.filePath("notes");
    }

    // The path is relative to the temporary root, not to the notes folder, so a test can also
    // place files outside the base.
    bool writeImage(const QString &path, int width = 2)
    {
        QImage image(width, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image.save(QDir(root.path()).filePath(path), "PNG");
    }

    QTemporaryDir root;
    QString base;
    AttachmentImages images;
};

TEST_F(AttachmentImagesFiles, LoadsOnlyInsideTheBase)
{
    ASSERT_TRUE(writeImage("notes/attachments/a.png"));
    // This file really exists, so a refusal below comes from its place and not from a failed read.
    ASSERT_TRUE(writeImage("outside.png"));
    EXPECT_TRUE(images.image("attachments/a.png", base));
    // Dots in a path are allowed as long as it ends up inside the base.
    EXPECT_TRUE(images.image("./attachments/../attachments/a.png", base));
    EXPECT_FALSE(images.image("attachments/a.png", std::nullopt));
    for (const QString &path : {QString("../outside.png"), QString("attachments/../../outside.png"),
                                root.filePath("outside.png"), QString(""), QString(".")})
        EXPECT_FALSE(images.image(path, base)) << path.toStdString();
    // A sibling folder whose name starts like the base is still outside it.
    ASSERT_TRUE(QDir(root.path()).mkpath("notes2"));
    ASSERT_TRUE(writeImage("notes2/b.png"));
    EXPECT_FALSE(images.image("../notes2/b.png", base));
}

TEST_F(AttachmentImagesFiles, AFailedLoadIsTriedAgain)
{
    EXPECT_FALSE(images.image("attachments/later.png", base));
    ASSERT_TRUE(writeImage("notes/attachments/later.png"));
    EXPECT_TRUE(images.image("attachments/later.png", base));
}

TEST_F(AttachmentImagesFiles, KeyedByPathTextAndEvictedInInsertionOrder)
{
    // One more image than the cache holds, each i + 1 pixels wide so that its width tells which
    // one it is.
    for (int i = 0; i <= AttachmentImages::limit; ++i)
        ASSERT_TRUE(writeImage(QString("notes/attachments/%1.png").arg(i), i + 1));
    const QString first = "attachments/0.png";
    ASSERT_TRUE(images.image(first, base));
    // From now on only the cache can answer for the first image.
    QFile::remove(QDir(base).filePath(first));
    // Together with the first image this fills the cache exactly to its limit, with nothing
    // evicted yet.
    for (int i = 1; i < AttachmentImages::limit; ++i)
        ASSERT_TRUE(images.image(QString("attachments/%1.png").arg(i), base));
    EXPECT_TRUE(images.image(first, base)); // a hit, which does not renew it
    EXPECT_TRUE(images.image(first, root.filePath("elsewhere"))) << "the base is not part of the key";
    // One image over the limit pushes out the oldest entry, and the file behind that one is gone.
    ASSERT_TRUE(images.image(QString("attachments/%1.png").arg(AttachmentImages::limit), base));
    EXPECT_FALSE(images.image(first, base));
    EXPECT_EQ(images.image("attachments/1.png", base)->width(), 2);
}

} // namespace
