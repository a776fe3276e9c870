#include "panel/FolderWatch.h"

#include <QByteArrayView>
#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <sys/inotify.h>
#include <unistd.h>

namespace varnel {

namespace {

// Note files and the index; dot files are temporary files of saves in progress (this
// program's and sync tools'), whose end shows as a rename to the real name.
bool concernsNotes(QByteArrayView name)
{
    if (name.isEmpty() || name.startsWith('.'))
        return false;
    return name.endsWith(".md") || (name.startsWith("notes") && name.endsWith(".json"));
}

} // namespace

FolderWatch::FolderWatch(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_burst.invalidate();
        emit changed();
    });
}

FolderWatch::~FolderWatch()
{
    close();
}

void FolderWatch::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_watch = -1;
    m_settle.stop();
    m_burst.invalidate();
}

void FolderWatch::setDirectory(const QString &path)
{
    close();
    if (path.isEmpty())
        return;
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    // A write in place shows as its close, a sync tool's or an atomic save as a rename,
    // a date set afterwards as an attribute change.
    m_watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(path).constData(),
                                  IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                      IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
    if (m_watch < 0) {
        close();
        return;
    }
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    m_notifier->setEnabled(m_active);
}

void FolderWatch::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (m_notifier)
        m_notifier->setEnabled(active);
    m_settle.stop();
    m_burst.invalidate();
    // What changed while inactive is seen by the look at the folder that opening the panel
    // makes anyway; the queue is only emptied.
    if (active)
        takeEvents();
}

void FolderWatch::readEvents()
{
    if (!takeEvents() || !m_active)
        return;
    if (!m_burst.isValid())
        m_burst.start();
    const auto left = longest - std::chrono::milliseconds(m_burst.elapsed());
    m_settle.start(std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(settle)));
}

bool FolderWatch::takeEvents()
{
    if (m_descriptor < 0)
        return false;
    bool relevant = false;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            // An overflowed queue lost names: anything may have changed.
            if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF))
                relevant = true;
            else if (event->len > 0 && concernsNotes(QByteArrayView(static_cast<const char *>(event->name))))
                relevant = true;
        }
    }
    return relevant;
}

} // namespace varnel
