#pragma once

#include "model/Edge.h"
#include "model/Error.h"
#include "model/HotKeyChord.h"
#include "model/ListStyle.h"
#include "model/Result.h"
#include "model/WindowLevel.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace varnel {

struct LoadOutcome;

// Every user preference, stored as config.json. Sizes are in device-independent
// pixels, durations in seconds. A record read from anywhere goes through validated()
// before it takes effect. Each field has its row in SettingsTable, which holds its key,
// default and range: a new record holds the defaults (the braces below only keep a
// number without a row from being left undefined).
struct Settings {
    Settings();

    Edge edge{};
    double panelSize{};
    double marginStart{};
    double marginEnd{};
    bool hotEdgeEnabled{};
    double hotEdgeThickness{};
    double hotEdgeDwell{};
    QString hotEdgeSpan;
    double animationDuration{};
    QString hotKey;
    double fontSize{};
    QString fontName;
    bool floatAboveFullscreen{};
    std::optional<QString> notesDirectory;
    bool pinned{};
    bool hideOnPointerExit{};
    int defaultNoteRows{};
    QString listStyle;
    double opacity{};
    bool floatingNotes{};
    QString timestampFormat;
    QString openOnScreen;

    bool operator==(const Settings &) const = default;

    static Settings defaults() { return {}; }

    // A copy with every value brought into range: numbers clamped (a NaN, which no
    // file can hold, takes the default), panelSize rounded to a whole number, strings
    // outside their lists replaced by the default, a blank timestampFormat replaced.
    Settings validated() const;

    // Lenient reading: each key on its own; a missing, null or ill-typed value leaves
    // that field at its default. Fails only when the data is not JSON or its top
    // level is not an object. The result is not yet validated.
    static Result<Settings> decoded(const QByteArray &data);

    // The config.json text: every field under its key (notesDirectory only when
    // present), sorted, pretty-printed. Nothing when a number cannot be written.
    std::optional<QByteArray> encoded() const;

    // Reads config.json; see LoadOutcome. A missing file is created with the
    // defaults. A file that exists but cannot be read is left alone, always.
    static LoadOutcome load(const QString &path = configPath());

    // Writes encoded() atomically, creating the parent folder; true when written.
    bool write(const QString &path) const;

    // Derived values.
    HotKeyChord hotKeyChord() const;
    QFont font() const;
    WindowLevel windowLevel() const;
    ListStyle resolvedListStyle() const;
    QString resolvedNotesDirectory() const;

    // Where notes and config.json live by default: $VARNEL_SUPPORT_DIR when set and
    // not empty (a leading ~ is the home folder, relative paths start at the working
    // directory), else $XDG_DATA_HOME/Varnel (~/.local/share/Varnel). Read once.
    static QString defaultNotesDirectory();
    // defaultNotesDirectory() + "/config.json", also when notesDirectory points
    // elsewhere.
    static QString configPath();
    // The rule behind defaultNotesDirectory(), for a given VARNEL_SUPPORT_DIR value
    // (empty when unset).
    static QString notesDirectoryForSupportDir(const QString &supportDir);
    // An absolute, clean folder path: leading "~" or "~/" is the home folder, a
    // relative path starts at the working directory.
    static QString expandedPath(const QString &path);

    static const QStringList &hotEdgeSpans();
    // Nothing but spaces and tabs (or nothing at all).
    static bool isBlank(const QString &text);
    // (stored value, title shown in the Settings window).
    static const std::vector<std::pair<QString, QString>> &fontChoices();

    // The font for a fontName: "monospaced"/"mono" the system fixed font, "system"/
    // "sans" the application font, "rounded"/"serif" a family of that kind when the
    // desktop has one (else the application font), any other name that exact installed
    // family, else the fixed font. Names of the generic kinds are case-insensitive. `size`
    // is in device-independent pixels.
    static QFont font(const QString &name, qreal size);
};

// What load() found.
struct LoadOutcome {
    enum class Kind {
        // Read and decoded; settings is the validated record.
        loaded,
        // There was no file; settings is the defaults, which were also written to it
        // (a failed write is ignored).
        createdDefault,
        // Read but not JSON or not an object; settings is the defaults, error says
        // where the text is wrong. The file is not touched.
        malformed,
        // Something is at the path but cannot be read (no permission, a folder, a
        // read error); settings is the defaults, error says why. Like a missing file
        // the defaults are in effect, but the file is never replaced: updateSettings
        // keeps changes in memory only.
        unreadable,
    };

    Kind kind = Kind::loaded;
    Settings settings;
    std::optional<Error> error;
};

// The settings in effect for this process (SettingsStore's record); the defaults until
// something is set. Main thread only.
const Settings &settings();
void setSettings(const Settings &newSettings);

// The read-modify-write through which every change made inside the program reaches
// config.json: loads the file, applies mutate to what it holds (so hand edits made
// since the last reload survive), validates, makes the result the settings in effect
// and hands it to the writer thread. While an earlier change still waits for the disk,
// the change builds on that one instead of the older file. A malformed file: false and
// nothing changes. An unreadable file: false, but the settings in effect hold the
// change; an unreadable file is never written. `written` learns later (on this thread)
// whether the file was written.
bool updateSettings(const std::function<void(Settings &)> &mutate, std::function<void(bool)> written = {});
bool updateSettings(const QString &path, const std::function<void(Settings &)> &mutate,
                    std::function<void(bool)> written = {});

} // namespace varnel
