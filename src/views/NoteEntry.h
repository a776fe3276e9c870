#pragma once

#include <QString>

namespace varnel {

// A note as the command palette offers it: its ID and the title its text gives it.
struct NoteEntry {
    QString id{};
    QString title{};

    bool operator==(const NoteEntry &) const = default;
};

} // namespace varnel
