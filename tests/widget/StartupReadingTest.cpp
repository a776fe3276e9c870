#include "PanelOnFolder.h"
#include "panel/NoteSheet.h"
#include "panel/PanelSearch.h"
#include "panel/SearchBar.h"
#include "views/NoteCard.h"

#include <QTest>

// The notes' texts are read on a thread of their own at start. Until they are all in, the
// panel is there (and the event loop turns), but whatever needs the texts waits for them:
// a show and a search.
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
        varnel::NoteIndex index;
        index.notes = refs;
        ASSERT_TRUE(varnel::NoteStore(folder.path()).saveIndex(index));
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
    EXPECT_EQ(panel.sheet().noteCount(), 40) << "the index and the listing are in at once";
    panel.show();
    EXPECT_FALSE(panel.isShown()) << "the show waits for the texts";
    panel.searchBar().performSearch(QStringLiteral("milk"));
    EXPECT_TRUE(panel.search().isPending());
    EXPECT_EQ(panel.searchBar().statusText(), QString());

    ASSERT_TRUE(textsRead(&panel));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isShown(); }, 2000));
    EXPECT_FALSE(panel.search().isPending());
    EXPECT_EQ(panel.searchBar().statusText(), QStringLiteral("1 of 1"));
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

TEST_F(StartupReadingTest, ANoteMadeBeforeTheTextsAreInReadsTheRestAndTheShowGoesAhead)
{
    varnel::PanelController &panel = startReading();
    panel.show();
    // A new note asks for the panel and builds the sheet again, reading what is missing.
    panel.sheet().createNote(QStringLiteral("made early"));
    EXPECT_EQ(panel.sheet().noteTexts().value(39 + 1), QStringLiteral("bread n39\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isShown(); }, 2000));
    EXPECT_FALSE(panel.sheet().isReadingTexts());
    EXPECT_EQ(panel.sheet().currentText(), QStringLiteral("made early"));
}
