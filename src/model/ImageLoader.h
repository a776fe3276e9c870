#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace varnel {

class SerialWorker;

// One background thread that decodes image files and scales decoded images, so that
// neither a large picture nor a slow disk holds up painting. Jobs run one at a time in the
// order asked for; answers come back on the thread that owns the loader by queued calls,
// and are dropped when the loader is gone by then.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    explicit ImageLoader(QObject *parent = nullptr);
    // Stops the thread after the job it is running; the others are dropped.
    ~ImageLoader() override;

    // Decodes the file; nothing when it cannot be read or is no image.
    void load(const QString &file, std::function<void(std::optional<QImage>)> done);
    // The image scaled smoothly to `size` (device pixels).
    void scale(const QImage &image, QSize size, std::function<void(QImage)> done);

    // Blocks until every job asked for so far has run, then hands out their answers.
    void settle();

private:
    std::unique_ptr<SerialWorker> m_worker;
};

} // namespace varnel
