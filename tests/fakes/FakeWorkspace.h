#pragma once

#include "platform/Workspace.h"

#include <QStringList>

namespace varnel {

// Test double: records what was asked.
class FakeWorkspace : public Workspace {
public:
    bool open(const QString &path) override
    {
        opened << path;
        return opens;
    }
    bool reveal(const QString &path) override
    {
        revealed << path;
        return true;
    }

    // False: nothing on this desktop opens anything.
    bool opens = true;
    QStringList opened;
    QStringList revealed;
};

} // namespace varnel
