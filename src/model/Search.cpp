#include "model/Search.h"

#include <QStringView>
#include <array>
#include <bitset>
#include <memory>
#include <mutex>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel {

namespace {

// Comparison form of one code point: its canonical decomposition, fully case folded,
// decomposed again (folding can produce precomposed letters) and stripped of
// non-spacing marks. An empty form means the code point only decorates its neighbour.
constexpr int maxFoldLength = 16;

// Writes the form to `out`, which needs room for maxFoldLength units, and returns its length. É
// becomes E plus U+0301, then e plus U+0301, then "e"; ß folds to "ss"; U+0301 alone gives 0.
int foldCodePoint(UChar32 c, char16_t *out)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status)) {
        int length = 0;
        U16_APPEND_UNSAFE(out, length, c);
        return length;
    }
    char16_t decomposed[maxFoldLength];
    int32_t decomposedLength = unorm2_getDecomposition(nfd, c, decomposed, maxFoldLength, &status);
    // A negative length is no error: it says that the code point has no decomposition and stands
    // for itself.
    if (U_FAILURE(status) || decomposedLength < 0) {
        status = U_ZERO_ERROR;
        decomposedLength = 0;
        U16_APPEND_UNSAFE(decomposed, decomposedLength, c);
    }
    char16_t folded[maxFoldLength];
    const int32_t foldedLength =
        u_strFoldCase(folded, maxFoldLength, decomposed, decomposedLength, U_FOLD_CASE_DEFAULT, &status);
    char16_t normal[maxFoldLength];
    const int32_t normalLength =
        U_SUCCESS(status) ? unorm2_normalize(nfd, folded, foldedLength, normal, maxFoldLength, &status) : 0;
    // When folding or normalising fails, the form falls back to the decomposition with its case
    // unchanged.
    const char16_t *source = decomposed;
    int32_t sourceLength = decomposedLength;
    if (U_SUCCESS(status)) {
        source = normal;
        sourceLength = normalLength;
    }
    int length = 0;
    for (int32_t i = 0; i < sourceLength;) {
        UChar32 part;
        U16_NEXT(source, i, sourceLength, part);
        if (u_charType(part) != U_NON_SPACING_MARK)
            U16_APPEND_UNSAFE(out, length, part);
    }
    return length;
}

// Forms of the Basic Multilingual Plane, computed a block of 256 at a time on first
// use. Forms longer than the inline room (none in ICU 72's data) are computed each time.
struct FoldEntry {
    // Cannot be mistaken for a stored length, which is at most 3. Zero is not free for this
    // purpose, since it is the length of a mark's form.
    static constexpr quint8 computeEachTime = 0xff;
    quint8 length = 0;
    std::array<char16_t, 3> units{};
};

// Each block has its own once_flag, so threads that need different blocks do not wait for each
// other. A built block is never replaced, so references to its entries stay valid as long as the
// table.
class FoldTable {
public:
    const FoldEntry &entry(char16_t unit)
    {
        // The high byte picks the block and the low byte the entry: É (0x00C9) is entry 0xC9 of
        // block 0.
        const int block = unit >> 8;
        std::call_once(m_built[block], [this, block] { build(block); });
        return (*m_blocks[block])[unit & 0xff];
    }

private:
    using Block = std::array<FoldEntry, 256>;

    void build(int block)
    {
        auto entries = std::make_unique<Block>();
        for (int low = 0; low < 256; ++low) {
            const char16_t unit = char16_t(block << 8 | low);
            FoldEntry &entry = (*entries)[low];
            // Half a surrogate pair is no character to fold. It stands for itself, so an unpaired
            // one in a text matches only the same unit in a query.
            if (U16_IS_SURROGATE(unit)) {
                entry.length = 1;
                entry.units[0] = unit;
                continue;
            }
            char16_t form[maxFoldLength];
            const int length = foldCodePoint(unit, form);
            if (length > int(entry.units.size())) {
                entry.length = FoldEntry::computeEachTime;
                continue;
            }
            entry.length = quint8(length);
            std::copy(form, form + length, entry.units.begin());
        }
        // Stored only once complete. Should building throw, call_once leaves the flag unset and
        // the next caller tries again.
        m_blocks[block] = std::move(entries);
    }

    std::array<std::unique_ptr<Block>, 256> m_blocks;
    std::array<std::once_flag, 256> m_built;
};

FoldTable &foldTable()
{
    static FoldTable table;
    return table;
}

constexpr char16_t asciiLower(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

// The comparison form of the code point starting at a position of a text.
struct Fold {
    // Points either into `storage` or into the shared table. The next at() may overwrite the form,
    // and a copied Fold would still point into the storage of the original.
    const char16_t *units = nullptr;
    int length = 0; // code units of the form
    int size = 1;   // code units of the original code point
    char16_t storage[maxFoldLength];

    // `position` must be below `count`. ASCII is answered without touching the table, and pairs
    // are folded on each call because the table covers single units only.
    void at(const char16_t *text, qsizetype count, qsizetype position)
    {
        const char16_t c = text[position];
        size = 1;
        if (c < 0x80) {
            storage[0] = asciiLower(c);
            units = storage;
            length = 1;
            return;
        }
        // A lead surrogate without its trail, such as one at the very end of the text, falls
        // through to the table and counts as one unit.
        if (U16_IS_LEAD(c) && position + 1 < count && U16_IS_TRAIL(text[position + 1])) {
            size = 2;
            length = foldCodePoint(U16_GET_SUPPLEMENTARY(c, text[position + 1]), storage);
            units = storage;
            return;
        }
        const FoldEntry &entry = foldTable().entry(c);
        if (entry.length == FoldEntry::computeEachTime) {
            length = foldCodePoint(c, storage);
            units = storage;
            return;
        }
        units = entry.units.data();
        length = entry.length;
    }

    // The same over UTF-8 bytes; `size` counts bytes. A byte that begins no well-formed
    // sequence stands alone for U+FFFD, as decoding would make it.
    void atUtf8(const uchar *bytes, qsizetype count, qsizetype position)
    {
        const uchar lead = bytes[position];
        if (lead < 0x80) {
            storage[0] = asciiLower(lead);
            units = storage;
            length = 1;
            size = 1;
            return;
        }
        UChar32 c = 0;
        qsizetype i = position;
        U8_NEXT(bytes, i, count, c);
        size = int(i - position);
        if (c < 0)
            c = 0xfffd;
        if (c > 0xffff) {
            length = foldCodePoint(c, storage);
            units = storage;
            return;
        }
        const FoldEntry &entry = foldTable().entry(char16_t(c));
        if (entry.length == FoldEntry::computeEachTime) {
            length = foldCodePoint(c, storage);
            units = storage;
            return;
        }
        units = entry.units.data();
        length = entry.length;
    }
};

struct Utf16Units {
    const char16_t *data;
    qsizetype count;
    void fold(Fold &f, qsizetype position) const { f.at(data, count, position); }
};

struct Utf8Bytes {
    const uchar *data;
    qsizetype count;
    void fold(Fold &f, qsizetype position) const { f.atUtf8(data, count, position); }
};

// The end of the occurrence of the folded query that begins at `start`, or -1. An
// occurrence covers whole code points, and the marks that follow its last one.
template <typename Text> qsizetype matchEnd(const Text &text, qsizetype start, const std::u16string &query)
{
    const qsizetype count = text.count;
    const qsizetype queryLength = qsizetype(query.size());
    qsizetype matched = 0;
    qsizetype position = start;
    Fold fold;
    while (matched < queryLength) {
        if (position >= count)
            return -1;
        text.fold(fold, position);
        if (fold.length > queryLength - matched)
            return -1;
        for (int i = 0; i < fold.length; ++i) {
            if (fold.units[i] != query[size_t(matched + i)])
                return -1;
        }
        matched += fold.length;
        position += fold.size;
    }
    while (position < count) {
        text.fold(fold, position);
        if (fold.length != 0)
            break;
        position += fold.size;
    }
    return position;
}

// The vector comparisons in nextLineBreak test for the same five units; a change to one set must
// be made to the other, or line numbers would depend on the processor.
bool isLineBreak(char16_t c)
{
    return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The first line break in [from, to), or `to`.
qsizetype nextLineBreak(const char16_t *units, qsizetype from, qsizetype to)
{
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16('\n');
    const __m128i carriageReturn = _mm_set1_epi16('\r');
    const __m128i nextLine = _mm_set1_epi16(0x85);
    const __m128i lineSeparator = _mm_set1_epi16(0x2028);
    const __m128i paragraphSeparator = _mm_set1_epi16(0x2029);
    // A block is loaded only when all eight units lie before `to`; the plain loop below handles
    // the rest.
    while (from + 8 <= to) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + from));
        const __m128i breaks = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(chunk, lineFeed), _mm_cmpeq_epi16(chunk, carriageReturn)),
            _mm_or_si128(_mm_cmpeq_epi16(chunk, nextLine),
                         _mm_or_si128(_mm_cmpeq_epi16(chunk, lineSeparator),
                                      _mm_cmpeq_epi16(chunk, paragraphSeparator))));
        // The mask has two bits per unit: a break in unit 3 sets bits 6 and 7, and 6 / 2 gives 3
        // again. Zero is excluded first because __builtin_ctz is undefined for it.
        const unsigned mask = unsigned(_mm_movemask_epi8(breaks));
        if (mask != 0)
            return from + qsizetype(__builtin_ctz(mask) / 2);
        from += 8;
    }
#endif
    while (from < to && !isLineBreak(units[from]))
        ++from;
    return from;
}

// Follows the hits of one text forward, counting lines as it goes, so that the line
// number and text of every hit cost only the distance from the previous hit.
class LineTracker {
public:
    // Keeps a reference and a raw pointer, so the text must outlive the tracker and stay unchanged
    // meanwhile.
    explicit LineTracker(const QString &text)
        : m_text(text), m_units(reinterpret_cast<const char16_t *>(text.utf16()))
    {}

    void advance(qsizetype position)
    {
        const qsizetype count = m_text.size();
        for (qsizetype i = nextLineBreak(m_units, m_scanned, position); i < position;
             i = nextLineBreak(m_units, i, position)) {
            qsizetype lineEnd = i + 1;
            if (m_units[i] == '\r' && lineEnd < count && m_units[lineEnd] == '\n')
                ++lineEnd;
            // The position lies between a CR and its LF. The pair is left uncounted; the next scan
            // starts at the LF and counts it once.
            if (lineEnd > position)
                break;
            ++m_lineNumber;
            m_lineStart = lineEnd;
            i = lineEnd;
        }
        m_scanned = std::max(m_scanned, position);
        // True for the first hit, as m_lineEnd starts at -1, and whenever the start has moved past
        // the old end. Further hits on the same line reuse its text, which is trimmed, so
        // positions in the whole text do not index it.
        if (m_lineStart >= m_lineEnd) {
            m_lineEnd = nextLineBreak(m_units, m_lineStart, count);
            m_line = QStringView(m_text).sliced(m_lineStart, m_lineEnd - m_lineStart).trimmed().toString();
        }
    }

    int lineNumber() const { return m_lineNumber; }
    const QString &line() const { return m_line; }

private:
    const QString &m_text;
    const char16_t *m_units;
    qsizetype m_scanned = 0;
    qsizetype m_lineStart = 0;
    qsizetype m_lineEnd = -1;
    int m_lineNumber = 1;
    QString m_line;
};

constexpr char16_t asciiUpper(char16_t c)
{
    return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
}

// Which ASCII characters fold to the query's first unit, and the plain skip over those that
// do not, for the tail a vector cannot cover.
class AsciiStarts {
public:
    explicit AsciiStarts(char16_t first)
    {
        for (char16_t c = 0; c < 128; ++c)
            m_starts[c] = asciiLower(c) == first;
    }
    bool asciiStarts(char16_t c) const { return m_starts[c]; }

protected:
    template <typename Unit> qsizetype skip(const Unit *data, qsizetype position, qsizetype count) const
    {
        while (position < count && data[position] < 0x80 && !m_starts[data[position]])
            ++position;
        return position;
    }

private:
    std::array<bool, 128> m_starts{};
};

// Skips, eight code units at a time where the processor allows, every ASCII
// character that cannot begin an occurrence: one that does not fold to the query's
// first unit, or that is followed by an ASCII character not folding to its second.
// Anything beyond ASCII stops the skip and is folded by the caller.
class StartFinder : public AsciiStarts {
public:
    explicit StartFinder(const std::u16string &query) : AsciiStarts(query.front())
    {
        const char16_t first = query.front();
#if defined(__SSE2__)
        m_first = _mm_set1_epi16(short(first));
        m_firstUpper = _mm_set1_epi16(short(asciiUpper(first)));
        m_hasSecond = query.size() > 1;
        if (m_hasSecond) {
            m_second = _mm_set1_epi16(short(query[1]));
            m_secondUpper = _mm_set1_epi16(short(asciiUpper(query[1])));
        }
#endif
    }

    qsizetype next(const char16_t *units, qsizetype position, qsizetype count) const
    {
#if defined(__SSE2__)
        const __m128i nonAscii = _mm_set1_epi16(short(0xff80));
        const __m128i zero = _mm_setzero_si128();
        const qsizetype lookahead = m_hasSecond ? 1 : 0;
        while (position + 8 + lookahead <= count) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + position));
            __m128i starts =
                _mm_or_si128(_mm_cmpeq_epi16(chunk, m_first), _mm_cmpeq_epi16(chunk, m_firstUpper));
            __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(chunk, nonAscii), zero);
            if (m_hasSecond) {
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + position + 1));
                starts = _mm_and_si128(starts, _mm_or_si128(_mm_cmpeq_epi16(next, m_second),
                                                            _mm_cmpeq_epi16(next, m_secondUpper)));
                ascii = _mm_and_si128(ascii, _mm_cmpeq_epi16(_mm_and_si128(next, nonAscii), zero));
            }
            const unsigned mask =
                unsigned(_mm_movemask_epi8(starts)) | (~unsigned(_mm_movemask_epi8(ascii)) & 0xffffu);
            if (mask != 0)
                return position + qsizetype(__builtin_ctz(mask) / 2);
            position += 8;
        }
#endif
        return skip(units, position, count);
    }

    // Letters beyond ASCII are folded by the caller, one by one.
    qsizetype skippedLetter(const char16_t *, qsizetype, qsizetype) const
    {
        return 0;
    }

private:
#if defined(__SSE2__)
    __m128i m_first;
    __m128i m_firstUpper;
    __m128i m_second = _mm_setzero_si128();
    __m128i m_secondUpper = _mm_setzero_si128();
    bool m_hasSecond = false;
#endif
};

// Skips, sixteen bytes at a time where the processor allows, every ASCII byte that cannot
// begin an occurrence: one that does not fold to the query's first unit, or that is followed
// by an ASCII byte not folding to its second. Anything beyond ASCII stops the skip; a
// two-byte letter is then judged by a table of the letters that fold to the first unit.
class ByteStartFinder : public AsciiStarts {
public:
    explicit ByteStartFinder(const std::u16string &query) : AsciiStarts(query.front())
    {
        const char16_t first = query.front();
        for (char16_t c = 0x80; c < 0x800; ++c) {
            Fold fold;
            fold.at(&c, 1, 0);
            m_twoByteStarts[c] = fold.length > 0 && fold.units[0] == first;
        }
        m_firstIsAscii = first < 0x80;
#if defined(__SSE2__)
        m_first = _mm_set1_epi8(char(m_firstIsAscii ? first : 0));
        m_firstUpper = _mm_set1_epi8(char(m_firstIsAscii ? asciiUpper(first) : 0));
        m_hasSecond = m_firstIsAscii && query.size() > 1 && query[1] < 0x80;
        if (m_hasSecond) {
            m_second = _mm_set1_epi8(char(query[1]));
            m_secondUpper = _mm_set1_epi8(char(asciiUpper(query[1])));
        }
#endif
    }

    qsizetype next(const uchar *bytes, qsizetype position, qsizetype count) const
    {
#if defined(__SSE2__)
        const qsizetype lookahead = m_hasSecond ? 1 : 0;
        while (position + 16 + lookahead <= count) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + position));
            __m128i starts = _mm_setzero_si128();
            if (m_firstIsAscii)
                starts = _mm_or_si128(_mm_cmpeq_epi8(chunk, m_first), _mm_cmpeq_epi8(chunk, m_firstUpper));
            if (m_hasSecond) {
                // A byte beyond ASCII after the first may be a letter folding to the second.
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + position + 1));
                const __m128i second = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(next, m_second), _mm_cmpeq_epi8(next, m_secondUpper)),
                    _mm_cmplt_epi8(next, _mm_setzero_si128()));
                starts = _mm_and_si128(starts, second);
            }
            const unsigned mask = unsigned(_mm_movemask_epi8(starts)) | unsigned(_mm_movemask_epi8(chunk));
            if (mask != 0)
                return position + qsizetype(__builtin_ctz(mask));
            position += 16;
        }
#endif
        return skip(bytes, position, count);
    }

    // The size of a well-formed two-byte letter at `position` that cannot begin an
    // occurrence; 0 for anything else.
    qsizetype skippedLetter(const uchar *bytes, qsizetype position, qsizetype count) const
    {
        const uchar lead = bytes[position];
        if ((lead & 0xe0) != 0xc0 || lead < 0xc2 || position + 1 >= count ||
            (bytes[position + 1] & 0xc0) != 0x80)
            return 0;
        return m_twoByteStarts[size_t((lead & 0x1f) << 6 | (bytes[position + 1] & 0x3f))] ? 0 : 2;
    }

private:
    std::bitset<0x800> m_twoByteStarts;
    bool m_firstIsAscii = true;
#if defined(__SSE2__)
    __m128i m_first;
    __m128i m_firstUpper;
    __m128i m_second = _mm_setzero_si128();
    __m128i m_secondUpper = _mm_setzero_si128();
    bool m_hasSecond = false;
#endif
};

// Calls `found(start, end)` for every non-overlapping occurrence, in order, in UTF-16
// units or UTF-8 bytes, with the start finder made for that form.
template <typename Text, typename Starts, typename Found>
void forEachMatch(const Text &text, const std::u16string &query, const Starts &starts, Found &&found)
{
    const char16_t first = query.front();
    Fold fold;
    qsizetype position = 0;
    while ((position = starts.next(text.data, position, text.count)) < text.count) {
        const auto c = text.data[position];
        qsizetype size = 1;
        if (c < 0x80) {
            if (!starts.asciiStarts(c)) {
                ++position;
                continue;
            }
        } else if (const qsizetype letter = starts.skippedLetter(text.data, position, text.count)) {
            position += letter;
            continue;
        } else {
            text.fold(fold, position);
            size = fold.size;
            if (fold.length == 0 || fold.units[0] != first) {
                position += size;
                continue;
            }
        }
        const qsizetype end = matchEnd(text, position, query);
        if (end < 0) {
            position += size;
            continue;
        }
        found(position, end);
        position = end;
    }
}

void searchText(int tab, const QString &text, const std::u16string &query, const StartFinder &starts,
                QList<SearchHit> &hits)
{
    LineTracker lines(text);
    forEachMatch(
        Utf16Units{reinterpret_cast<const char16_t *>(text.utf16()), text.size()}, query, starts,
        [&](qsizetype start, qsizetype end) {
            lines.advance(start);
            hits.append(SearchHit{tab, TextRange{start, end - start}, lines.lineNumber(), lines.line()});
        });
}

std::u16string foldedQuery(QStringView query)
{
    std::u16string folded;
    const char16_t *units = reinterpret_cast<const char16_t *>(query.utf16());
    Fold fold;
    for (qsizetype position = 0; position < query.size(); position += fold.size) {
        fold.at(units, query.size(), position);
        // Marks add nothing, so "é" and "e" become the same query.
        folded.append(fold.units, size_t(fold.length));
    }
    return folded;
}

} // namespace

QList<SearchHit> Search::run(const QString &query, const QStringList &texts)
{
    QList<SearchHit> hits;
    // A query of marks alone folds to nothing; there is nothing it could find.
    const std::u16string folded = foldedQuery(QStringView(query).trimmed());
    if (folded.empty())
        return hits;
    // Built once, as it depends on the query alone, and only after the test for an empty query,
    // whose first unit it would read.
    const StartFinder starts(folded);
    for (int tab = 0; tab < texts.size(); ++tab)
        searchText(tab, texts[tab], folded, starts, hits);
    return hits;
}

struct Search::Pattern::Compiled {
    std::u16string folded;
    StartFinder starts;
    ByteStartFinder byteStarts;

    explicit Compiled(std::u16string query) : folded(std::move(query)), starts(folded), byteStarts(folded) {}
};

Search::Pattern::Pattern(const QString &query)
{
    std::u16string folded = foldedQuery(QStringView(query).trimmed());
    if (!folded.empty())
        m_compiled = std::make_shared<const Compiled>(std::move(folded));
}

qsizetype Search::Pattern::count(QStringView text) const
{
    qsizetype found = 0;
    if (m_compiled)
        forEachMatch(Utf16Units{reinterpret_cast<const char16_t *>(text.utf16()), text.size()},
                     m_compiled->folded, m_compiled->starts, [&](qsizetype, qsizetype) { ++found; });
    return found;
}

qsizetype Search::Pattern::countUtf8(QByteArrayView utf8) const
{
    // Where they stand: the text is not decoded first.
    qsizetype found = 0;
    if (m_compiled)
        forEachMatch(Utf8Bytes{reinterpret_cast<const uchar *>(utf8.data()), utf8.size()}, m_compiled->folded,
                     m_compiled->byteStarts, [&](qsizetype, qsizetype) { ++found; });
    return found;
}

QList<TextRange> Search::Pattern::ranges(QStringView text) const
{
    QList<TextRange> found;
    if (!m_compiled)
        return found;
    forEachMatch(Utf16Units{reinterpret_cast<const char16_t *>(text.utf16()), text.size()},
                 m_compiled->folded, m_compiled->starts, [&](qsizetype start, qsizetype end) {
                     found.append(TextRange{start, end - start});
                 });
    return found;
}

} // namespace varnel
