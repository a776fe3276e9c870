/*
 * Checks how a settings record is read from JSON, corrected, written back and turned into derived
 * values such as a key chord, a window level and a font. Table rows share one path: the JSON is
 * decoded, passed through validated(), and the whole record is compared with the defaults plus a
 * small change, so a stray effect on another field fails too. Decoding fails as a whole for data
 * that is no JSON object, while a single bad value is clamped or replaced by its default. The
 * round-trip and derived-value tests skip validated() and use the raw record. The font test needs
 * a QGuiApplication to exist before it runs.
 */
#include "model/Settings.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using varnel::Edge;
using varnel::ListStyle;
using varnel::Settings;
using varnel::WindowLevel;

namespace {

using Change = std::function<void(Settings &)>;

// The change describes the record after validated(), so corrected values are spelled out: the row
// with panelSize 50 sets 120. An empty change means the JSON must leave every field at its
// default.
struct Case {
    const char *json;
    Change expected; // applied to the defaults
};

Settings changed(const Change &change)
{
    // Each call starts from fresh defaults, so no row can see what an earlier row changed.
    Settings s = Settings::defaults();
    change(s);
    return s;
}

void expectReadsAs(const Case &c)
{
    const auto decoded = Settings::decoded(QByteArray(c.json));
    // ASSERT_TRUE returns from this helper only. A row that fails to decode is reported, value()
    // is not reached, and the caller's loop goes on with the next row.
    ASSERT_TRUE(decoded.ok()) << c.json << ": " << decoded.error().description.toStdString();
    const Settings result = decoded.value().validated();
    const Settings expected = changed(c.expected);
    // encoded() yields no bytes for a record it cannot write, such as one holding NaN, so the
    // message prints "?" in that case.
    EXPECT_EQ(result, expected) << c.json << "\ngot:      " << result.encoded().value_or("?").toStdString()
                                << "\nexpected: " << expected.encoded().value_or("?").toStdString();
}

} // namespace

TEST(Settings, DefaultsHoldEveryDocumentedValue)
{
    const Settings d = Settings::defaults();
    EXPECT_EQ(d.edge, Edge::right);
    EXPECT_EQ(d.panelSize, 400);
    // An unset directory is nullopt, which differs from the empty string that a file may contain.
    EXPECT_EQ(d.notesDirectory, std::nullopt);
    EXPECT_EQ(d.defaultNoteRows, 10);
    // The defaults must already lie inside every range and list. Otherwise validated() would alter
    // them and the fallback rows below would compare against the wrong record.
    EXPECT_EQ(d.validated(), d);
    EXPECT_EQ(Settings::hotEdgeSpans(), (QStringList{"full", "top", "bottom", "ends"}));
    // The size is asserted first because the next line indexes the third entry and must not run on
    // a shorter list.
    ASSERT_EQ(Settings::fontChoices().size(), 4u);
    EXPECT_EQ(Settings::fontChoices()[2], std::make_pair(QString("rounded"), QString("Rounded")));
}

TEST(Settings, NumbersAreClampedAndPanelSizeRounded)
{
    // Out-of-range numbers move to the nearest bound instead of the default. Panel size runs from
    // 120 to 2000 and is rounded to whole units with halves going up: 400.5 gives 401 and 399.4
    // gives 399. Row counts run from 3 to 40 and must be whole: 25.0 passes, but 39.5 gives the
    // default 10, neither 39 nor 40. 1e18 fits a signed 64-bit integer and is clamped to 40, while
    // 1e19 exceeds it and counts as unreadable, so the default stays.
    const Case cases[] = {
        {R"({"panelSize": 50})", [](Settings &s) { s.panelSize = 120; }},
        {R"({"panelSize": 5000})", [](Settings &s) { s.panelSize = 2000; }},
        {R"({"panelSize": 400.5})", [](Settings &s) { s.panelSize = 401; }},
        {R"({"panelSize": 399.4})", [](Settings &s) { s.panelSize = 399; }},
        {R"({"panelSize": 120.5})", [](Settings &s) { s.panelSize = 121; }},
        {R"({"panelSize": -400.5})", [](Settings &s) { s.panelSize = 120; }},
        {R"({"marginStart": -1, "marginEnd": 401})",
         [](Settings &s) {
             // Both margins are held between 0 and 400. Unlike the panel size they are not
             // rounded, as the 0.5 in the next row shows.
             s.marginStart = 0;
             s.marginEnd = 400;
         }},
        {R"({"marginStart": 0.5})", [](Settings &s) { s.marginStart = 0.5; }},
        {R"({"hotEdgeThickness": 0})", [](Settings &s) { s.hotEdgeThickness = 1; }},
        {R"({"hotEdgeThickness": 51})", [](Settings &s) { s.hotEdgeThickness = 50; }},
        {R"({"hotEdgeDwell": 6, "animationDuration": -1})",
         [](Settings &s) {
             // The dwell is capped at 5. The animation duration stays between 0 and 2, where 0 is
             // a legal value and not a sign for the default.
             s.hotEdgeDwell = 5;
             s.animationDuration = 0;
         }},
        {R"({"animationDuration": 3})", [](Settings &s) { s.animationDuration = 2; }},
        {R"({"fontSize": 8})", [](Settings &s) { s.fontSize = 8; }},
        {R"({"fontSize": 7.5})", [](Settings &s) { s.fontSize = 8; }},
        {R"({"fontSize": 60})", [](Settings &s) { s.fontSize = 48; }},
        {R"({"fontSize": 13.5})", [](Settings &s) { s.fontSize = 13.5; }},
        {R"({"opacity": 0})", [](Settings &s) { s.opacity = 0.3; }},
        {R"({"opacity": 1.7})", [](Settings &s) { s.opacity = 1.0; }},
        {R"({"opacity": 0.5})", [](Settings &s) { s.opacity = 0.5; }},
        {R"({"defaultNoteRows": 0})", [](Settings &s) { s.defaultNoteRows = 3; }},
        {R"({"defaultNoteRows": 2})", [](Settings &s) { s.defaultNoteRows = 3; }},
        {R"({"defaultNoteRows": -7})", [](Settings &s) { s.defaultNoteRows = 3; }},
        {R"({"defaultNoteRows": 99})", [](Settings &s) { s.defaultNoteRows = 40; }},
        {R"({"defaultNoteRows": 25})", [](Settings &s) { s.defaultNoteRows = 25; }},
        {R"({"defaultNoteRows": 25.0})", [](Settings &s) { s.defaultNoteRows = 25; }},
        {R"({"defaultNoteRows": 1e18})", [](Settings &s) { s.defaultNoteRows = 40; }},
        {R"({"defaultNoteRows": 10.5})", [](Settings &) {}},
        {R"({"defaultNoteRows": 39.5})", [](Settings &) {}},
        {R"({"defaultNoteRows": 1e19})", [](Settings &) {}},
        {R"({"defaultNoteRows": -1e300})", [](Settings &) {}},
        {R"({"defaultNoteRows": "20"})", [](Settings &) {}},
    };
    for (const Case &c : cases)
        expectReadsAs(c);
}

TEST(Settings, StringsOutsideTheirListsFallBack)
{
    // List values are compared exactly, so a capital letter or a trailing space is enough to lose
    // the value. A hot key is judged by whether it can be parsed, and one that can keeps its own
    // spelling, as "CMD-Shift-Space" does. Font names are kept even when empty or not installed;
    // the fallback for those happens when the font is built.
    const Case cases[] = {
        {R"({"listStyle": "Airy"})", [](Settings &) {}},
        {R"({"listStyle": "airy"})", [](Settings &s) { s.listStyle = "airy"; }},
        {R"({"listStyle": "railRight"})", [](Settings &s) { s.listStyle = "railRight"; }},
        {R"({"listStyle": "rail "})", [](Settings &) {}},
        {R"({"hotEdgeSpan": "middle"})", [](Settings &) {}},
        {R"({"hotEdgeSpan": "ends"})", [](Settings &s) { s.hotEdgeSpan = "ends"; }},
        {R"({"hotEdgeSpan": "Top"})", [](Settings &) {}},
        {R"({"openOnScreen": "Main"})", [](Settings &) {}},
        {R"({"openOnScreen": "main"})", [](Settings &s) { s.openOnScreen = "main"; }},
        {R"({"openOnScreen": "lastUsed"})", [](Settings &s) { s.openOnScreen = "lastUsed"; }},
        {R"({"hotKey": "shift+a"})", [](Settings &) {}},
        {R"({"hotKey": "ctrl+opt+e+x"})", [](Settings &) {}},
        {R"({"hotKey": "CMD-Shift-Space"})", [](Settings &s) { s.hotKey = "CMD-Shift-Space"; }},
        {R"({"fontName": "Some Font That Is Not There"})",
         [](Settings &s) { s.fontName = "Some Font That Is Not There"; }},
        {R"({"fontName": ""})", [](Settings &s) { s.fontName = ""; }},
    };
    for (const Case &c : cases)
        expectReadsAs(c);
}

TEST(Settings, BlankTimestampFormatFallsBackAndOthersStayAsWritten)
{
    // Blank covers spaces, tabs and Unicode spaces: the row of escaped bytes holds a no-break
    // space, an ideographic space and a thin space in UTF-8. A line break does not count as blank,
    // so "\n" survives, and the spaces around " HH:mm " are not trimmed. In the raw strings the
    // backslash reaches the JSON parser, while in the expected values the C++ compiler resolves
    // it.
    const Case cases[] = {
        {R"({"timestampFormat": "   "})", [](Settings &) {}},
        {R"({"timestampFormat": ""})", [](Settings &) {}},
        {"{\"timestampFormat\": \" \\t\xC2\xA0\xE3\x80\x80\xE2\x80\x89\"}", [](Settings &) {}},
        {R"({"timestampFormat": " HH:mm "})", [](Settings &s) { s.timestampFormat = " HH:mm "; }},
        {R"({"timestampFormat": "\n"})", [](Settings &s) { s.timestampFormat = "\n"; }},
        {R"({"timestampFormat": " \r\n "})", [](Settings &s) { s.timestampFormat = " \r\n "; }},
        {R"({"timestampFormat": "EEEE d MMMM"})", [](Settings &s) { s.timestampFormat = "EEEE d MMMM"; }},
    };
    for (const Case &c : cases)
        expectReadsAs(c);
}

TEST(Settings, EachKeyIsReadOnItsOwn)
{
    // A null, a wrong type or an unknown word costs only its own key. Types are strict: 1 is not
    // true, "500" is not a number. Key names are case-sensitive, so "Edge" is ignored beside
    // "edge". A null notesDirectory stays unset, but an empty string is kept as one. The last row
    // begins with a UTF-8 byte order mark, which must be skipped.
    const Case cases[] = {
        {R"({})", [](Settings &) {}},
        {R"({"edge": "left"})", [](Settings &s) { s.edge = Edge::left; }},
        {R"({"edge": "top"})", [](Settings &) {}},
        {R"({"edge": "Left"})", [](Settings &) {}},
        {R"({"edge": 1})", [](Settings &) {}},
        {R"({"pinned": 1})", [](Settings &) {}},
        {R"({"pinned": true, "hideOnPointerExit": true})",
         [](Settings &s) {
             s.pinned = true;
             s.hideOnPointerExit = true;
         }},
        {R"({"hotEdgeEnabled": "false"})", [](Settings &) {}},
        {R"({"hotEdgeEnabled": 0})", [](Settings &) {}},
        {R"({"hotEdgeEnabled": false})", [](Settings &s) { s.hotEdgeEnabled = false; }},
        {R"({"floatingNotes": false, "floatAboveFullscreen": false})",
         [](Settings &s) {
             s.floatingNotes = false;
             s.floatAboveFullscreen = false;
         }},
        {R"({"floatAboveFullscreen": null})", [](Settings &) {}},
        {R"({"panelSize": "500"})", [](Settings &) {}},
        {R"({"panelSize": null, "fontSize": 20})", [](Settings &s) { s.fontSize = 20; }},
        {R"({"panelSize": [500], "opacity": {"v": 1}})", [](Settings &) {}},
        {R"({"hotKey": 5, "timestampFormat": false})", [](Settings &) {}},
        {R"({"notesDirectory": null})", [](Settings &) {}},
        {R"({"notesDirectory": 7})", [](Settings &) {}},
        {R"({"notesDirectory": "~\/Notes"})", [](Settings &s) { s.notesDirectory = "~/Notes"; }},
        {R"({"notesDirectory": ""})", [](Settings &s) { s.notesDirectory = ""; }},
        {R"({"unknown": 1, "edge": "left", "Edge": "right"})", [](Settings &s) { s.edge = Edge::left; }},
        {R"({"pinned": "yes", "marginEnd": 30, "edge": "nowhere", "listStyle": "airy"})",
         [](Settings &s) {
             // The bad pinned and edge values in this row must not stop the two good keys around
             // them from being read.
             s.marginEnd = 30;
             s.listStyle = "airy";
         }},
        {"\xEF\xBB\xBF{\"edge\":\"left\"}", [](Settings &s) { s.edge = Edge::left; }},
    };
    for (const Case &c : cases)
        expectReadsAs(c);
}

TEST(Settings, OnlyDataThatIsNoObjectFailsAsAWhole)
{
    // The second field is a fragment the error text must contain, which leaves the rest of the
    // wording free to change.
    struct Failure {
        const char *data;
        const char *mentions;
    };
    const Failure cases[] = {
        {"", "empty"},
        {" \n\t", "empty"},
        {"[]", "array"},
        {"[{\"edge\": \"left\"}]", "array"},
        {"42", "{"},
        {"\"edge\"", "{"},
        {"null", "{"},
        {"edge: left", "{"},
        {"{", "line 1"},
        {"{\"edge\": \"left\",}", "line 1"},
        {"{\n  \"edge\" : \"left\",\n  \"pinned\" : tru,\n  \"opacity\" : 1\n}", "line 3"},
        {"{\n  \"edge\" : \"left\"\n  \"pinned\" : true\n}", "line 3"},
        {"{\"edge\": \"left\"} {}", "line 1"},
        {"{\"fontName\": \"\xFF\"}", "line 1"},
    };
    for (const Failure &c : cases) {
        const auto decoded = Settings::decoded(QByteArray(c.data));
        // Here the assertion sits in the test body, so the first row that decodes by mistake ends
        // the whole test before error() is called.
        ASSERT_FALSE(decoded.ok()) << c.data;
        EXPECT_TRUE(decoded.error().description.contains(QString::fromUtf8(c.mentions)))
            << c.data << " -> " << decoded.error().description.toStdString();
    }
}

TEST(Settings, NotANumberTakesTheDefaultSoTheRecordStaysWritable)
{
    Settings s;
    s.panelSize = std::numeric_limits<double>::quiet_NaN();
    s.opacity = std::numeric_limits<double>::quiet_NaN();
    // JSON has no notation for NaN, so such a record cannot be written until validated() has
    // replaced the value.
    EXPECT_FALSE(s.encoded().has_value());
    // The whole-record comparison also proves that no NaN is left, since NaN never equals itself.
    EXPECT_EQ(s.validated(), Settings::defaults());
    // Infinity is ordered, so it is clamped to the upper bound 48 and does not fall back to the
    // default as NaN does.
    s.fontSize = std::numeric_limits<double>::infinity();
    EXPECT_EQ(s.validated().fontSize, 48);
}

TEST(Settings, EncodedReadsBackUnchanged)
{
    Settings s;
    s.edge = Edge::left;
    s.panelSize = 612;
    // In doubles this sum is 0.30000000000000004. Writing fewer than 17 significant digits would
    // read back as 0.3 and break the equality below.
    s.hotEdgeDwell = 0.1 + 0.2;
    s.opacity = 0.85;
    s.notesDirectory = "~/Notes/with \"quotes\" and \\ back";
    s.timestampFormat = " 'at' HH:mm ";
    s.fontName = "DejaVu Sans";
    s.defaultNoteRows = 17;
    const auto bytes = s.encoded();
    ASSERT_TRUE(bytes.has_value());
    // Pins the written form: a space on both sides of the colon, and slashes escaped as well as
    // quotes and backslashes.
    EXPECT_TRUE(bytes->contains(R"("notesDirectory" : "~\/Notes\/with \"quotes\" and \\ back")"));
    const auto back = Settings::decoded(*bytes);
    ASSERT_TRUE(back.ok());
    // The record is compared without validated(), so a value changed on the way cannot be hidden
    // by a later correction.
    EXPECT_EQ(back.value(), s);
    // An unset directory is left out of the output and not written as null.
    EXPECT_FALSE(Settings::defaults().encoded()->contains("notesDirectory"));
}

TEST(Settings, DerivedValues)
{
    Settings s;
    EXPECT_EQ(s.hotKeyChord(), (varnel::HotKeyChord{14, 0x1800}));
    // The field is set without validated(), so hotKeyChord() itself has to fall back to the
    // default chord for text it cannot use.
    s.hotKey = "shift+a";
    EXPECT_EQ(s.hotKeyChord(), (varnel::HotKeyChord{14, 0x1800}));
    s.hotKey = "cmd+shift+space";
    EXPECT_EQ(s.hotKeyChord(), (varnel::HotKeyChord{49, 0x300}));

    EXPECT_EQ(s.windowLevel(), WindowLevel::statusBar);
    // The level depends on this flag, which is on by default.
    s.floatAboveFullscreen = false;
    EXPECT_EQ(s.windowLevel(), WindowLevel::floating);

    const std::pair<const char *, ListStyle> styles[] = {
        {"rail", ListStyle::rail}, {"railRight", ListStyle::railRight},
        {"airy", ListStyle::airy}, {"Airy", ListStyle::rail},
        {"", ListStyle::rail},
    };
    for (const auto &[raw, style] : styles) {
        // Raw text goes straight into the field, so resolvedListStyle() must cope with unknown,
        // wrongly cased and empty names. All of them give rail.
        s.listStyle = raw;
        EXPECT_EQ(s.resolvedListStyle(), style) << raw;
    }
    // Walks the full lists of values, so an entry whose raw text does not map back to itself fails
    // here.
    for (ListStyle style : varnel::allListStyles)
        EXPECT_EQ(varnel::listStyleFromRawValue(varnel::rawValue(style)), style);
    for (Edge edge : varnel::allEdges)
        EXPECT_EQ(varnel::edgeFromRawValue(varnel::rawValue(edge)), edge);
}

TEST(Settings, FontsFollowTheirName)
{
    // The fixed family differs between systems, so it is asked for at run time and not written
    // into the test.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The aliases ignore case, and a name that matches nothing ends at the same fixed family.
    for (const char *name : {"monospaced", "mono", "MONO", "Monospaced", "No Such Font Anywhere"}) {
        const QFont font = Settings::font(name, 17);
        EXPECT_EQ(font.family(), fixed.family()) << name;
        EXPECT_EQ(font.pixelSize(), 17) << name;
    }
    for (const char *name : {"system", "sans", "SYSTEM"}) {
        const QFont font = Settings::font(name, 11);
        EXPECT_EQ(font.family(), QGuiApplication::font().family()) << name;
        EXPECT_EQ(font.pixelSize(), 11) << name;
    }
    // Which family these two give depends on the machine, so only the size and a non-empty family
    // are checked.
    for (const char *name : {"rounded", "serif"}) {
        const QFont font = Settings::font(name, 15);
        EXPECT_EQ(font.pixelSize(), 15) << name;
        EXPECT_FALSE(font.family().isEmpty()) << name;
    }

    Settings s;
    s.fontSize = 21;
    // The overload without arguments combines the record's own name and size. The untouched
    // default name leads to the fixed family.
    EXPECT_EQ(s.font().family(), fixed.family());
    EXPECT_EQ(s.font().pixelSize(), 21);

    const QStringList families = QFontDatabase::families();
    // The chosen name must contain a capital, as "DejaVu Sans" does. Otherwise lowercasing it
    // would give the same name and the last check could not tell exact matching from
    // case-insensitive matching.
    const auto installed = std::find_if(families.cbegin(), families.cend(), [&](const QString &f) {
        return f != fixed.family() && f != f.toLower();
    });
    // Skipping leaves the test here; the checks above have already run and their failures still
    // count.
    if (installed == families.cend())
        GTEST_SKIP() << "no installed font family besides the fixed one";
    EXPECT_EQ(Settings::font(*installed, 12).family(), *installed);
    // QFont::family() only returns the name that was asked for. QFontInfo reports the font
    // actually matched, which shows that no substitute was used.
    EXPECT_EQ(QFontInfo(Settings::font(*installed, 12)).family(), *installed);
    // Installed names are matched exactly, not case-insensitively.
    EXPECT_EQ(Settings::font(installed->toLower(), 12).family(), fixed.family());
}
