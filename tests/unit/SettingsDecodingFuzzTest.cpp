#include "model/Settings.h"

#include <gtest/gtest.h>
#include <random>

using varnel::Settings;

namespace {

// Starting points close to real files, so that mutations reach the per-key reading
// and not only the JSON parser.
QByteArray seedFile(int which)
{
    Settings s;
    s.notesDirectory = "~/Notes";
    s.timestampFormat = " HH:mm ";
    switch (which) {
    case 0:
        return *Settings::defaults().encoded();
    case 1:
        return *s.encoded();
    case 2:
        return R"({"edge":"left","panelSize":50,"defaultNoteRows":10.5,"pinned":1,"hotKey":"shift+a"})";
    default:
        return R"({"opacity":[0.5],"fontName":null,"listStyle":{"a":"airy"},"notesDirectory":"\u00e9\ud83d\ude00"})";
    }
}

const QByteArray values[] = {
    "null",     "true",    "false",      "0",         "-0",       "2.5",      "399.5",    "1e18",
    "1e19",     "-1e300",  "\"\"",       "\" \\t \"", "\"left\"", "\"airy\"", "\"Airy\"", "\"main\"",
    "\"ends\"", "\"f19\"", "\"ctrl+e\"", "[]",        "{}",       "[1,{}]",
};

const QByteArray fragments[] = {
    "null",
    "true",
    "false",
    "0",
    "-0",
    "1e308",
    "1e400",
    "-1e-400",
    "0.5",
    "3",
    "41",
    "1e19",
    "\"\"",
    "\"   \"",
    "\"left\"",
    "\"airy\"",
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    "\"",
    "\\",
    "\\u0000",
    "\\ud800",
    "\xFF",
    "\xC3",
    "\xEF\xBB\xBF",
    "\"edge\":",
    "\"defaultNoteRows\":",
    "\"panelSize\":",
};

QByteArray mutated(QByteArray data, std::mt19937 &random)
{
    auto pick = [&](qsizetype bound) {
        return qsizetype(std::uniform_int_distribution<qsizetype>(0, bound)(random));
    };
    const int edits = 1 + int(pick(2));
    for (int i = 0; i < edits; ++i) {
        const qsizetype at = pick(data.size());
        switch (pick(6)) {
        case 0: // flip a byte
            if (!data.isEmpty())
                data[std::min(at, data.size() - 1)] = char(pick(255));
            break;
        case 1: // cut the rest off
            data.truncate(at);
            break;
        case 2: // drop a stretch
            data.remove(at, pick(16));
            break;
        case 3: // insert a JSON fragment
            data.insert(at, fragments[pick(std::size(fragments) - 1)]);
            break;
        case 4: // repeat a stretch
            data.insert(at, data.mid(pick(data.size()), pick(24)));
            break;
        case 5: { // give a key another value, keeping the JSON well formed
            const qsizetype colon = data.indexOf(':', at);
            if (colon < 0)
                break;
            qsizetype end = colon + 1;
            while (end < data.size() && data[end] != ',' && data[end] != '}' && data[end] != '\n')
                ++end;
            data.replace(colon + 1, end - colon - 1, values[pick(std::size(values) - 1)]);
            break;
        }
        default: // random bytes
            for (qsizetype n = pick(8); n > 0; --n)
                data.insert(at, char(pick(255)));
            break;
        }
    }
    return data;
}

} // namespace

// Whatever bytes config.json holds, reading it ends, and what it yields is a record
// validation leaves alone and that writes and reads back to itself.
TEST(SettingsDecodingFuzz, AnyBytesGiveAStableRecordOrAnError)
{
    std::mt19937 random(20261216);
    int decodedCount = 0;
    for (int round = 0; round < 30000; ++round) {
        QByteArray data;
        if (round % 10 == 0) {
            data.resize(std::uniform_int_distribution<int>(0, 64)(random));
            for (char &byte : data)
                byte = char(random());
        } else {
            data = mutated(seedFile(round % 4), random);
        }

        const auto decoded = Settings::decoded(data);
        if (!decoded.ok()) {
            ASSERT_FALSE(decoded.error().description.isEmpty()) << data.toStdString();
            continue;
        }
        ++decodedCount;
        const Settings settings = decoded.value().validated();
        ASSERT_EQ(settings.validated(), settings) << data.toStdString();
        const auto written = settings.encoded();
        ASSERT_TRUE(written.has_value()) << data.toStdString();
        const auto reread = Settings::decoded(*written);
        ASSERT_TRUE(reread.ok()) << written->toStdString();
        // Text that is not valid UTF-16 (a lone surrogate from a \ud800 escape) is
        // written with a replacement character; after that one write it is stable.
        const bool wellFormed = settings.hotKey.isValidUtf16() && settings.fontName.isValidUtf16() &&
                                settings.timestampFormat.isValidUtf16() &&
                                settings.notesDirectory.value_or("").isValidUtf16() &&
                                settings.hotEdgeSpan.isValidUtf16() && settings.listStyle.isValidUtf16() &&
                                settings.openOnScreen.isValidUtf16();
        if (wellFormed) {
            ASSERT_EQ(reread.value(), settings) << data.toStdString();
        } else {
            ASSERT_EQ(reread.value().encoded(), written) << data.toStdString();
        }
    }
    // The mutations must leave enough files readable to exercise the per-key rules.
    EXPECT_GT(decodedCount, 3000);
}
