#pragma once

#include <QString>
#include <functional>

namespace varnel {

// A notification bubble through the desktop's notification server
// (org.freedesktop.Notifications on the session bus). The call is asynchronous; the
// callback hears whether the server took it, so the caller can say it another way.
class DesktopNotifications {
public:
    DesktopNotifications() = delete;

    static void notify(const QString &summary, const QString &body, std::function<void(bool shown)> done);
};

} // namespace varnel
