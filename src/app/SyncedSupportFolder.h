#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace varnel {

// The notes kept in the support folder itself (no notesDirectory set), with a sync tool
// keeping that folder in step between machines: config.json and the window state then
// travel with the notes, and one machine's width, pin and font reach the other. The program
// says so once per machine, with how to keep settings local.
class SyncedSupportFolder {
public:
    SyncedSupportFolder() = delete;

    // The synced folder holding the notes and the settings: the support folder, or the
    // nearest folder above it within `home`, that holds a sync tool's marker (Syncthing's
    // .stfolder). Nothing when the notes live elsewhere or nothing is synced.
    static std::optional<QString> syncedFolder(const QString &notesDirectory, const QString &supportDirectory,
                                               const QString &home);
    static QString summary();
    static QString body(const QString &syncedFolder);
    // Tells the user once, by a desktop notification or else a message box; remembered in
    // the window state of `supportDirectory`.
    static void tellOnce(const QString &notesDirectory, const QString &supportDirectory);
};

} // namespace varnel
