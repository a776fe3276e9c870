/*
 * Loads note images on demand and keeps them in a map, with a list of paths in loading order
 * beside it to tell which entry goes first. The two change together, and only after a file has
 * been decoded.
 */
#include "model/AttachmentImages.h"

#include <QDir>
#include <cmath>

namespace varnel {

AttachmentImages &AttachmentImages::shared()
{
    static AttachmentImages images;
    return images;
}

std::optional<QImage> AttachmentImages::image(const QString &path, const std::optional<QString> &base)
{
    if (!base)
        return std::nullopt;
    if (const auto cached = m_cache.constFind(path); cached != m_cache.constEnd())
        return *cached;
    const QString folder = QDir::cleanPath(*base);
    const QString resolved = QDir::cleanPath(QDir(folder).filePath(path));
    // The closing slash keeps "/notes2/a.png" from passing as inside "/notes". Since cleanPath has
    // already resolved "..", a path that climbs out no longer starts with the prefix; neither does
    // an absolute path to somewhere else.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!resolved.startsWith(prefix))
        return std::nullopt;
    QImage loaded(resolved);
    if (loaded.isNull())
        return std::nullopt;
    m_cache.insert(path, loaded);
    m_order.append(path);
    if (m_order.size() > limit)
        m_cache.remove(m_order.takeFirst());
    return loaded;
}

std::optional<QImage> AttachmentImages::cached(const QString &path) const
{
    if (const auto found = m_cache.constFind(path); found != m_cache.constEnd())
        return *found;
    return std::nullopt;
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
