#include "FileSizeLimit.h"
#include "FolderContents.h"
#include "model/NoteIndex.h"
#include "model/NoteStore.h"
#include "model/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using varnel::NoteIndex;
using varnel::NoteRef;
using varnel::NoteStore;
using varnel::Settings;

namespace {

struct Writer {
    const char *name;
    QString fileName;
    // Writes something well over the limit; true when the writer reports success.
    std::function<bool(const QString &folder)> write;
};

} // namespace

// A write that cannot reach the disk whole fails and leaves the file it would have
// replaced as it was: never a short or empty file in its place.
TEST(FullDiskWrite, FailsAndKeepsTheOldFile)
{
    const QString big(600, QLatin1Char('x'));
    const std::vector<Writer> writers{
        {"note", "note.md",
         [&](const QString &folder) {
             const NoteStore store(folder);
             return bool(store.save(big, "note", store.modificationDate("note")));
         }},
        {"index", "notes.json",
         [&](const QString &folder) {
             NoteIndex index;
             for (int i = 0; i < 20; ++i)
                 index.notes.append(NoteRef(QStringLiteral("note-%1").arg(i)));
             return NoteStore(folder).saveIndex(index);
         }},
        {"attachment", "attachments/image.png",
         [&](const QString &folder) { return NoteStore(folder).writeAttachment(big.toUtf8(), "image.png"); }},
        {"config", "config.json",
         [&](const QString &folder) {
             Settings settings;
             settings.timestampFormat = big;
             return settings.write(folder + "/config.json");
         }},
    };
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir temp;
        const QString path = temp.path() + '/' + writer.fileName;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        bool written = true;
        {
            const FileSizeLimit limit(64);
            written = writer.write(temp.path());
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(fileContents(path).toStdString(), "old");
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "a temporary file was left behind";
    }
}
