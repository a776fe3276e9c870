#pragma once

#include <QDateTime>
#include <QString>

namespace varnel {

// A note file found in the notes folder: its ID and when its content last changed.
struct NoteFile {
    QString id;
    QDateTime modified;

    bool operator==(const NoteFile &) const = default;
};

} // namespace varnel
