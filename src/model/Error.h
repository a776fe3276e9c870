#pragma once

#include <QString>

namespace varnel {

// A failure carried as a value: what went wrong, in words a user can be shown.
struct Error {
    QString description;

    bool operator==(const Error &) const = default;
};

} // namespace varnel
