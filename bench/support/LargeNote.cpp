/*
 * Generates a Markdown note of at least a requested UTF-8 size from a fixed seed, and finds places
 * in it to type at. The text is built section by section from sentences, task lines, images and
 * code blocks, all drawing on one Random, so an added or dropped draw changes everything after it.
 * The position functions find their places by parsing the text they are given, and rely on the
 * shapes and counts that the generator puts there.
 */
#include "support/LargeNote.h"

#include "model/Checkbox.h"
#include "model/Markdown.h"
#include "model/TextLines.h"

#include <QStringList>
#include <algorithm>

namespace varnel::bench {

namespace {

// splitmix64: fixed output for a fixed seed on every platform and library.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        // The state advances first and is then mixed in a copy; unsigned arithmetic wraps, so
        // overflow is well defined.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The bound must be above zero, so pick() needs a list that is not empty.
    int below(int bound) { return int(next() % quint64(bound)); }
    const QString &pick(const QStringList &items) { return items[below(int(items.size()))]; }

private:
    quint64 m_state;
};

// "the" is listed twice and so is drawn twice as often. The accented words and the emoji make the
// UTF-8 size differ from the QString length: "café" is 4 code units but 5 bytes.
const QStringList &words()
{
    static const QStringList list{u"the"_qs,        u"note"_qs,       u"meeting"_qs,
                                  u"draft"_qs,      u"review"_qs,     u"and"_qs,
                                  u"with"_qs,       u"plan"_qs,       u"release"_qs,
                                  u"a"_qs,          u"of"_qs,         u"to"_qs,
                                  u"in"_qs,         u"server"_qs,     u"caf\u00e9"_qs,
                                  u"na\u00efve"_qs, u"budget"_qs,     u"quarter"_qs,
                                  u"notes"_qs,      u"call"_qs,       u"follow"_qs,
                                  u"up"_qs,         u"ideas"_qs,      u"for"_qs,
                                  u"design"_qs,     u"team"_qs,       u"today"_qs,
                                  u"later"_qs,      u"check"_qs,      u"the"_qs,
                                  u"build"_qs,      u"fix"_qs,        u"crash"_qs,
                                  u"on"_qs,         u"startup"_qs,    u"write"_qs,
                                  u"tests"_qs,      u"\U0001F600"_qs, u"r\u00e9sum\u00e9"_qs,
                                  u"is"_qs,         u"it"_qs,         u"we"_qs};
    return list;
}

QString sentence(Random &random)
{
    QString out;
    // Gives 6 to 17 words, as below(12) returns 0 to 11.
    const int length = 6 + random.below(12);
    for (int i = 0; i < length; ++i) {
        if (i > 0)
            out += u' ';
        const QString &word = random.pick(words());
        switch (random.below(24)) {
        case 0:
            out += u"**"_qs + word + u"**"_qs;
            break;
        case 1:
            out += QChar(u'*') + word + QChar(u'*');
            break;
        case 2:
            out += QChar(u'`') + word + QChar(u'`');
            break;
        default:
            out += word;
        }
    }
    // Has no effect when the sentence opens with a marker or the emoji; paragraphPosition() passes
    // over lines that start that way.
    out[0] = out[0].toUpper();
    return out + u'.';
}

QString paragraph(Random &random)
{
    QString out;
    const int sentences = 2 + random.below(5);
    for (int i = 0; i < sentences; ++i) {
        if (i > 0)
            out += u' ';
        out += sentence(random);
    }
    // All the sentences share one line, so a paragraph is a single long line.
    return out + u'\n';
}

QString codeBlock(Random &random)
{
    static const QStringList languages{u"swift"_qs, u"python"_qs, u""_qs, u"json"_qs, u"sh"_qs};
    QString out = u"```"_qs + random.pick(languages) + u'\n';
    const int lines = 3 + random.below(8);
    // The asterisks look like bold and italic runs but stand inside a fence.
    for (int i = 0; i < lines; ++i)
        out += u"    let value"_qs + QString::number(i) + u" = compute(**"_qs + random.pick(words()) +
               u"**) // *x*\n"_qs;
    return out + u"```\n"_qs;
}

QString taskLine(Random &random)
{
    static const QStringList boxes{u"- [ ] "_qs, u"- [x] "_qs, u"* [ ] "_qs, u"  - [X] "_qs};
    return random.pick(boxes) + sentence(random) + u'\n';
}

} // namespace

QString LargeNote::text(qsizetype bytes)
{
    Random random(20261216);
    constexpr int sections = fencedBlocks;
    // Rounds down: 1,000 bytes over 3 sections would give 333 each, and the loop after the
    // sections makes up the missing byte if they have not already overshot.
    const qsizetype perSection = bytes / sections;
    QString note;
    note.reserve(bytes + bytes / 8);
    qsizetype utf8 = 0;
    for (int section = 0; section < sections; ++section) {
        QString part = u"## Section "_qs + QString::number(section + 1) + u"\n\n"_qs;
        part += paragraph(random) + u'\n';
        for (int task = 0; task < taskLines / sections; ++task)
            part += taskLine(random);
        part += u'\n';
        // Spreads the images evenly: 40 sections and 10 images would put one in every fourth
        // section. imageLines must not exceed the section count, or the divisor becomes zero.
        if (section % (sections / imageLines) == 0)
            part += u"![](attachments/image-"_qs + QString::number(section) + u".png)\n\n"_qs;
        part += codeBlock(random) + u'\n';
        // Pads with whole paragraphs, so a section may end up longer than its share but not
        // shorter.
        while (part.toUtf8().size() < perSection)
            part += paragraph(random) + u'\n';
        utf8 += part.toUtf8().size();
        note += part;
    }
    while (utf8 < bytes) {
        const QString more = paragraph(random);
        utf8 += more.toUtf8().size();
        note += more;
    }
    return note;
}

qsizetype LargeNote::paragraphPosition(const QString &text)
{
    const auto fences = Markdown::fencedCodeRanges(text);
    auto insideFence = [&](qsizetype location) {
        return std::any_of(fences.begin(), fences.end(),
                           [location](TextRange fence) { return fence.contains(location); });
    };
    qsizetype line = TextLines::lineRange(text, {text.size() / 2, 0}).end();
    // There is no stop at the end of the text, so a matching line must exist after the midpoint.
    // The capital letter rules out headings, tasks, images and code lines, which start with other
    // characters.
    for (;;) {
        const TextRange range = TextLines::lineRange(text, {line, 0});
        if (range.length > 80 && text[line].isUpper() && !insideFence(line))
            return line + range.length / 2;
        line = range.end();
    }
}

qsizetype LargeNote::fencePosition(const QString &text)
{
    const TextRange block = Markdown::fencedCodeRanges(text).at(fencedBlocks / 2);
    // Steps over the opening fence line, then 10 characters into the first code line, which lands
    // inside the word "value".
    return TextLines::lineRange(text, {block.location, 0}).end() + 10;
}

qsizetype LargeNote::taskEndPosition(const QString &text)
{
    // The text must hold more than taskLines / 2 markers, since at() does not accept an index out
    // of range.
    return Checkbox::markers(text).at(taskLines / 2).rest.end();
}

} // namespace varnel::bench
