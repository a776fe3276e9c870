#pragma once

#include "platform/Workspace.h"

#include <QStringList>
#include <QTimer>

namespace varnel {

// Test double: records what was asked and answers on the next turn, as the desktop does.
class FakeWorkspace : public Workspace {
public:
    void open(const QUrl &url, Opened done = {}) override
    {
        opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        if (done)
            QTimer::singleShot(0, [done, answer = opens] { done(answer); });
    }
    bool reveal(const QString &path) override
    {
        revealed << path;
        return true;
    }

    // False: nothing on this desktop opens anything.
    bool opens = true;
    // Files and folders as paths, other addresses as they were given.
    QStringList opened;
    QStringList revealed;
};

} // namespace varnel
