#include "PanelOnFolder.h"
#include "panel/NoteSheet.h"
#include "panel/PanelSearch.h"
#include "views/NoteCard.h"

#include <QDir>
#include <QTest>

// The notes' texts are read on a thread of their own at start. Until they are all in, the
// panel is there (and the event loop turns), but whatever needs the texts waits for them:
// a show, a search, and the sweep that removes images no note names.
namespace {

class StartupReadingTest : public PanelOnFolder {
protected:
    void SetUp() override
    {
        PanelOnFolder::SetUp();
        QList<varnel::NoteRef> refs;
        for (int i = 0; i < 40; ++i) {
            const QByteArray id = "n" + QByteArray::number(i);
            write(id.constData(), i == 7 ? "milk and ![](attachments/kept.png)\n" : "bread " + id + "\n");
            refs.append(varnel::NoteRef(QString::fromLatin1(id)));
        }
        write("gone", "to be deleted\n");
        refs.append(varnel::NoteRef(QStringLiteral("gone")));
        varnel::NoteIndex index;
        index.notes = refs;
        ASSERT_TRUE(varnel::NoteStore(folder.path()).saveIndex(index));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("attachments")));
        QFile image(folder.filePath(QStringLiteral("attachments/kept.png")));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write("png");
    }

    // The controller made, nothing waited for: the texts are still on their way.
    varnel::PanelController &startReading()
    {
        controller = std::make_unique<varnel::PanelController>(fake.platform(), [this] { return now; });
        return *controller;
    }
};

} // namespace

TEST_F(StartupReadingTest, AShowAndASearchWaitForTheTextsWithoutHoldingUpTheEventLoop)
{
    varnel::PanelController &panel = startReading();
    ASSERT_TRUE(panel.sheet().isReadingTexts());
    EXPECT_EQ(panel.sheet().noteCount(), 41) << "the index and the listing are in at once";
    panel.show();
    EXPECT_FALSE(panel.isShown()) << "the show waits for the texts";
    panel.performSearch(QStringLiteral("milk"));
    EXPECT_TRUE(panel.search().isPending());
    EXPECT_EQ(panel.searchStatusText(), QString());

    ASSERT_TRUE(textsRead(&panel));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isShown(); }, 2000));
    EXPECT_FALSE(panel.search().isPending());
    EXPECT_EQ(panel.searchStatusText(), QStringLiteral("1 of 1"));
    EXPECT_EQ(panel.sheet().focusedCard()->id(), QStringLiteral("n7"));
    EXPECT_EQ(panel.sheet().focusedCard()->text(), QStringLiteral("milk and ![](attachments/kept.png)\n"));
    EXPECT_EQ(panel.sheet().noteTexts().value(39), QStringLiteral("bread n39\n"));
}

TEST_F(StartupReadingTest, AHideBeforeTheTextsAreInCancelsTheShowAskedFor)
{
    varnel::PanelController &panel = startReading();
    panel.show();
    panel.hide();
    ASSERT_TRUE(textsRead(&panel));
    QTest::qWait(50);
    EXPECT_FALSE(panel.isShown());
}

TEST_F(StartupReadingTest, NoImageIsSweptBeforeTheTextsNamingThemAreIn)
{
    varnel::PanelController &panel = startReading();
    ASSERT_TRUE(panel.sheet().isReadingTexts());
    // A deletion asks for a sweep at once; the note naming the image is not read yet.
    panel.sheet().deleteNote(QStringLiteral("gone"));
    ASSERT_TRUE(textsRead(&panel));
    QTest::qWait(300);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("attachments/kept.png"))));
}
