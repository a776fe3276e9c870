#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace varnel {

class ImageLoader;

// Decoded images for the image lines of notes, shared by every note view. Keyed by the
// path exactly as the note writes it; the oldest entry goes when more than `limit` are
// held, however recently it was used. An edited file keeps its old picture until then.
//
// Nothing here reads a file on the calling thread: an image not decoded yet is asked of
// the image loader's thread and answered with nothing now; `imageArrived` says when it is
// there. A file that cannot be read or decoded is remembered as missing and not looked up
// again until `retryMissing` (its note changed, or the panel opened again). Scaled copies
// for the sizes images are drawn at are made there too, and kept. Main thread only.
class AttachmentImages : public QObject {
    Q_OBJECT
public:
    static constexpr int limit = 48;
    // Scaled copies kept, for as many images drawn at a few widths each.
    static constexpr int scaledLimit = 96;
    // Tallest image drawn, in device-independent pixels.
    static constexpr qreal maxHeight = 220;
    // Added to an image's display height to give its line's height.
    static constexpr qreal linePadding = 6;
    // The size given to an image that cannot be loaded.
    static constexpr QSizeF missingSize{170, 30};

    // Without a loader the images get one of their own.
    explicit AttachmentImages(ImageLoader *loader = nullptr, QObject *parent = nullptr);
    ~AttachmentImages() override;

    static AttachmentImages &shared();

    // The image at `path` relative to the folder `base`, when it is decoded. Nothing
    // without a base, for a path that leaves the base folder, for a file known to be
    // missing, or while the file is being decoded (asked for by this call).
    std::optional<QImage> image(const QString &path, const std::optional<QString> &base);
    // The image at `path` when it is already decoded; never asks for it.
    std::optional<QImage> cached(const QString &path) const;
    // The decoded image at `path` scaled to `pixels`, when that copy has been made; asks
    // for it otherwise. Nothing when the image itself is not decoded.
    std::optional<QImage> scaled(const QString &path, QSize pixels);
    // Whether the file of `path` was looked for and not found or not decodable.
    bool isMissing(const QString &path, const std::optional<QString> &base) const;
    // Missing images are looked up again at their next use.
    void retryMissing() { m_missing.clear(); }

    // Waits for the loader's thread and takes its answers; for tests.
    void settle();

    // The size an image is drawn at: no wider than `maxWidth` (but at least 40) and no
    // taller than `maxHeight`, keeping its aspect ratio.
    static QSizeF displaySize(const std::optional<QImage> &image, qreal maxWidth);

signals:
    // The image of `path` was decoded, or found missing: its lines change size.
    void imageArrived(const QString &path);
    // A scaled copy of the image of `path` is there: it may be drawn again.
    void scaledArrived(const QString &path);

private:
    // The file `path` names inside `base`, or nothing for a path that leaves it.
    static std::optional<QString> resolved(const QString &path, const std::optional<QString> &base);

    ImageLoader *m_loader;
    QHash<QString, QImage> m_cache;
    QStringList m_order;
    // By the file's resolved path: the same text may name files of different folders.
    QSet<QString> m_loading;
    QSet<QString> m_missing;
    QHash<QString, QImage> m_scaled; // path + size
    QStringList m_scaledOrder;
    QSet<QString> m_scaling;
};

} // namespace varnel
