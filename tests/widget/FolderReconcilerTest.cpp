#include "SheetOnFolder.h"

// What other programs change in the notes folder, picked up when the panel opens.
namespace {

using FolderReconcilerTest = SheetTest;

TEST_F(FolderReconcilerTest, AnUnreadableNoteIsReadOnlyAndNeverWrittenUntilItReadsAgain)
{
    const QByteArray broken("caf\xC3(\xFF");
    writeNote(QStringLiteral("a"), broken, 900);
    start();
    NoteCard *a = card("a");
    EXPECT_FALSE(a->isEditable());
    EXPECT_TRUE(a->text().startsWith(QStringLiteral("\u26A0\uFE0F Could not read a.md\n\n")));
    EXPECT_TRUE(a->text().endsWith(QStringLiteral(
        "\n\nThis note is read-only so the file is not overwritten. It will reload once the file is readable "
        "again.")));
    EXPECT_FALSE(controller->saver().state(QStringLiteral("a"))->canWrite);

    emit a->edited(a);
    EXPECT_FALSE(controller->saver().isSavePending(QStringLiteral("a")));
    EXPECT_TRUE(saveNow(QStringLiteral("a")));
    controller->show();
    controller->hide();
    EXPECT_EQ(read(QStringLiteral("a")), broken);

    writeNote(QStringLiteral("a"), "fixed", 60);
    controller->show();
    EXPECT_TRUE(card("a")->isEditable());
    EXPECT_EQ(card("a")->text(), QStringLiteral("fixed"));
    EXPECT_TRUE(controller->saver().state(QStringLiteral("a"))->canWrite);
}

TEST_F(FolderReconcilerTest, OpeningThePanelRereadsOnlyFilesWhoseDateChanged)
{
    struct Case {
        const char *name;
        bool typing;
        bool newDate;
        QString text;
    };
    const Case cases[] = {
        {"same date", false, false, QStringLiteral("old")},
        {"new date", false, true, QStringLiteral("outside")},
        {"new date under unsaved typing", true, true, QStringLiteral("old!")},
    };
    for (const Case &c : cases) {
        controller.reset();
        writeNote(QStringLiteral("a"), "old", 900);
        start();
        if (c.typing)
            type(card("a"), QStringLiteral("!"));
        writeNote(QStringLiteral("a"), "outside", c.newDate ? 300 : 900);
        controller->show();
        EXPECT_EQ(card("a")->text(), c.text) << c.name;
        controller->hide();
    }
    // The typing won; the outside text went to a conflict copy.
    EXPECT_EQ(read(QStringLiteral("a")), "old!");
    const QStringList copies = QDir(folder.path()).entryList({QStringLiteral("a.conflict-*.md")});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(folder.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "outside");
}

TEST_F(FolderReconcilerTest, OpeningThePanelPicksUpNewAndRemovedFiles)
{
    writeNote(QStringLiteral("a"), "a", 900);
    writeNote(QStringLiteral("b"), "b", 800);
    start();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"b", "a"}));
    writeNote(QStringLiteral("c"), "c", 100);
    writeNote(QStringLiteral("d"), "d", 50);
    QFile::remove(path(QStringLiteral("a")));
    controller->show();
    EXPECT_EQ(controller->sheet().visibleNoteIDs(), (QStringList{"d", "c", "b"}));
    EXPECT_EQ(storedOrder(), (QStringList{"d", "c", "b"}));
}

TEST_F(FolderReconcilerTest, AgeLabelsFollowTheFileDatesWhenThePanelOpens)
{
    struct Case {
        const char *id;
        int age;
    };
    const Case cases[] = {{"fresh", 30},
                          {"hours", 3 * 3600},
                          {"days", 3 * 86400},
                          {"weeks", 40 * 86400},
                          {"weeks2", 40 * 86400 + 60}};
    for (const Case &c : cases)
        writeNote(QString::fromLatin1(c.id), "text", c.age);
    start();
    // Another program touches one note while the panel is hidden.
    setAge(QStringLiteral("days"), 10 * 86400);
    controller->show();
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        const QDateTime date = *NoteStore(folder.path()).modificationDate(id);
        EXPECT_EQ(controller->sheet().card(id)->ageText(), AgeBucket::label(date, now)) << c.id;
    }
}

} // namespace
