#include "model/ImageLoader.h"

#include "model/SerialWorker.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>

namespace varnel {

ImageLoader::ImageLoader(QObject *parent)
    : QObject(parent), m_worker(std::make_unique<SerialWorker>(QStringLiteral("app.varnel.images"),
                                                               SerialWorker::AtEnd::dropQueued))
{}

// Decodes still queued are of no use any more.
ImageLoader::~ImageLoader() = default;

void ImageLoader::load(const QString &file, std::function<void(std::optional<QImage>)> done)
{
    QPointer<ImageLoader> self(this);
    SerialWorker *worker = m_worker.get();
    m_worker->post([self, worker, file, done = std::move(done)] {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        QImage image = reader.read();
        std::optional<QImage> decoded =
            image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
        // The loader's destructor waits for this job, so a live pointer here stays valid as
        // context.
        if (ImageLoader *loader = self.data())
            worker->answer(loader, [done, decoded] { done(decoded); });
    });
}

void ImageLoader::scale(const QImage &image, QSize size, std::function<void(QImage)> done)
{
    QPointer<ImageLoader> self(this);
    SerialWorker *worker = m_worker.get();
    m_worker->post([self, worker, image, size, done = std::move(done)] {
        QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (ImageLoader *loader = self.data())
            worker->answer(loader, [done, scaled] { done(scaled); });
    });
}

void ImageLoader::settle()
{
    m_worker->waitForIdle();
    m_worker->deliverAnswers();
}

} // namespace varnel
