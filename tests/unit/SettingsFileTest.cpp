#include "model/Settings.h"
#include "model/WriteQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using varnel::Edge;
using varnel::LoadOutcome;
using varnel::Settings;

namespace {

// Compared as exact text, so key order, the spaces around colons and the lack of a final newline
// all count. notesDirectory is missing because an unset value is not written.
const char defaultConfig[] = "{\n"
                             "  \"animationDuration\" : 0.16,\n"
                             "  \"defaultNoteRows\" : 10,\n"
                             "  \"edge\" : \"right\",\n"
                             "  \"floatAboveFullscreen\" : true,\n"
                             "  \"floatingNotes\" : true,\n"
                             "  \"fontName\" : \"monospaced\",\n"
                             "  \"fontSize\" : 13,\n"
                             "  \"hideOnPointerExit\" : false,\n"
                             "  \"hotEdgeDwell\" : 0.15,\n"
                             "  \"hotEdgeEnabled\" : true,\n"
                             "  \"hotEdgeSpan\" : \"full\",\n"
                             "  \"hotEdgeThickness\" : 2,\n"
                             "  \"hotKey\" : \"ctrl+opt+e\",\n"
                             "  \"listStyle\" : \"rail\",\n"
                             "  \"marginEnd\" : 12,\n"
                             "  \"marginStart\" : 12,\n"
                             "  \"opacity\" : 1,\n"
                             "  \"openOnScreen\" : \"mouse\",\n"
                             "  \"panelSize\" : 400,\n"
                             "  \"pinned\" : false,\n"
                             "  \"timestampFormat\" : \"yyyy-MM-dd HH:mm\"\n"
                             "}";

// A temporary folder holding (or about to hold) a config.json.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        varnel::setSettings(Settings::defaults());
    }
    void TearDown() override { varnel::setSettings(Settings::defaults()); }

    QString path() const { return dir.filePath("config.json"); }

    void put(const QByteArray &bytes) const
    {
        // Opening truncates the old content, and the file is closed when this returns, so the next
        // load sees the new bytes. The assertion below leaves only this helper, not the calling
        // test.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // What the file holds once the writer has done what it was asked.
    QByteArray contents() const
    {
        varnel::WriteQueue::shared().settle();
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ConfigFile, DefaultsAreWrittenInTheSharedFormat)
{
    EXPECT_EQ(Settings::defaults().encoded().value_or("<failed>").toStdString(), defaultConfig);
}

TEST_F(ConfigFile, MissingFileIsCreatedWithDefaultsInMissingFolders)
{
    const QString nested = dir.filePath("a/b/config.json");
    const LoadOutcome outcome = Settings::load(nested);
    EXPECT_EQ(outcome.kind, LoadOutcome::Kind::createdDefault);
    EXPECT_EQ(outcome.settings, Settings::defaults());
    QFile file(nested);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), defaultConfig);
}

TEST_F(ConfigFile, OneKeyChangedThroughUpdateKeepsItAndWritesAllKeys)
{
    put(R"({"edge":"left"})");
    const LoadOutcome outcome = Settings::load(path());
    ASSERT_EQ(outcome.kind, LoadOutcome::Kind::loaded);
    Settings expected = Settings::defaults();
    expected.edge = Edge::left;
    EXPECT_EQ(outcome.settings, expected);

    EXPECT_TRUE(varnel::updateSettings(path(), [](Settings &s) { s.pinned = true; }));
    expected.pinned = true;
    EXPECT_EQ(varnel::settings(), expected);
    EXPECT_EQ(contents().toStdString(), expected.encoded()->toStdString());
    EXPECT_EQ(contents().count(" : "), 21);
    EXPECT_TRUE(contents().contains("\"edge\" : \"left\""));
}

TEST_F(ConfigFile, HandEditsSurviveAChangeMadeInTheProgram)
{
    put(R"({"fontSize": 20, "notesDirectory": "~/Notes", "unknownKey": 1})");
    Settings inMemory = Settings::defaults();
    // Set in memory only. The update starts from the file, which has no opacity, so the result has
    // the default 1 and not 0.5. The unknown key is not carried over into the rewritten file.
    inMemory.opacity = 0.5;
    varnel::setSettings(inMemory);

    EXPECT_TRUE(varnel::updateSettings(path(), [](Settings &s) { s.panelSize = 5000; }));
    Settings expected = Settings::defaults();
    expected.fontSize = 20;
    expected.notesDirectory = "~/Notes";
    // The record is brought into range before it is stored and written, here from 5000 down to
    // 2000.
    expected.panelSize = 2000;
    EXPECT_EQ(varnel::settings(), expected);
    EXPECT_EQ(contents().toStdString(), expected.encoded()->toStdString());
    EXPECT_TRUE(contents().contains(R"("notesDirectory" : "~\/Notes")"));
}

TEST_F(ConfigFile, MissingFileIsCreatedByAChange)
{
    EXPECT_TRUE(varnel::updateSettings(path(), [](Settings &s) { s.edge = Edge::left; }));
    EXPECT_EQ(varnel::settings().edge, Edge::left);
    varnel::WriteQueue::shared().settle();
    const LoadOutcome reread = Settings::load(path());
    EXPECT_EQ(reread.kind, LoadOutcome::Kind::loaded);
    EXPECT_EQ(reread.settings, varnel::settings());
}

TEST_F(ConfigFile, MalformedFileIsNeverRewritten)
{
    // The two arrays are valid JSON, but the top level has to be an object; the other cases do not
    // parse.
    const QByteArray cases[] = {"",         "   \n", "[]", "[{\"edge\": \"left\"}]", "{\"edge\": \"left\",",
                                "edge=left"};
    for (const QByteArray &bytes : cases) {
        put(bytes);
        Settings inMemory = Settings::defaults();
        inMemory.fontSize = 30;
        varnel::setSettings(inMemory);

        const LoadOutcome outcome = Settings::load(path());
        EXPECT_EQ(outcome.kind, LoadOutcome::Kind::malformed) << bytes.toStdString();
        EXPECT_EQ(outcome.settings, Settings::defaults());
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_FALSE(outcome.error->description.isEmpty());

        EXPECT_FALSE(varnel::updateSettings(path(), [](Settings &s) { s.pinned = true; }));
        // Unlike with an unreadable file, the change is dropped altogether: memory keeps its font
        // size of 30 and is not pinned.
        EXPECT_EQ(varnel::settings(), inMemory) << bytes.toStdString();
        EXPECT_EQ(contents(), bytes);
    }
}

// Something is at the path but cannot be read: the defaults apply, a change made in
// the program lives in memory only, and what is there stays exactly as it was.
TEST_F(ConfigFile, UnreadableFileIsNeverReplaced)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        std::function<bool(const QString &)> unchanged;
    };
    // Never created by the test. If a write went through the link, this file would appear and the
    // check would fail.
    const QString target = dir.filePath("elsewhere.json");
    const Case cases[] = {
        {"a folder of that name", [](const QString &p) { QDir().mkpath(p + "/inside"); },
         [](const QString &p) { return QFileInfo(p).isDir() && QFileInfo::exists(p + "/inside"); }},
        {"a link to nothing", [&](const QString &p) { QFile::link(target, p); },
         [&](const QString &p) { return QFileInfo(p).isSymLink() && !QFileInfo::exists(target); }},
        {"a file without read permission",
         [](const QString &p) {
             QFile file(p);
             file.open(QIODevice::WriteOnly);
             file.write("{\"edge\": \"left\"}");
             file.setPermissions(QFileDevice::WriteOwner);
         },
         [](const QString &p) {
             QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
             QFile file(p);
             return file.open(QIODevice::ReadOnly) && file.readAll() == "{\"edge\": \"left\"}";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case is picked by a word in its name, so renaming it affects this skip.
        if (QString(c.name).contains("permission") && geteuid() == 0)
            continue; // root reads everything
        // Clears away the obstacle of the previous case. The folder is made again under the same
        // path, so dir still refers to it and removes it at the end.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        c.make(path());
        Settings inMemory = Settings::defaults();
        inMemory.fontSize = 30;
        varnel::setSettings(inMemory);

        const LoadOutcome outcome = Settings::load(path());
        EXPECT_EQ(outcome.kind, LoadOutcome::Kind::unreadable);
        EXPECT_EQ(outcome.settings, Settings::defaults());
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_TRUE(outcome.error->description.contains("config.json"));

        EXPECT_FALSE(varnel::updateSettings(path(), [](Settings &s) { s.pinned = true; }));
        Settings expected = inMemory;
        // The call reports failure because nothing was written, yet the flag is kept in memory
        // beside the font size.
        expected.pinned = true;
        EXPECT_EQ(varnel::settings(), expected);
        EXPECT_TRUE(c.unchanged(path()));
    }
}

TEST_F(ConfigFile, FailedWriteKeepsTheChangeInMemory)
{
    put("");
    const QString blocked = dir.filePath("config.json/config.json"); // its folder is a file
    EXPECT_EQ(Settings::load(blocked).kind, LoadOutcome::Kind::createdDefault);
    EXPECT_FALSE(Settings::defaults().write(blocked));
    std::optional<bool> written;
    EXPECT_TRUE(varnel::updateSettings(
        blocked, [](Settings &s) { s.opacity = 0.1; }, [&written](bool ok) { written = ok; }));
    EXPECT_EQ(varnel::settings().opacity, 0.3);
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(written, false);
    EXPECT_EQ(contents(), "");
}

TEST_F(ConfigFile, LoadValidatesWhatItReads)
{
    put(R"({"panelSize": 399.4, "defaultNoteRows": 10.5, "listStyle": "Airy", "timestampFormat": "   "})");
    const LoadOutcome outcome = Settings::load(path());
    ASSERT_EQ(outcome.kind, LoadOutcome::Kind::loaded);
    // One value is adjusted and three end at their defaults: 399.4 becomes 399, while 10.5 rows,
    // the capitalised Airy and the blank format give 10, rail and the default pattern.
    Settings expected = Settings::defaults();
    expected.panelSize = 399;
    EXPECT_EQ(outcome.settings, expected);
    // Loading alone never rewrites a readable file.
    EXPECT_EQ(
        contents(),
        R"({"panelSize": 399.4, "defaultNoteRows": 10.5, "listStyle": "Airy", "timestampFormat": "   "})");
}

// Restores an environment variable when the test is done.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        // Read before the new value is set. qgetenv gives an empty array for both an unset and an
        // empty variable, so m_had keeps the two apart.
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    // Objects go out of scope in reverse order, so an inner one hands back the value set by the
    // outer one.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(SettingsFolders, SupportDirAndNotesDirectoryRules)
{
    QTemporaryDir dataHome;
    // Declared after dataHome, so the variable is restored before the folder is deleted.
    ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
    const QString home = QDir::homePath();
    const QString cwd = QDir::currentPath();

    struct Case {
        QString value;
        QString expected;
    };
    // A tilde stands for home only when alone or followed by a slash, so ~other/x is an ordinary
    // relative path, joined to the current folder. A trailing slash is dropped, and an empty value
    // leads to the data folder.
    const Case supportDirs[] = {
        {"", dataHome.path() + "/Varnel"}, {"~", home},
        {"~/Notes", home + "/Notes"},      {"~/Notes/", home + "/Notes"},
        {"/srv/notes", "/srv/notes"},      {"relative/notes", cwd + "/relative/notes"},
        {"~other/x", cwd + "/~other/x"},   {"a~/b", cwd + "/a~/b"},
    };
    for (const Case &c : supportDirs)
        EXPECT_EQ(Settings::notesDirectoryForSupportDir(c.value), c.expected) << c.value.toStdString();

    {
        // An empty variable counts as unset, so the path falls back to one under home.
        ScopedEnv noXdg("XDG_DATA_HOME", "");
        EXPECT_EQ(Settings::notesDirectoryForSupportDir(""), home + "/.local/share/Varnel");
    }

    // The first three rows compare with the function's own answer, as that is settled once per
    // process and may date from an earlier test. Blank text counts as absent, but a leading space
    // before other text is kept, which makes that path relative.
    const std::pair<std::optional<QString>, QString> notesDirectories[] = {
        {std::nullopt, Settings::defaultNotesDirectory()},
        {"", Settings::defaultNotesDirectory()},
        {" \t ", Settings::defaultNotesDirectory()},
        {"~/Notes", home + "/Notes"},
        {"/srv/notes", "/srv/notes"},
        {" spaced", cwd + "/ spaced"},
    };
    for (const auto &[value, expected] : notesDirectories) {
        Settings s;
        s.notesDirectory = value;
        EXPECT_EQ(s.resolvedNotesDirectory(), expected) << value.value_or("<absent>").toStdString();
    }
}

TEST(SettingsFolders, DefaultFolderIsFixedForTheProcess)
{
    // Has to run before the variable changes: had the first call come afterwards, the two answers
    // would agree even if nothing were remembered.
    const QString first = Settings::defaultNotesDirectory();
    ScopedEnv changed("VARNEL_SUPPORT_DIR", "/somewhere/else");
    EXPECT_EQ(Settings::defaultNotesDirectory(), first);
    EXPECT_EQ(Settings::configPath(), first + "/config.json");
}

// A change made while an earlier one still waits for the disk builds on that one, not on
// the older file: nothing of the first is lost.
TEST(ConfigFileWriter, AChangeWhileAnotherWaitsBuildsOnIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.json"));
    ASSERT_TRUE(Settings::defaults().write(path));
    varnel::WriteQueue &writer = varnel::WriteQueue::shared();
    writer.setDelay(std::chrono::milliseconds(200));
    EXPECT_TRUE(varnel::updateSettings(path, [](Settings &s) { s.pinned = true; }));
    EXPECT_TRUE(varnel::updateSettings(path, [](Settings &s) { s.fontSize = 20; }));
    EXPECT_TRUE(varnel::settings().pinned);
    EXPECT_EQ(varnel::settings().fontSize, 20);
    writer.settle();
    writer.setDelay(std::chrono::milliseconds(0));
    const LoadOutcome stored = Settings::load(path);
    EXPECT_TRUE(stored.settings.pinned);
    EXPECT_EQ(stored.settings.fontSize, 20);
    varnel::setSettings(Settings::defaults());
}
