#pragma once

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace varnel {

// Decoded images for the image lines of notes, shared by every note view. Keyed by the
// path exactly as the note writes it; the oldest entry goes when more than `limit` are
// held, however recently it was used. An edited file keeps its old picture until then.
// Main thread only.
class AttachmentImages {
public:
    static constexpr int limit = 48;
    // Tallest image drawn, in device-independent pixels.
    static constexpr qreal maxHeight = 220;
    // Added to an image's display height to give its line's height.
    static constexpr qreal linePadding = 6;
    // The size given to an image that cannot be loaded.
    static constexpr QSizeF missingSize{170, 30};

    static AttachmentImages &shared();

    // The image at `path` relative to the folder `base`; nothing without a base, for a
    // path that leaves the base folder, or for a file that cannot be decoded (which is
    // not remembered, so a later call tries again).
    std::optional<QImage> image(const QString &path, const std::optional<QString> &base);
    // The image at `path` when it is already decoded; never reads a file.
    std::optional<QImage> cached(const QString &path) const;

    // The size an image is drawn at: no wider than `maxWidth` (but at least 40) and no
    // taller than `maxHeight`, keeping its aspect ratio.
    static QSizeF displaySize(const std::optional<QImage> &image, qreal maxWidth);

private:
    QHash<QString, QImage> m_cache;
    QStringList m_order;
};

} // namespace varnel
