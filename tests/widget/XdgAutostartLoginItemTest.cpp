#include "platform/XdgAutostartLoginItem.h"

#include "unit/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

struct AutostartTest : ::testing::Test {
    // Members are initialised in the order declared: the directory is built from home, and the
    // item from the directory. Reordering them would use values that do not exist yet.
    QTemporaryDir home;
    QString directory = home.path() + QStringLiteral("/config/autostart");
    XdgAutostartLoginItem item{directory, QStringLiteral("/opt/varnel/bin/varnel")};

    void writeEntry(const QByteArray &text)
    {
        QDir().mkpath(directory);
        QFile file(item.filePath());
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Empty both when there is no entry and when the entry has no content.
    QByteArray entry()
    {
        QFile file(item.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(AutostartTest, RegisterWritesTheEntryAndUnregisterRemovesIt)
{
    EXPECT_EQ(item.status(), LoginItem::Status::NotRegistered);
    EXPECT_FALSE(item.registerItem()) << "the folder is created";
    EXPECT_EQ(item.status(), LoginItem::Status::Enabled);
    // The newlines around the text pin it to a whole line, so a longer key or trailing text would
    // not match.
    EXPECT_TRUE(entry().contains("\nExec=\"/opt/varnel/bin/varnel\"\n")) << entry().toStdString();
    EXPECT_TRUE(entry().startsWith("[Desktop Entry]\n"));

    EXPECT_FALSE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItem::Status::NotRegistered);
    EXPECT_FALSE(item.unregisterItem()) << "removing an absent entry is no failure";
}

TEST_F(AutostartTest, EntriesSwitchedOffByTheDesktopAreDisabled)
{
    struct Case {
        QByteArray text;
        LoginItem::Status expected;
    };
    // Spaces around "=" are accepted, and only keys in the [Desktop Entry] group count:
    // Hidden=true under a later group leaves the entry enabled. An empty file also counts as
    // enabled, since nothing in it switches it off.
    const Case cases[] = {
        {"[Desktop Entry]\nExec=varnel\nHidden=true\n", LoginItem::Status::Disabled},
        {"[Desktop Entry]\nHidden = true\n", LoginItem::Status::Disabled},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", LoginItem::Status::Disabled},
        {"[Desktop Entry]\nHidden=false\n", LoginItem::Status::Enabled},
        {"[Desktop Entry]\nExec=varnel\n[Desktop Action x]\nHidden=true\n", LoginItem::Status::Enabled},
        {"", LoginItem::Status::Enabled},
    };
    for (const Case &c : cases) {
        // Opening with WriteOnly truncates, so each case fully replaces the one before.
        writeEntry(c.text);
        EXPECT_EQ(item.status(), c.expected) << c.text.toStdString();
    }
    writeEntry("[Desktop Entry]\nHidden=true\n");
    EXPECT_FALSE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::Enabled) << "registering replaces a switched-off entry";
}

TEST_F(AutostartTest, UnwritableFolderIsReported)
{
    QDir().mkpath(home.path() + QStringLiteral("/config"));
    QFile blocker(directory); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto error = item.registerItem();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->description.isEmpty());
    // Nothing can exist below a plain file, so the failed attempt leaves no entry behind.
    EXPECT_EQ(item.status(), LoginItem::Status::NotRegistered);
}

// A disk too full for the whole entry fails the registration and keeps the entry that
// was there, and a write cut short by a crash leaves nothing once registering again.
TEST_F(AutostartTest, AFullDiskKeepsTheOldEntry)
{
    writeEntry("[Desktop Entry]\nHidden=true\n");
    QFile leftover(directory + QStringLiteral("/.varnel-save-cut"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    std::optional<Error> error;
    {
        const FileSizeLimit limit(16);
        error = item.registerItem();
    }
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->description.isEmpty());
    EXPECT_EQ(entry(), "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden), QStringList{"varnel.desktop"});
}

TEST(AutostartExec, PathsAreQuotedSoTheyStayOneLiteralArgument)
{
    struct Case {
        QString path;
        std::optional<QString> expected;
    };
    // Two layers of escaping add up. Quoting puts a backslash before $, " and \, then the entry's
    // string rules double every backslash: a\b becomes a\\b and finally a\\\\b, and $ ends up
    // behind two backslashes. A percent sign is doubled because a single one starts a field code.
    // A line break or an empty path gives no value at all.
    const Case cases[] = {
        {QStringLiteral("/usr/bin/varnel"), QStringLiteral("\"/usr/bin/varnel\"")},
        {QStringLiteral("/home/a b/varnel"), QStringLiteral("\"/home/a b/varnel\"")},
        {QStringLiteral("/x/100%/varnel"), QStringLiteral("\"/x/100%%/varnel\"")},
        {QStringLiteral("/x/$(rm)/\"q\"/varnel"), QStringLiteral("\"/x/\\\\$(rm)/\\\\\"q\\\\\"/varnel\"")},
        {QStringLiteral("/x/a\\b"), QStringLiteral("\"/x/a\\\\\\\\b\"")},
        {QStringLiteral("/x/line\nbreak"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XdgAutostartLoginItem::execValue(c.path), c.expected) << c.path.toStdString();
}

TEST(AutostartFolder, FollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(XdgAutostartLoginItem::defaultAutostartDirectory(), QStringLiteral("/tmp/cfg/autostart"));
    // The XDG rules call for absolute paths, so a relative value is treated as if the variable
    // were unset.
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(XdgAutostartLoginItem::defaultAutostartDirectory(),
              QDir::homePath() + QStringLiteral("/.config/autostart"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgAutostartLoginItem::defaultAutostartDirectory(),
              QDir::homePath() + QStringLiteral("/.config/autostart"));
    // The environment is shared by the whole test process, so the old value is put back. A null
    // value means the variable was unset, which is how the step above left it. The checks use
    // EXPECT, which carries on after a failure, so this is still reached.
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
