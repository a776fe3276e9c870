#include "SheetOnFolder.h"

// The notes' texts, with or without their cards.
namespace {

// The sheet's own count of a query in every note, and the ranges it finds in each note
// with matches, beside a search of every text decoded.
void expectSheetFinds(NoteSheet &sheet, const QString &query, const QStringList &texts)
{
    const Search::Pattern pattern(query);
    const QStringList ids = sheet.visibleNoteIDs();
    for (qsizetype at = 0; at < texts.size(); ++at) {
        QList<TextRange> want;
        for (const SearchHit &hit : Search::run(query, {texts[at]}))
            want.append(hit.range);
        EXPECT_EQ(sheet.countMatches(pattern, at), want.size()) << query.toStdString() << " in note " << at;
        EXPECT_EQ(sheet.matchesIn(pattern, ids[at]), want) << query.toStdString() << " in note " << at;
    }
}

TEST_F(LongSheetTest, TheTextsOfAllNotesAreThereForASearchWithOrWithoutTheirCards)
{
    startWithLongSheet();
    const int far = count - 3;
    sheet().focusNote(far);
    type(sheet().existingCard(idAt(far)), QStringLiteral(" quokka"));
    // Back at the top, the far card goes, and its typing stays the note's text.
    sheet().focusNote(0);
    for (int i = 0; i < 3 && sheet().existingCard(idAt(far)); ++i) {
        bar()->setValue(0);
        QTest::qWait(10);
    }
    const QStringList texts = sheet().noteTexts();
    ASSERT_EQ(texts.size(), count);
    EXPECT_TRUE(texts[far].endsWith(QStringLiteral(" quokka")));
    EXPECT_EQ(texts[5], QString::fromUtf8(read(idAt(5))));
    const QList<SearchHit> hits = Search::run(QStringLiteral("QUOKKA"), texts);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].tab, far);
    // The sheet's own search, which counts in the stored bytes of notes without a card,
    // finds the same.
    for (const QString &query : {QStringLiteral("QUOKKA"), QStringLiteral("note 1"), QStringLiteral("line")})
        expectSheetFinds(sheet(), query, texts);
    // The report's title of a note without a card comes from its text as well.
    EXPECT_EQ(sheet().tabLabels()[count - 1], QStringLiteral("Note 0"));
}

// The sheet counts in the stored bytes of notes without a card, never decoding them; it
// finds exactly what a search of every text finds, queries that fold to ASCII from other
// letters included.
TEST_F(LongSheetTest, TheSheetsSearchFindsWhatASearchOfEveryTextFinds)
{
    startWithLongSheet({{count - 2, "Stra\xc3\x9f"
                                    "e and caf\xc3\xa9, \xe6\x97\xa5\xe6\x9c\xac\n"},
                        {count - 3, "strasse and CAFE\nthe file\n"},
                        {count - 4, "ca\xcc\x81"
                                    "fe\n"}});
    ASSERT_EQ(sheet().existingCard(idAt(count - 2)), nullptr) << "the notes searched have no cards";
    const QStringList texts = sheet().noteTexts();
    for (const char *query : {"STRASSE", "\xc3\x9f", "caf\xc3\xa9", "CAFE", "\xef\xac\x81",
                              "\xe6\x97\xa5\xe6\x9c\xac", "line", "note 39", " ", "zebra"}) {
        expectSheetFinds(sheet(), QString::fromUtf8(query), texts);
    }
    EXPECT_EQ(sheet().countMatches(Search::Pattern(QStringLiteral("strasse")), count - 2), 1);
    EXPECT_EQ(sheet().countMatches(Search::Pattern(QStringLiteral("cafe")), count - 4), 1);
}

} // namespace

namespace {

NoteRef ref(const char *id, bool bookmarked = false, bool collapsed = false)
{
    return NoteRef(QString::fromLatin1(id), false, NoteRef::epoch(), bookmarked, collapsed);
}

TEST(NoteList, BookmarkedNotesComeFirstAndWhatIsKnownOfANoteCarriesOver)
{
    NoteList notes;
    notes.arrange({ref("a"), ref("b")});
    notes[1].setBytes("# Kept\nbody");
    notes[1].loaded = true;
    notes[1].height = 120;
    notes.arrange({ref("c"), ref("a"), ref("b", true, true)});
    EXPECT_EQ(notes.ids(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(notes[0].text, QByteArray("# Kept\nbody"));
    EXPECT_TRUE(notes[0].loaded);
    EXPECT_TRUE(notes[0].bookmarked);
    EXPECT_TRUE(notes[0].collapsed);
    EXPECT_EQ(notes[0].height, 0) << "the collapsed flag may have changed: the height is worked out again";
    EXPECT_FALSE(notes[1].loaded) << "a new note";
    EXPECT_TRUE(notes.sameSection(1, 2));
    EXPECT_FALSE(notes.sameSection(0, 1));
}

TEST(NoteList, ARepeatedIDIsFoundAtItsFirstPlace)
{
    NoteList notes;
    notes.arrange({ref("a"), ref("b"), ref("a")});
    EXPECT_EQ(notes.positionOf(QStringLiteral("a")), 0);
    notes.swap(0, 1);
    EXPECT_EQ(notes.positionOf(QStringLiteral("b")), 0);
    EXPECT_EQ(notes.positionOf(QStringLiteral("a")), 1);
    notes.remove(QStringLiteral("b"));
    EXPECT_EQ(notes.ids(), (QStringList{"a", "a"}));
    EXPECT_FALSE(notes.contains(QStringLiteral("b")));
    EXPECT_EQ(notes.positionOr(QStringLiteral("b"), -1), -1);
}

TEST(NoteList, ARecordKnowsItsLinesWhetherItIsASCIIAndWhereItsTitleIs)
{
    NoteRecord record;
    record.setBytes("\n  \n# Caf\xc3\xa9\nbody\n");
    EXPECT_FALSE(record.ascii);
    EXPECT_EQ(record.lines, (QList<quint16>{0, 2, 6, 4, 0}));
    EXPECT_EQ(record.head(), QByteArrayView("\n  \n# Caf\xc3\xa9\n"));
    record.setBytes("plain");
    EXPECT_TRUE(record.ascii);
    EXPECT_EQ(record.head(), QByteArrayView("plain"));
}

TEST(NoteList, TextsTitlesAndImagesTakeACardsLiveTextOverTheRecord)
{
    NoteList notes;
    notes.arrange({ref("a"), ref("b"), ref("c")});
    notes[0].setBytes("# Stored\n![x](attachments/old.png)");
    notes[1].setBytes("");
    notes[2].setBytes("caf\xc3\xa9 ![y](attachments/kept.png)");
    const LiveText live = [](const QString &id) -> std::optional<QString> {
        if (id == QStringLiteral("a"))
            return QStringLiteral("# Typed\nnew words ![z](attachments/new.png)");
        return std::nullopt;
    };
    EXPECT_EQ(notes.texts(live),
              (QStringList{QStringLiteral("# Typed\nnew words ![z](attachments/new.png)"), QString(),
                           QStringLiteral("caf\u00e9 ![y](attachments/kept.png)")}));
    EXPECT_EQ(notes.titles(live),
              (QStringList{"Typed", "New note", QStringLiteral("caf\u00e9 ![y](attachments/kept.png)")}));
    EXPECT_EQ(notes.images(live), (QSet<QString>{"new.png", "kept.png"}));
}

} // namespace
