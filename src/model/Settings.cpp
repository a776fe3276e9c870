#include "model/Settings.h"

#include "model/AtomicWriter.h"
#include "model/JsonWriter.h"
#include "model/SettingsStore.h"
#include "model/SettingsTable.h"
#include "model/WriteQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>

namespace varnel {

namespace {

// A configuration file is a few hundred bytes; anything this large is not one, and
// reading it whole (a link to a device, a huge log) must not hang the program.
constexpr qint64 largestConfigFile = 16 * 1024 * 1024;

// Line breaks do not count: they are control characters, not space separators. A no-break space
// does count.
bool isHorizontalWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString jsonTypeName(const QJsonDocument &document)
{
    if (document.isArray())
        return QStringLiteral("an array");
    if (document.isNull())
        return QStringLiteral("null");
    return QStringLiteral("a single value");
}

// Turns the parser's byte offset into a 1-based line and column. The column counts bytes, not
// characters, so it runs ahead after non-ASCII text.
Error syntaxError(const QByteArray &data, const QJsonParseError &error)
{
    const qsizetype offset = std::clamp<qsizetype>(error.offset, 0, data.size());
    const QByteArray before = data.left(offset);
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return Error{QStringLiteral("The JSON is not valid at line %1, column %2: %3.")
                     .arg(line)
                     .arg(column)
                     .arg(error.errorString())};
}

Error unreadableError(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("%1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), reason)};
}

// Font sizes are lengths like any other: device-independent pixels, so the text keeps
// the panel's proportions whatever the screen's dots per inch.
void setSize(QFont &font, qreal size)
{
    // QFont accepts only pixel sizes above zero, hence the minimum of 1 for tiny or negative
    // sizes.
    font.setPixelSize(std::max(1, qRound(size)));
}

QFont fixedFont(qreal size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setSize(font, size);
    return font;
}

QFont applicationFont(qreal size)
{
    QFont font = QGuiApplication::font();
    setSize(font, size);
    return font;
}

// QFontInfo describes the font actually matched, not the one requested, so asking it for a generic
// name reveals the installed face behind it.
QString resolvedFamily(const QString &generic, QFont::StyleHint hint)
{
    QFont probe;
    probe.setFamilies({generic});
    probe.setStyleHint(hint);
    return QFontInfo(probe).family();
}

// The desktop's serif family, or empty when its "serif" is the same face as its
// "sans-serif" (no serif face installed).
QString serifFamily()
{
    // Looked up on the first call and then kept, so fonts installed while the program runs are not
    // noticed.
    static const QString family = [] {
        const QString serif = resolvedFamily(QStringLiteral("serif"), QFont::Serif);
        const QString sans = resolvedFamily(QStringLiteral("sans-serif"), QFont::SansSerif);
        return serif == sans ? QString() : serif;
    }();
    return family;
}

// Desktops have no generic "rounded" family; such faces carry it in their names
// ("Varela Round", "M PLUS Rounded 1c").
QString roundedFamily()
{
    // The first matching family wins and is kept for the process. The leading space in " round"
    // demands a separate word, so a name ending in "Background" does not match.
    static const QString family = [] {
        for (const QString &name : QFontDatabase::families()) {
            if (name.contains(QLatin1String("rounded"), Qt::CaseInsensitive) ||
                name.endsWith(QLatin1String(" round"), Qt::CaseInsensitive))
                return name;
        }
        return QString();
    }();
    return family;
}

// An empty family is how serifFamily and roundedFamily report that they found nothing.
QFont familyOrApplicationFont(const QString &family, qreal size)
{
    if (family.isEmpty())
        return applicationFont(size);
    QFont font(family);
    setSize(font, size);
    return font;
}

} // namespace

Settings::Settings()
{
    for (const SettingDescriptor &setting : SettingsTable::all())
        setting.assign(*this, setting.defaultValue);
}

Settings Settings::validated() const
{
    Settings result = *this;
    for (const SettingDescriptor &setting : SettingsTable::all())
        setting.validate(result);
    return result;
}

bool Settings::isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), isHorizontalWhitespace);
}

Result<Settings> Settings::decoded(const QByteArray &data)
{
    const QByteArray trimmed = data.trimmed();
    if (trimmed.isEmpty())
        return Error{QStringLiteral("The file is empty; it must hold one JSON object of settings, such as "
                                    "{ \"edge\" : \"left\" }.")};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (!trimmed.startsWith('{') && !trimmed.startsWith('[') && !trimmed.startsWith("\xEF\xBB\xBF"))
            return Error{QStringLiteral("The text does not start with \"{\"; it must hold one JSON object of "
                                        "settings.")};
        return syntaxError(data, parseError);
    }
    if (!document.isObject())
        return Error{QStringLiteral("The JSON holds %1 where one object ({ … }) of settings is expected.")
                         .arg(jsonTypeName(document))};

    const QJsonObject object = document.object();
    Settings s;
    for (const SettingDescriptor &setting : SettingsTable::all())
        setting.read(object.value(setting.key), s);
    return s;
}

std::optional<QByteArray> Settings::encoded() const
{
    QJsonObject object;
    for (const SettingDescriptor &setting : SettingsTable::all()) {
        if (!setting.isWritable(*this))
            return std::nullopt;
        if (const std::optional<QJsonValue> value = setting.written(*this))
            object.insert(setting.key, *value);
    }
    return JsonWriter::write(object);
}

// The outcome always carries usable settings: the file's validated ones when it loaded, otherwise
// the defaults. An error accompanies only the unreadable and malformed kinds. The file is written
// only when nothing exists at the path.
LoadOutcome Settings::load(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link is something the user put there: treat it like any other file
    // that cannot be read, never as room for a new file.
    if (!info.exists() && !info.isSymLink()) {
        // The outcome is the same whether or not this write succeeds, so the program can start
        // with defaults in a folder it cannot write to.
        defaults().write(path);
        return {LoadOutcome::Kind::createdDefault, defaults(), std::nullopt};
    }
    if (info.isDir())
        return {LoadOutcome::Kind::unreadable, defaults(),
                unreadableError(path, QStringLiteral("it is a folder"))};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {LoadOutcome::Kind::unreadable, defaults(), unreadableError(path, file.errorString())};
    // One byte beyond the limit is enough to tell a file of exactly 16 MB, which is accepted, from
    // a larger one, without reading the rest.
    const QByteArray data = file.read(largestConfigFile + 1);
    // A failed read can look like a short or empty file, so the error state is checked before the
    // data is judged.
    if (file.error() != QFileDevice::NoError)
        return {LoadOutcome::Kind::unreadable, defaults(), unreadableError(path, file.errorString())};
    if (data.size() > largestConfigFile)
        return {LoadOutcome::Kind::unreadable, defaults(),
                unreadableError(path, QStringLiteral("it is larger than 16 MB"))};

    const Result<Settings> decodedSettings = decoded(data);
    if (!decodedSettings)
        return {LoadOutcome::Kind::malformed, defaults(), decodedSettings.error()};
    return {LoadOutcome::Kind::loaded, decodedSettings.value().validated(), std::nullopt};
}

bool Settings::write(const QString &path) const
{
    const std::optional<QByteArray> data = encoded();
    if (!data)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return AtomicWriter::write(path, *data).ok();
}

HotKeyChord Settings::hotKeyChord() const
{
    if (const auto chord = HotKeyChord::parse(hotKey))
        return *chord;
    // Dereferenced unchecked: the default hotKey must always be text that HotKeyChord::parse
    // accepts.
    return *HotKeyChord::parse(defaults().hotKey);
}

QFont Settings::font() const
{
    return font(fontName, fontSize);
}

WindowLevel Settings::windowLevel() const
{
    return floatAboveFullscreen ? WindowLevel::statusBar : WindowLevel::floating;
}

ListStyle Settings::resolvedListStyle() const
{
    return listStyleFromRawValue(listStyle).value_or(ListStyle::rail);
}

// A relative folder is resolved against the process's current directory by expandedPath.
QString Settings::resolvedNotesDirectory() const
{
    if (notesDirectory && !isBlank(*notesDirectory))
        return expandedPath(*notesDirectory);
    return defaultNotesDirectory();
}

QString Settings::defaultNotesDirectory()
{
    // The environment variable is read once, on the first call; changing it later has no effect.
    static const QString folder = notesDirectoryForSupportDir(qEnvironmentVariable("VARNEL_SUPPORT_DIR"));
    return folder;
}

// Built on the default folder and not on resolvedNotesDirectory, because the configuration must be
// found before its notesDirectory can be known.
QString Settings::configPath()
{
    static const QString path = defaultNotesDirectory() + QStringLiteral("/config.json");
    return path;
}

// A given folder is used as it is, without adding "Varnel"; that name is appended only below the
// user's data location.
QString Settings::notesDirectoryForSupportDir(const QString &supportDir)
{
    if (!supportDir.isEmpty())
        return expandedPath(supportDir);
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/Varnel"));
}

// Yields an absolute path without "." and ".." parts or doubled slashes. Only a lone "~" or a
// leading "~/" means the home folder; "~other/x" is taken as a relative path.
QString Settings::expandedPath(const QString &path)
{
    QString expanded = path;
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QDir::current().absoluteFilePath(expanded));
}

const QStringList &Settings::hotEdgeSpans()
{
    static const QStringList spans{QStringLiteral("full"), QStringLiteral("top"), QStringLiteral("bottom"),
                                   QStringLiteral("ends")};
    return spans;
}

// The first string of each pair is a name that font recognises; its aliases "mono" and "sans" are
// accepted there but not listed here.
const std::vector<std::pair<QString, QString>> &Settings::fontChoices()
{
    static const std::vector<std::pair<QString, QString>> choices{
        {QStringLiteral("monospaced"), QStringLiteral("Monospaced")},
        {QStringLiteral("system"), QStringLiteral("System")},
        {QStringLiteral("rounded"), QStringLiteral("Rounded")},
        {QStringLiteral("serif"), QStringLiteral("Serif")},
    };
    return choices;
}

// The built-in names match in any case and take precedence over an installed family of the same
// name. Other names must match an installed family exactly, case included; anything else gets the
// fixed-width font.
QFont Settings::font(const QString &name, qreal size)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("monospaced") || lower == QLatin1String("mono"))
        return fixedFont(size);
    if (lower == QLatin1String("system") || lower == QLatin1String("sans"))
        return applicationFont(size);
    if (lower == QLatin1String("rounded"))
        return familyOrApplicationFont(roundedFamily(), size);
    if (lower == QLatin1String("serif"))
        return familyOrApplicationFont(serifFamily(), size);
    if (QFontDatabase::families().contains(name)) {
        QFont font(name);
        setSize(font, size);
        return font;
    }
    return fixedFont(size);
}

const Settings &settings()
{
    return SettingsStore::instance().current();
}

void setSettings(const Settings &newSettings)
{
    SettingsStore::instance().set(newSettings);
}

namespace {

// The records handed to the writer and not yet answered, by path: what the file will hold
// once the writer gets to it. A change made meanwhile builds on that, not on the older file.
struct PendingConfig {
    quint64 sequence = 0;
    Settings settings;
};

QHash<QString, PendingConfig> &pendingConfigs()
{
    static QHash<QString, PendingConfig> pending;
    return pending;
}

} // namespace

bool updateSettings(const std::function<void(Settings &)> &mutate, std::function<void(bool)> written)
{
    return updateSettings(Settings::configPath(), mutate, std::move(written));
}

bool updateSettings(const QString &path, const std::function<void(Settings &)> &mutate,
                    std::function<void(bool)> written)
{
    Settings changed;
    const auto waiting = pendingConfigs().constFind(path);
    // Once the writer is done with the file (its answer may still be on its way) the file
    // says what it holds, hand edits made since included.
    if (waiting != pendingConfigs().constEnd() && WriteQueue::shared().pendingPaths().contains(path)) {
        changed = waiting->settings;
    } else {
        const LoadOutcome outcome = Settings::load(path);
        switch (outcome.kind) {
        case LoadOutcome::Kind::malformed:
            return false;
        case LoadOutcome::Kind::unreadable: {
            // Nothing on disk to build on and nothing may be written: the change applies
            // to the settings in effect, for this run.
            Settings inMemory = settings();
            mutate(inMemory);
            setSettings(inMemory.validated());
            return false;
        }
        case LoadOutcome::Kind::loaded:
        case LoadOutcome::Kind::createdDefault:
            break;
        }
        changed = outcome.settings;
    }
    mutate(changed);
    setSettings(changed.validated());
    const std::optional<QByteArray> data = settings().encoded();
    if (!data)
        return false;

    PendingConfig &pending = pendingConfigs()[path];
    pending.settings = settings();
    const quint64 sequence = ++pending.sequence;
    // A newer record that comes while this one waits takes its place: a slider dragged over
    // a slow disk costs one write in flight and one waiting.
    WriteQueue::shared().enqueue(
        path,
        [path, data = *data]() -> WriteQueue::Answer {
            QDir().mkpath(QFileInfo(path).absolutePath());
            return AtomicWriter::write(path, data);
        },
        [path, sequence, written = std::move(written)](const WriteQueue::Answer &answer) {
            const auto pending = pendingConfigs().find(path);
            if (pending != pendingConfigs().end() && pending->sequence == sequence)
                pendingConfigs().erase(pending);
            if (written)
                written(answer.ok());
        });
    return true;
}

} // namespace varnel
