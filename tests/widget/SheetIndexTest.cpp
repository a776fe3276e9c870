#include "panel/SheetIndex.h"

#include "model/NoteStore.h"
#include "model/WriteQueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

QStringList ids(const NoteIndex &index)
{
    QStringList ids;
    for (const NoteRef &ref : index.notes)
        ids << ref.id;
    return ids;
}

TEST(SheetIndex, TheSheetsOrderKeepsHiddenNotesInTheirPlaces)
{
    QTemporaryDir folder;
    NoteStore store(folder.path());
    SheetIndex index(&store);
    NoteIndex notes;
    notes.notes = {NoteRef(QStringLiteral("a")), NoteRef(QStringLiteral("h"), true),
                   NoteRef(QStringLiteral("b")), NoteRef(QStringLiteral("c"))};
    index.replace(notes);
    EXPECT_FALSE(index.setVisibleOrder({"a", "b", "c"})) << "nothing moved";
    EXPECT_TRUE(index.setVisibleOrder({"c", "a", "b"}));
    EXPECT_EQ(ids(index.index()), (QStringList{"c", "h", "a", "b"}));
    EXPECT_TRUE(index.isHidden(QStringLiteral("h")));
    EXPECT_EQ(index.hiddenIDs(), QStringList{"h"});
}

TEST(SheetIndex, WritesTheFileAndKeepsWhetherTheWriteFailed)
{
    QTemporaryDir folder;
    NoteStore store(folder.path());
    ASSERT_TRUE(store.save(QStringLiteral("text"), QStringLiteral("a"), std::nullopt));
    SheetIndex index(&store);
    index.edit().insertNewest(NoteRef(QStringLiteral("a")));
    index.write();
    varnel::WriteQueue::shared().settle();
    EXPECT_FALSE(index.writeFailed());
    SheetIndex reread(&store);
    reread.load();
    EXPECT_EQ(ids(reread.index()), QStringList{"a"});

    // A folder where notes.json belongs.
    QFile::remove(folder.filePath(QStringLiteral("notes.json")));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("notes.json"))));
    index.write();
    varnel::WriteQueue::shared().settle();
    EXPECT_TRUE(index.writeFailed());
}

} // namespace
