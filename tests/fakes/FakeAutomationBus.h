#pragma once

#include "platform/AutomationBus.h"

#include <QList>

namespace varnel {

// Test double: deliver() plays a command in; sent collects what went out.
class FakeAutomationBus : public AutomationBus {
public:
    bool listen(Handler handler) override
    {
        m_handler = std::move(handler);
        return true;
    }
    bool send(const AutomationMessage &message) override
    {
        sent << message;
        return true;
    }
    void deliver(const QString &name, std::optional<QString> argument = std::nullopt)
    {
        if (m_handler)
            m_handler(AutomationMessage{name, std::move(argument)});
    }

    QList<AutomationMessage> sent;

private:
    Handler m_handler;
};

} // namespace varnel
