#include "model/ImageLoader.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QSemaphore>

namespace varnel {

ImageLoader::ImageLoader(QObject *parent) : QObject(parent), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("app.varnel.images"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

ImageLoader::~ImageLoader()
{
    // Decodes still queued are of no use any more. Told directly rather than through the
    // queue: the loader may go with the application object, when nothing is posted.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void ImageLoader::enqueue(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

void ImageLoader::load(const QString &file, std::function<void(std::optional<QImage>)> done)
{
    QPointer<ImageLoader> self(this);
    enqueue([self, file, done = std::move(done)] {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        QImage image = reader.read();
        std::optional<QImage> decoded =
            image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
        // The loader is destroyed on its own thread only after this job has run (its
        // destructor waits for the thread), so a live pointer here stays valid as context.
        if (ImageLoader *loader = self.data())
            QMetaObject::invokeMethod(
                loader, [done, decoded] { done(decoded); }, Qt::QueuedConnection);
    });
}

void ImageLoader::scale(const QImage &image, QSize size, std::function<void(QImage)> done)
{
    QPointer<ImageLoader> self(this);
    enqueue([self, image, size, done = std::move(done)] {
        QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (ImageLoader *loader = self.data())
            QMetaObject::invokeMethod(
                loader, [done, scaled] { done(scaled); }, Qt::QueuedConnection);
    });
}

void ImageLoader::settle()
{
    QSemaphore finished;
    enqueue([&finished] { finished.release(); });
    finished.acquire();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

} // namespace varnel
