#include "app/SyncedSupportFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnel::SyncedSupportFolder;

// Settings travel with the notes only when the notes live in the support folder and a sync
// tool keeps that folder (or one above it, within the home folder) in step.
namespace {

TEST(SyncedSupportFolder, FindsTheSyncToolsMarkerWhereSettingsWouldTravel)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString support = home.filePath(".local/share/Varnel");
    const QString elsewhere = home.filePath("Sync/notes");
    ASSERT_TRUE(QDir().mkpath(support));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto mark = [](const QString &folder) { ASSERT_TRUE(QDir().mkpath(folder + "/.stfolder")); };

    EXPECT_EQ(SyncedSupportFolder::syncedFolder(support, support, home.path()), std::nullopt)
        << "nothing synced";
    mark(elsewhere);
    EXPECT_EQ(SyncedSupportFolder::syncedFolder(elsewhere, support, home.path()), std::nullopt)
        << "notes in a synced folder of their own: settings stay";
    mark(home.filePath(".local"));
    EXPECT_EQ(SyncedSupportFolder::syncedFolder(support, support, home.path()), home.filePath(".local"));
    mark(support);
    EXPECT_EQ(SyncedSupportFolder::syncedFolder(support + "/", support, home.path()), support);
    EXPECT_EQ(SyncedSupportFolder::syncedFolder(elsewhere, support, home.path()), std::nullopt);
}

TEST(SyncedSupportFolder, AboveTheHomeFolderIsNotLookedAt)
{
    QTemporaryDir root;
    const QString home = root.filePath("home");
    const QString support = home + "/.local/share/Varnel";
    ASSERT_TRUE(QDir().mkpath(support));
    ASSERT_TRUE(QDir().mkpath(root.filePath(".stfolder")));
    EXPECT_EQ(SyncedSupportFolder::syncedFolder(support, support, home), std::nullopt);
}

} // namespace
