/*
 * Checks the note index in memory, with no folder involved. Helpers build entries and file
 * listings, an index operation runs on them, and the result is compared with the exact entries
 * expected, order included. Table-driven tests loop over a local array and add the row's name or
 * ID to the message, so a failure tells which row broke. Encoding is compared byte for byte,
 * decoding row by row, and the last test feeds decoding with random input from a fixed seed, so
 * that a failing round comes back on the next run.
 */
#include "model/NoteIndex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

using varnel::NoteFile;
using varnel::NoteIndex;
using varnel::NoteRef;

namespace {

QDateTime utc(const char *iso)
{
    QDateTime date = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    return date.toUTC();
}

const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

QStringList ids(const QList<NoteRef> &refs)
{
    QStringList result;
    for (const NoteRef &ref : refs)
        result.append(ref.id);
    return result;
}

// Puts the date out of the way: NoteRef takes it third, between hidden and pinned, whereas here
// the three flags follow the ID. The date is a whole second, so flooring leaves it as it is.
NoteRef ref(const char *id, bool hidden = false, bool pinned = false, bool collapsed = false)
{
    return NoteRef(QString::fromUtf8(id), hidden, utc("2025-01-01T00:00:00Z"), pinned, collapsed);
}

NoteFile file(const char *id, const char *modified = "2025-01-01T00:00:00Z")
{
    return {QString::fromUtf8(id), utc(modified)};
}

} // namespace

TEST(NoteRef, FloorsCreatedToWholeSeconds)
{
    // Rounding would give 09:26:54 here; the fraction is dropped instead.
    EXPECT_EQ(NoteRef("a", false, utc("2025-03-14T09:26:53.999Z")).created, utc("2025-03-14T09:26:53Z"));
    // Half a second before 1970 is -500 ms. Cutting towards zero would give second 0, which is
    // later than the input, so dates before 1970 need a true floor, to second -1.
    EXPECT_EQ(NoteRef("a", false, utc("1969-12-31T23:59:59.500Z")).created, utc("1969-12-31T23:59:59Z"));
    EXPECT_EQ(NoteRef("a", false, QDateTime()).created, epoch);
    EXPECT_EQ(NoteRef("a").created, epoch);
    EXPECT_EQ(NoteRef("note-1").fileName(), "note-1.md");
}

TEST(NoteRef, EqualityTakesAllFieldsAndCanonicalIDs)
{
    // Two spellings of the same word: one code point for the accented letter, or a plain e
    // followed by a combining accent. QString compares code units and finds them different, so the
    // equality of NoteRef has to allow for this itself.
    const QString composed = QString::fromUtf8("caf\u00e9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    EXPECT_EQ(NoteRef(composed), NoteRef(decomposed));
    EXPECT_NE(NoteRef("Note"), NoteRef("note"));
    EXPECT_NE(ref("a"), ref("a", true));
    EXPECT_NE(ref("a"), ref("a", false, true));
    EXPECT_NE(ref("a"), ref("a", false, false, true));
    EXPECT_NE(NoteRef("a"), ref("a"));
}

TEST(NoteIndex, ReconcileKeepsKnownNotesAndAddsNewOnesNewestFirst)
{
    struct Case {
        const char *name;
        QList<NoteRef> index;
        QList<NoteFile> files;
        QList<NoteRef> expected;
    };
    // In the fourth row C (10:00:00.750) and D (11:00:00) have no entry yet, so they go above X
    // and Y, D first, and C is created at 10:00:00. Ordering uses the unfloored dates: early
    // (.100) and late (.900) floor to the same second, yet late comes first. In the row of several
    // equivalent names the two files of 12:00 tie, and the one listed first gives the spelling.
    const Case cases[] = {
        {"a repeated entry keeps its first occurrence and flags",
         {ref("A", false, true), ref("B"), ref("A", true, false, true)},
         {file("A"), file("B")},
         {ref("A", false, true), ref("B")}},
        {"entries without a file leave", {ref("A"), ref("B"), ref("C")}, {}, {}},
        {"empty IDs leave", {ref(""), ref("A")}, {file("A")}, {ref("A")}},
        {"new files go on top, newest first, created floored",
         {ref("X"), ref("Y")},
         {file("C", "2025-03-14T10:00:00.750Z"), file("X"), file("D", "2025-03-14T11:00:00Z"), file("Y")},
         {NoteRef("D", false, utc("2025-03-14T11:00:00Z")), NoteRef("C", false, utc("2025-03-14T10:00:00Z")),
          ref("X"), ref("Y")}},
        {"equal dates keep the listing order (E before F)",
         {},
         {file("E", "2025-03-14T10:00:00Z"), file("F", "2025-03-14T10:00:00Z"),
          file("G", "2025-03-14T09:00:00Z")},
         {NoteRef("E", false, utc("2025-03-14T10:00:00Z")), NoteRef("F", false, utc("2025-03-14T10:00:00Z")),
          NoteRef("G", false, utc("2025-03-14T09:00:00Z"))}},
        {"equal dates keep the listing order (F before E)",
         {},
         {file("F", "2025-03-14T10:00:00Z"), file("E", "2025-03-14T10:00:00Z")},
         {NoteRef("F", false, utc("2025-03-14T10:00:00Z")),
          NoteRef("E", false, utc("2025-03-14T10:00:00Z"))}},
        {"dates differing by milliseconds still order",
         {},
         {file("early", "2025-03-14T10:00:00.100Z"), file("late", "2025-03-14T10:00:00.900Z")},
         {NoteRef("late", false, utc("2025-03-14T10:00:00Z")),
          NoteRef("early", false, utc("2025-03-14T10:00:00Z"))}},
        {"hidden entries keep their place and flag",
         {ref("A"), ref("H", true), ref("B")},
         {file("B"), file("H"), file("A")},
         {ref("A"), ref("H", true), ref("B")}},
        {"a canonically equivalent file name is the known note, spelled as the file is",
         {ref("caf\u00e9", false, true)},
         {file("cafe\u0301")},
         {ref("cafe\u0301", false, true)}},
        {"the index's spelling stays while a file of that exact name exists",
         {ref("caf\u00e9", false, true)},
         {file("cafe\u0301", "2025-03-14T11:00:00Z"), file("caf\u00e9", "2025-03-14T10:00:00Z")},
         {ref("caf\u00e9", false, true)}},
        {"of several equivalent names, none spelled as the index, the newest file's",
         {ref("\u1e0d\u0307", false, true)},
         {file("d\u0323\u0307", "2025-03-14T10:00:00Z"), file("\u1e0b\u0323", "2025-03-14T12:00:00Z"),
          file("d\u0307\u0323", "2025-03-14T12:00:00Z")},
         {ref("\u1e0b\u0323", false, true)}},
        {"two equivalent new names make one entry",
         {},
         {file("cafe\u0301", "2025-03-14T10:00:00Z"), file("caf\u00e9", "2025-03-14T11:00:00Z")},
         {NoteRef(QString::fromUtf8("caf\u00e9"), false, utc("2025-03-14T11:00:00Z"))}},
    };
    for (const Case &c : cases) {
        NoteIndex index{c.index};
        index.reconcile(c.files);
        // Needed beside the next check: NoteRef counts canonically equivalent IDs as equal, so a
        // wrong spelling would pass there, while plain strings show it.
        EXPECT_EQ(ids(index.notes), ids(c.expected)) << c.name;
        EXPECT_EQ(index.notes, c.expected) << c.name;
    }
}

TEST(NoteIndex, VisibleHiddenAndFlagOperations)
{
    // A stands in the list twice on purpose, so that the checks below can tell operations on the
    // first match from operations on all matches.
    NoteIndex index{{ref("A"), ref("H", true), ref("B"), ref("A")}};
    EXPECT_EQ(ids(index.visible()), (QStringList{"A", "B", "A"}));
    EXPECT_EQ(ids(index.hidden()), QStringList{"H"});
    // Positions count hidden entries too: B is second among the visible ones but has index 2 in
    // the whole list, after A and H.
    EXPECT_EQ(index.position("B"), 2);
    EXPECT_EQ(index.position("A"), 0);
    EXPECT_EQ(index.position("missing"), std::nullopt);

    index.setPinned(true, "A");
    index.setCollapsed(true, "A");
    index.setHidden(true, "B");
    EXPECT_TRUE(index.isPinned("A"));
    EXPECT_TRUE(index.notes[0].collapsed);
    EXPECT_FALSE(index.notes[3].pinned) << "only the first entry with the ID changes";
    EXPECT_TRUE(index.notes[2].hidden);
    EXPECT_FALSE(index.isPinned("missing"));

    const NoteIndex before = index;
    index.setPinned(true, "missing");
    index.setHidden(true, "missing");
    index.setCollapsed(true, "missing");
    EXPECT_EQ(index, before);

    // Unlike the flag setters, removing takes out both entries with the ID, the ones at index 0
    // and 3.
    index.remove("A");
    EXPECT_EQ(ids(index.notes), (QStringList{"H", "B"}));

    NoteIndex empty;
    empty.insertNewest(ref("N"));
    EXPECT_EQ(empty.notes, QList<NoteRef>{ref("N")});
    // Both entries carry the same date, so it is the call that puts M on top, not a comparison of
    // dates.
    empty.insertNewest(ref("M"));
    EXPECT_EQ(ids(empty.notes), (QStringList{"M", "N"}));
}

TEST(NoteIndex, MigratingOrdersByLegacyNumberStably)
{
    const NoteIndex index = NoteIndex::migrating({"3", "10", "note", "1", "other", "note-7"});
    // The legacy numbers are 3, 10, 0, 1, 0 and 7, sorted from high to low. The two names without
    // a number count as 0 and stay in the order given, note before other, so equal numbers must
    // not be reordered.
    EXPECT_EQ(ids(index.notes), (QStringList{"10", "note-7", "3", "1", "note", "other"}));
    for (const NoteRef &entry : index.notes) {
        EXPECT_EQ(entry.created, epoch);
        EXPECT_FALSE(entry.hidden || entry.pinned || entry.collapsed);
    }
    EXPECT_TRUE(NoteIndex::migrating({}).notes.isEmpty());
}

TEST(NoteIndex, LegacyNumber)
{
    struct Case {
        const char *id;
        qint64 expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"note-7", 7},
        {"007", 7},
        {"note 7 copy", 0},
        {"note-20250314-092653", 0},
        {"3a", 0},
        {"", 0},
        {"no digits", 0},
        {"x9223372036854775807", std::numeric_limits<qint64>::max()},
        {"x9223372036854775808", 0},
        {"note-\u0663", 0},     // an Arabic-Indic digit is a number but not ASCII
        {"\u00bd3", 0},         // so is a vulgar fraction
        {"a\u4e002", 0},        // and a Han numeral
        {"\U0001D7E05", 0},     // a mathematical digit outside the BMP
        {"x\U0001F600 42", 42}, // an emoji and a space are no numbers
        {"e\u0301-5", 5},
        {"5\u0301", 0}, // a combining mark follows the digit
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteIndex::legacyNumber(QString::fromUtf8(c.id)), c.expected) << c.id;
}

TEST(NoteIndex, EncodesTheIndexFileExactly)
{
    // The .600 is already gone once NoteRef is built, which is why the round trip at the end of
    // this test can be exact.
    const NoteIndex index{{NoteRef("note-20250314-092653", false, utc("2025-03-14T09:26:53.600Z")),
                           NoteRef("a/b \"c\"", true, utc("1999-12-31T23:59:59Z"), true, true)}};
    // Pins down the layout as well as the values: keys in alphabetical order, two-space steps, a
    // space on both sides of the colon, an escaped slash, and no line end after the last brace. A
    // failed encoding shows up as the marker text.
    EXPECT_EQ(index.encoded().value_or("<failed>").toStdString(),
              "{\n"
              "  \"notes\" : [\n"
              "    {\n"
              "      \"collapsed\" : false,\n"
              "      \"created\" : \"2025-03-14T09:26:53Z\",\n"
              "      \"hidden\" : false,\n"
              "      \"id\" : \"note-20250314-092653\",\n"
              "      \"pinned\" : false\n"
              "    },\n"
              "    {\n"
              "      \"collapsed\" : true,\n"
              "      \"created\" : \"1999-12-31T23:59:59Z\",\n"
              "      \"hidden\" : true,\n"
              "      \"id\" : \"a\\/b \\\"c\\\"\",\n"
              "      \"pinned\" : true\n"
              "    }\n"
              "  ]\n"
              "}");
    EXPECT_EQ(NoteIndex{}.encoded().value_or("<failed>").toStdString(), "{\n  \"notes\" : [\n\n  ]\n}");
    EXPECT_EQ(NoteIndex::decoded(*index.encoded()), index);
}

TEST(NoteIndex, DecodingIsLenient)
{
    struct Case {
        const char *name;
        const char *json;
        std::optional<QList<NoteRef>> expected; // nothing: reading fails
    };
    const QDateTime when = utc("2025-03-14T09:26:53Z");
    // Three outcomes are told apart. Text that is not JSON, or has no object at the top, fails; an
    // object whose notes value cannot be used gives an empty index; a bad value in an entry gives
    // that field its default. One element that is no object empties the whole list, even with a
    // good entry before it. For the offsets, 10:26:53+01:00 is 09:26:53 UTC, and 23:59:59-01:00 on
    // the last day of 9999 falls in year 10000.
    const Case cases[] = {
        {"empty file", "", std::nullopt},
        {"not JSON", "notes", std::nullopt},
        {"truncated", "{\"notes\" : [", std::nullopt},
        {"array at the top", "[{\"id\" : \"a\"}]", std::nullopt},
        {"string at the top", "\"notes\"", std::nullopt},
        {"no notes key", "{\"other\" : 1}", QList<NoteRef>{}},
        {"notes null", "{\"notes\" : null}", QList<NoteRef>{}},
        {"notes not an array", "{\"notes\" : {\"id\" : \"a\"}}", QList<NoteRef>{}},
        {"an element that is no object", "{\"notes\" : [{\"id\" : \"a\"}, 3]}", QList<NoteRef>{}},
        {"all keys",
         "{\"notes\" : [{\"id\" : \"a\", \"hidden\" : true, \"pinned\" : true, \"collapsed\" : true,"
         " \"created\" : \"2025-03-14T09:26:53Z\"}]}",
         QList<NoteRef>{NoteRef("a", true, when, true, true)}},
        {"missing keys take defaults", "{\"notes\" : [{}]}", QList<NoteRef>{NoteRef()}},
        {"wrong types take defaults",
         "{\"notes\" : [{\"id\" : 7, \"hidden\" : 1, \"pinned\" : \"true\", \"collapsed\" : null, "
         "\"created\" : 0}]}",
         QList<NoteRef>{NoteRef()}},
        {"fractional seconds give 1970, other keys stay",
         "{\"notes\" : [{\"id\" : \"a\", \"pinned\" : true, \"created\" : \"2025-03-14T09:26:53.5Z\"}]}",
         QList<NoteRef>{NoteRef("a", false, epoch, true)}},
        {"a date without a zone gives 1970",
         "{\"notes\" : [{\"id\" : \"a\", \"created\" : \"2025-03-14T09:26:53\"}]}",
         QList<NoteRef>{NoteRef("a")}},
        {"an impossible date gives 1970",
         "{\"notes\" : [{\"id\" : \"a\", \"created\" : \"2025-02-30T09:26:53Z\"}]}",
         QList<NoteRef>{NoteRef("a")}},
        {"an offset is honoured",
         "{\"notes\" : [{\"id\" : \"a\", \"created\" : \"2025-03-14T10:26:53+01:00\"}]}",
         QList<NoteRef>{NoteRef("a", false, when)}},
        {"an offset that carries the date past 9999 gives 1970",
         "{\"notes\" : [{\"id\" : \"a\", \"created\" : \"9999-12-31T23:59:59-01:00\"}]}",
         QList<NoteRef>{NoteRef("a")}},
        {"an offset that carries the date before year 1 gives 1970",
         "{\"notes\" : [{\"id\" : \"a\", \"created\" : \"0001-01-01T00:30:00+01:00\"}]}",
         QList<NoteRef>{NoteRef("a")}},
        {"the last second of 9999 stays",
         "{\"notes\" : [{\"id\" : \"a\", \"created\" : \"9999-12-31T23:59:59Z\"}]}",
         QList<NoteRef>{NoteRef("a", false, utc("9999-12-31T23:59:59Z"))}},
        {"unknown keys are ignored",
         "{\"version\" : 2, \"notes\" : [{\"id\" : \"a\", \"colour\" : \"red\"}]}",
         QList<NoteRef>{NoteRef("a")}},
    };
    for (const Case &c : cases) {
        const std::optional<NoteIndex> index = NoteIndex::decoded(QByteArray(c.json));
        // Stops the test on a mismatch, because the comparison below reads c.expected and must not
        // do so when it holds nothing.
        ASSERT_EQ(index.has_value(), c.expected.has_value()) << c.name;
        if (index) {
            EXPECT_EQ(index->notes, *c.expected) << c.name;
        }
    }
}

// Damaged index files come from crashes, sync tools and hand edits; whatever they
// hold, reading must come back with an answer.
TEST(NoteIndex, DecodingSurvivesDamagedInput)
{
    QRandomGenerator random(20250314);
    // The accent and the emoji take several bytes in UTF-8, so that a cut or an edit can land
    // inside a character. The remainders of i give the six entries varied flags.
    NoteIndex sample;
    for (int i = 0; i < 6; ++i)
        sample.notes.append(NoteRef(QStringLiteral("note-%1 é🎉").arg(i), i % 2, utc("2025-03-14T09:26:53Z"),
                                    i % 3 == 0, i % 4 == 0));
    const QByteArray valid = *sample.encoded();
    const QByteArray alphabet = "{}[]\":,\\ntrufalsenul0123456789.eE+-TZ \n";

    int decodedCount = 0;
    for (int round = 0; round < 60000; ++round) {
        QByteArray input;
        switch (round % 5) {
        case 0: // a valid file cut short
            // bounded() leaves out its upper limit; with 1 added the cut can give anything from no
            // bytes to the whole file.
            input = valid.left(random.bounded(valid.size() + 1));
            break;
        case 1: { // a valid file with bytes changed, inserted and removed
            input = valid;
            const int edits = 1 + random.bounded(8);
            for (int e = 0; e < edits && !input.isEmpty(); ++e) {
                const int at = random.bounded(int(input.size()));
                const char byte = char(random.bounded(256));
                switch (random.bounded(3)) {
                case 0:
                    input[at] = byte;
                    break;
                case 1:
                    input.insert(at, byte);
                    break;
                default:
                    input.remove(at, 1 + random.bounded(16));
                }
            }
            break;
        }
        case 2: { // well-formed files whose values have any type
            const auto anyValue = [&random]() -> QJsonValue {
                switch (random.bounded(7)) {
                case 0:
                    return QJsonValue();
                case 1:
                    return random.bounded(2) == 1;
                case 2:
                    return random.bounded(2e6) - 1e6;
                case 3:
                    // The number is not padded: 0 to 9 give one digit and 60 to 99 no real second,
                    // so about half of the strings are proper dates.
                    return QStringLiteral("2025-03-14T09:26:%1Z").arg(random.bounded(100));
                case 4:
                    return QString::number(random.generate64(), 36);
                case 5:
                    return QJsonArray{1, "x"};
                default:
                    return QJsonObject{{"id", "nested"}};
                }
            };
            QJsonArray entries;
            for (int n = random.bounded(6); n > 0; --n) {
                QJsonObject entry;
                for (const char *key : {"id", "hidden", "created", "pinned", "collapsed", "extra"}) {
                    if (random.bounded(4) != 0)
                        entry.insert(QLatin1String(key), anyValue());
                }
                entries.append(random.bounded(20) == 0 ? anyValue() : QJsonValue(entry));
            }
            input = QJsonDocument(QJsonObject{{"notes", entries}}).toJson();
            // The top is an object with a notes array, so decoding must succeed here, however odd
            // the values inside; in the other kinds of round either answer will do.
            EXPECT_TRUE(NoteIndex::decoded(input).has_value()) << input.toStdString();
            break;
        }
        case 3: // JSON-like noise
            for (int n = random.bounded(200); n > 0; --n)
                input.append(alphabet.at(random.bounded(int(alphabet.size()))));
            break;
        default: // plain noise, sometimes deeply nested
            if (random.bounded(10) == 0) {
                // Up to 4999 arrays inside one another, with brackets that match, so depth is the
                // sole thing a parser can object to.
                const int depth = random.bounded(5000);
                input = "{\"notes\" : " + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
            } else {
                for (int n = random.bounded(300); n > 0; --n)
                    input.append(char(random.bounded(256)));
            }
        }
        if (const std::optional<NoteIndex> index = NoteIndex::decoded(input)) {
            ++decodedCount;
            // Whatever was read can be written back.
            EXPECT_TRUE(index->encoded().has_value());
        }
    }
    EXPECT_GT(decodedCount, 0);
}
