#pragma once

#include "platform/LoginItem.h"

namespace varnel {

// Test double: the status in memory; set `failure` to make the next changes fail.
class FakeLoginItem : public LoginItem {
public:
    Status status() const override { return current; }
    std::optional<Error> registerItem() override
    {
        ++registerCalls;
        if (failure)
            return failure;
        current = Status::Enabled;
        return std::nullopt;
    }
    std::optional<Error> unregisterItem() override
    {
        ++unregisterCalls;
        if (failure)
            return failure;
        current = Status::NotRegistered;
        return std::nullopt;
    }

    Status current = Status::NotRegistered;
    std::optional<Error> failure;
    int registerCalls = 0;
    int unregisterCalls = 0;
};

} // namespace varnel
