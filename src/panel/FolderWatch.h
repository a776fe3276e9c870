#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class QSocketNotifier;

namespace varnel {

// Tells when the notes in a folder changed (a note file or notes.json written, added,
// renamed or removed, by this program or another), one signal per burst of changes: a
// moment after the last change, and at the latest a while after the first, so a long storm
// still shows. While inactive (the panel hidden) nothing is read and nothing wakes the
// program: the kernel keeps the events, and becoming active takes them in at once.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds settle{250};
    static constexpr std::chrono::milliseconds longest{2000};

    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // Watches another folder; an empty path watches none.
    void setDirectory(const QString &path);
    // Active while the panel is shown (or pinned).
    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isWatching() const { return m_watch >= 0; }

signals:
    void changed();

private:
    void readEvents();
    // Reads every queued event; true when one concerns the notes.
    bool takeEvents();
    void close();

    int m_descriptor = -1;
    int m_watch = -1;
    bool m_active = false;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_settle;
    QElapsedTimer m_burst;
};

} // namespace varnel
