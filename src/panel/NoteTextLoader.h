#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

class QThread;

namespace varnel {

// One note's file as the reading thread found it, with what is worked out of its text once.
struct LoadedNote {
    QString id;
    // The text as UTF-8, line ends as the editor has them; empty when it could not be read.
    QByteArray utf8;
    QList<quint16> lines;
    bool ascii = false;
    std::optional<QDateTime> modified;
    // Why the file could not be read; nothing when it was (a missing file reads as empty).
    std::optional<QString> error;
    // The attachments the text names.
    QSet<QString> images;
    // What the saver compares the file with before it writes (nothing when unread).
    std::optional<size_t> digest;
};

// Reads notes' files on a thread of its own, so that starting with many notes does not keep
// the interface waiting: the texts come back in batches on the owner's thread, in the order
// asked for. A new reading drops the one before it; nothing comes once the loader is gone.
class NoteTextLoader : public QObject {
    Q_OBJECT

public:
    explicit NoteTextLoader(QObject *parent = nullptr);
    ~NoteTextLoader() override;

    // Starts reading the notes of a folder.
    void load(const QString &directory, const QStringList &ids);
    // Drops the reading in progress; what it read is not delivered.
    void cancel();
    bool isLoading() const { return m_loading; }

    static constexpr int batchSize = 256;

signals:
    void loaded(const QList<LoadedNote> &notes);
    // Every note asked for was delivered.
    void finished();

private:
    void deliver(quint64 generation, const QList<LoadedNote> &notes, bool last);

    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    // The threads still running, the newest last; a dropped reading ends at its next note.
    QList<QThread *> m_threads;
    bool m_loading = false;
};

} // namespace varnel
