#include "FuzzCheck.h"
#include "model/Search.h"

using namespace varnel;
using varnel::fuzz::piecesText;

namespace {

// Letters with and without accents (precomposed and decomposed), case pairs that fold
// to more or fewer code units, marks alone, every kind of line break, surrogate pairs
// and a lone surrogate.
const QList<QString> &pieces()
{
    static const QList<QString> list{
        u"a"_qs,
        u"A"_qs,
        u"b"_qs,
        u"e"_qs,
        u"E"_qs,
        u"\u00e9"_qs,
        u"\u00c9"_qs,
        u"\u0301"_qs,
        u"\u0308"_qs,
        u"s"_qs,
        u"S"_qs,
        u"\u00df"_qs,
        u"\u1e9e"_qs,
        u"\ufb01"_qs,
        u"f"_qs,
        u"i"_qs,
        u"\u0130"_qs,
        u"\u0131"_qs,
        u"\u03a3"_qs,
        u"\u03c3"_qs,
        u"\u03c2"_qs,
        u"\u212a"_qs,
        u"k"_qs,
        u" "_qs,
        u"\t"_qs,
        u"\n"_qs,
        u"\r"_qs,
        u"\r\n"_qs,
        u"\u0085"_qs,
        u"\u2028"_qs,
        u"\u2029"_qs,
        u"\u00a0"_qs,
        u"\U0001F600"_qs,
        u"\U0001D400"_qs,
        u"\U00010400"_qs,
        QString(QChar(0xd800)),
        u"\u1100\u1161"_qs,
        u"\uac00"_qs,
        u"caf"_qs,
        u"milk"_qs,
    };
    return list;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

// The 1-based number of the line holding `index` and that line's trimmed text, counted
// plainly: CR LF is one break, and an index between the two belongs to the line they end.
std::pair<int, QString> lineAt(const QString &text, qsizetype index)
{
    int number = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        qsizetype end = i + 1;
        if (text[i] == u'\r' && end < text.size() && text[end] == u'\n')
            ++end;
        if (end > index)
            break;
        ++number;
        start = end;
        i = end - 1;
    }
    qsizetype stop = start;
    while (stop < text.size() && !isLineBreak(text[stop]))
        ++stop;
    return {number, text.mid(start, stop - start).trimmed()};
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Plain case-insensitive search, for texts where folding is ASCII lower-casing.
QList<TextRange> asciiHits(const QString &query, const QString &text)
{
    QList<TextRange> hits;
    const QString needle = query.trimmed();
    if (needle.isEmpty())
        return hits;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
        hits.append({at, needle.size()});
    return hits;
}

} // namespace

// Every hit lies inside its text, after the previous one, on the line it names; the text
// it covers is itself found whole by the same query; in ASCII the hits are exactly those
// of a plain case-insensitive search.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString query = piecesText(input, pieces(), 6);
    QStringList texts;
    const int count = input.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i)
        texts << piecesText(input, pieces(), 48);

    const QList<SearchHit> hits = Search::run(query, texts);
    int tab = -1;
    qsizetype previousEnd = 0;
    QList<QList<TextRange>> rangesByTab(texts.size());
    for (const SearchHit &hit : hits) {
        FUZZ_CHECK(hit.tab >= 0 && hit.tab < texts.size());
        FUZZ_CHECK(hit.tab >= tab);
        if (hit.tab != tab) {
            tab = hit.tab;
            previousEnd = 0;
        }
        const QString &text = texts[hit.tab];
        FUZZ_CHECK(hit.range.length > 0);
        FUZZ_CHECK(hit.range.location >= previousEnd);
        FUZZ_CHECK(hit.range.end() <= text.size());
        previousEnd = hit.range.end();
        const auto [number, line] = lineAt(text, hit.range.location);
        FUZZ_CHECK(hit.lineNumber == number);
        FUZZ_CHECK(hit.line == line);
        const QString covered = text.mid(hit.range.location, hit.range.length);
        const QList<SearchHit> again = Search::run(query, {covered});
        FUZZ_CHECK(!again.isEmpty());
        FUZZ_CHECK(again.first().range == (TextRange{0, covered.size()}));
        rangesByTab[hit.tab].append(hit.range);
    }
    if (isAscii(query)) {
        for (int i = 0; i < texts.size(); ++i) {
            if (isAscii(texts[i]))
                FUZZ_CHECK(rangesByTab[i] == asciiHits(query, texts[i]));
        }
    }
    return 0;
}
