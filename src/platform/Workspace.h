#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace varnel {

// Opening addresses, files and folders with the desktop's applications, and revealing a
// file.
//
// DesktopWorkspace starts the desktop's opener (xdg-open, else `gio open`) on a thread of
// its own, so the interface never waits for a process to start; reveal asks the file
// manager through org.freedesktop.FileManager1.ShowItems and, when no file manager
// answers, opens the folder that holds the file.
class Workspace {
public:
    // False: nothing on this desktop could open it.
    using Opened = std::function<void(bool opened)>;

    virtual ~Workspace() = default;

    // Hands the address (a web or mail address, or a file or folder as a file URL) to the
    // desktop without waiting; `done`, when given, comes later on the calling thread.
    virtual void open(const QUrl &url, Opened done = {}) = 0;
    // The path is absolute.
    virtual bool reveal(const QString &path) = 0;
};

} // namespace varnel
