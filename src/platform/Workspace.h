#pragma once

#include <QString>

namespace varnel {

// Opening files and folders with the desktop's applications, and revealing a file.
//
// DesktopWorkspace opens with QDesktopServices::openUrl; reveal asks the file manager
// through org.freedesktop.FileManager1.ShowItems and, when no file manager answers,
// opens the folder that holds the file.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Paths are absolute. False when nothing could open it.
    virtual bool open(const QString &path) = 0;
    virtual bool reveal(const QString &path) = 0;
};

} // namespace varnel
