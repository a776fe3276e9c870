#include "panel/SheetIndex.h"

#include "model/NoteStore.h"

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
    SheetIndex index(&store);
    index.edit().insertNewest(NoteRef(QStringLiteral("a")));
    index.write();
    EXPECT_FALSE(index.writeFailed());
    SheetIndex reread(&store);
    reread.load();
    EXPECT_EQ(ids(reread.index()), QStringList{"a"});

    NoteStore gone(folder.filePath(QStringLiteral("missing/deeper")));
    QFile blocker(folder.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    index.setStore(&gone);
    index.write();
    EXPECT_TRUE(index.writeFailed());
}

} // namespace
