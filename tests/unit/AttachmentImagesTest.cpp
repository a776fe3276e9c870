#include "model/AttachmentImages.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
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

class ImageLoaderFiles : public testing::Test {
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

    // Asks for the image, lets the loader's thread answer, and asks again.
    std::optional<QImage> load(const QString &path, const std::optional<QString> &from)
    {
        if (auto image = images.image(path, from))
            return image;
        images.settle();
        return images.image(path, from);
    }

    QTemporaryDir root;
    QString base;
    AttachmentImages images;
};

TEST_F(ImageLoaderFiles, LoadsOnlyInsideTheBase)
{
    ASSERT_TRUE(writeImage("notes/attachments/a.png"));
    ASSERT_TRUE(writeImage("outside.png"));
    EXPECT_TRUE(load("attachments/a.png", base));
    EXPECT_TRUE(load("./attachments/../attachments/a.png", base));
    EXPECT_FALSE(load("attachments/a.png", std::nullopt));
    for (const QString &path : {QString("../outside.png"), QString("attachments/../../outside.png"),
                                root.filePath("outside.png"), QString(""), QString(".")})
        EXPECT_FALSE(load(path, base)) << path.toStdString();
    // A sibling folder whose name starts like the base is still outside it.
    ASSERT_TRUE(QDir(root.path()).mkpath("notes2"));
    ASSERT_TRUE(writeImage("notes2/b.png"));
    EXPECT_FALSE(load("../notes2/b.png", base));
}

// Painting asks for an image on every frame: a file not there is looked for once, and again
// only when asked to (its note changed, the panel opened again).
TEST_F(ImageLoaderFiles, AMissingImageIsLookedForAgainOnlyWhenAsked)
{
    QSignalSpy arrived(&images, &AttachmentImages::imageArrived);
    EXPECT_FALSE(images.image("attachments/later.png", base)) << "never decoded on the caller's thread";
    EXPECT_FALSE(load("attachments/later.png", base));
    EXPECT_TRUE(images.isMissing("attachments/later.png", base));
    EXPECT_EQ(arrived.size(), 1);
    ASSERT_TRUE(writeImage("notes/attachments/later.png"));
    EXPECT_FALSE(load("attachments/later.png", base));
    EXPECT_EQ(arrived.size(), 1) << "not looked for again";
    images.retryMissing();
    EXPECT_TRUE(load("attachments/later.png", base));
    EXPECT_EQ(arrived.size(), 2);
}

TEST_F(ImageLoaderFiles, ScaledCopiesAreMadeOnceForEachSize)
{
    ASSERT_TRUE(writeImage("notes/attachments/big.png", 400));
    ASSERT_TRUE(load("attachments/big.png", base));
    QSignalSpy scaled(&images, &AttachmentImages::scaledArrived);
    EXPECT_FALSE(images.scaled("attachments/big.png", QSize(100, 1)));
    images.settle();
    const std::optional<QImage> copy = images.scaled("attachments/big.png", QSize(100, 1));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), QSize(100, 1));
    EXPECT_EQ(images.scaled("attachments/big.png", QSize(400, 2))->size(), QSize(400, 2)) << "its own size";
    EXPECT_FALSE(images.scaled("attachments/other.png", QSize(100, 1)));
    images.settle();
    EXPECT_EQ(scaled.size(), 1);
}

TEST_F(ImageLoaderFiles, KeyedByPathTextAndEvictedInInsertionOrder)
{
    for (int i = 0; i <= AttachmentImages::limit; ++i)
        ASSERT_TRUE(writeImage(QString("notes/attachments/%1.png").arg(i), i + 1));
    const QString first = "attachments/0.png";
    ASSERT_TRUE(load(first, base));
    // From now on only the cache can answer for the first image.
    QFile::remove(QDir(base).filePath(first));
    for (int i = 1; i < AttachmentImages::limit; ++i)
        ASSERT_TRUE(load(QString("attachments/%1.png").arg(i), base));
    EXPECT_TRUE(load(first, base)); // a hit, which does not renew it
    EXPECT_TRUE(load(first, root.filePath("elsewhere"))) << "the base is not part of the key";
    ASSERT_TRUE(load(QString("attachments/%1.png").arg(AttachmentImages::limit), base));
    EXPECT_FALSE(load(first, base));
    EXPECT_EQ(load("attachments/1.png", base)->width(), 2);
}

} // namespace
