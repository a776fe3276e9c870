#include "model/AttachmentImages.h"

#include "model/ImageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <cmath>

namespace varnel {

AttachmentImages::AttachmentImages(ImageLoader *loader, QObject *parent)
    : QObject(parent), m_loader(loader ? loader : new ImageLoader(this))
{}

AttachmentImages::~AttachmentImages() = default;

AttachmentImages &AttachmentImages::shared()
{
    // Owned by the application object, so its thread stops before the program ends.
    static QPointer<AttachmentImages> images;
    if (!images)
        images = new AttachmentImages(nullptr, QCoreApplication::instance());
    return *images;
}

std::optional<QString> AttachmentImages::resolved(const QString &path, const std::optional<QString> &base)
{
    if (!base)
        return std::nullopt;
    const QString folder = QDir::cleanPath(*base);
    const QString file = QDir::cleanPath(QDir(folder).filePath(path));
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!file.startsWith(prefix))
        return std::nullopt;
    return file;
}

bool AttachmentImages::isMissing(const QString &path, const std::optional<QString> &base) const
{
    const std::optional<QString> file = resolved(path, base);
    return file && m_missing.contains(*file);
}

std::optional<QImage> AttachmentImages::image(const QString &path, const std::optional<QString> &base)
{
    if (!base)
        return std::nullopt;
    if (const auto cached = m_cache.constFind(path); cached != m_cache.constEnd())
        return *cached;
    const std::optional<QString> file = resolved(path, base);
    if (!file || m_missing.contains(*file) || m_loading.contains(*file))
        return std::nullopt;
    m_loading.insert(*file);
    m_loader->load(*file, [this, path, file = *file](std::optional<QImage> loaded) {
        m_loading.remove(file);
        if (!loaded) {
            m_missing.insert(file);
        } else {
            if (!m_cache.contains(path))
                m_order.append(path);
            m_cache.insert(path, *loaded);
            if (m_order.size() > limit)
                m_cache.remove(m_order.takeFirst());
        }
        emit imageArrived(path);
    });
    return std::nullopt;
}

std::optional<QImage> AttachmentImages::cached(const QString &path) const
{
    if (const auto found = m_cache.constFind(path); found != m_cache.constEnd())
        return *found;
    return std::nullopt;
}

std::optional<QImage> AttachmentImages::scaled(const QString &path, QSize pixels)
{
    const auto original = m_cache.constFind(path);
    if (original == m_cache.constEnd() || pixels.isEmpty())
        return std::nullopt;
    if (original->size() == pixels)
        return *original;
    const QString key = path + QStringLiteral("@%1x%2").arg(pixels.width()).arg(pixels.height());
    if (const auto found = m_scaled.constFind(key); found != m_scaled.constEnd())
        return *found;
    if (m_scaling.contains(key))
        return std::nullopt;
    m_scaling.insert(key);
    m_loader->scale(*original, pixels, [this, path, key](QImage image) {
        m_scaling.remove(key);
        if (!m_scaled.contains(key))
            m_scaledOrder.append(key);
        m_scaled.insert(key, std::move(image));
        if (m_scaledOrder.size() > scaledLimit)
            m_scaled.remove(m_scaledOrder.takeFirst());
        emit scaledArrived(path);
    });
    return std::nullopt;
}

void AttachmentImages::settle()
{
    m_loader->settle();
}

QSizeF AttachmentImages::displaySize(const std::optional<QImage> &image, qreal maxWidth)
{
    if (!image)
        return missingSize;
    const QSizeF size = image->deviceIndependentSize();
    if (!(size.width() > 0) || !(size.height() > 0))
        return missingSize;
    const qreal available = std::max(maxWidth, qreal(40));
    qreal width = size.width();
    qreal height = size.height();
    // Width is fitted first, then height: 600 x 900 with 300 available becomes 300 x 450, then 147
    // x 220.
    if (width > available) {
        height = height * available / width;
        width = available;
    }
    if (height > maxHeight)
        return QSizeF(std::round(width * maxHeight / height), maxHeight);
    return QSizeF(std::round(width), std::round(height));
}

} // namespace varnel
