/*
 * Replays random edits on a generated note and checks the incremental updates of task markers,
 * image spans and code fences after each one. A seeded generator supplies both the note and the
 * edits, so a seed fully determines a run. Markers and spans are carried from step to step as
 * their own previous answers, while the fences restart from a rescan because their update may
 * decline to answer. The text must be changed before the updates are called, since they take the
 * new text.
 */
#include "TextRulesPrinting.h"
#include "model/Checkbox.h"
#include "model/InlineImage.h"
#include "model/Markdown.h"

#include <gtest/gtest.h>

using namespace varnel;

// The incremental rules must agree with a full rescan after any edit. A small note of
// every kind of line is edited at random (letters, line breaks, backticks, task and
// image markers, fence lines, surrogate pairs, combining marks, CR LF), and after each
// edit the incremental answers are compared with the rescans.
namespace {

// Repeatable generator using the SplitMix64 step. It avoids the standard distributions, whose
// results may differ between library implementations.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        // The state only ever grows by a constant, and unsigned overflow simply wraps, so any seed
        // works, including 0.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. A bound of zero or less gives 0 instead of dividing by zero.
    qsizetype below(qsizetype bound) { return bound <= 0 ? 0 : qsizetype(next() % quint64(bound)); }
    // The list must not be empty, and the returned reference is valid only as long as the list is.
    template <typename T> const T &pick(const QList<T> &items) { return items[below(items.size())]; }

private:
    quint64 m_state;
};

QString generatedNote(Random &random, int lines)
{
    const QList<QString> kinds{u"Some prose with **bold** and *italic* and `code` here."_qs,
                               u"plain words \U0001F600 and e\u0301 accents"_qs,
                               u"## Heading"_qs,
                               u"- [ ] buy milk"_qs,
                               u"  * [x] done \U0001F600"_qs,
                               u"- [X]"_qs,
                               u"![](attachments/x.png)"_qs,
                               u"  ![alt](attachments/y.png)\t"_qs,
                               u"```"_qs,
                               u"```swift"_qs,
                               u"``````"_qs,
                               u"let x = 1"_qs,
                               u""_qs};
    QString note;
    for (int i = 0; i < lines; ++i) {
        note += random.pick(kinds);
        // About one line in twelve ends in CR LF, so both line endings mix within one note.
        note += random.below(12) == 0 ? u"\r\n"_qs : u"\n"_qs;
    }
    return note;
}

// Never splits a surrogate pair: the editor only edits whole characters.
qsizetype characterBoundary(const QString &text, qsizetype index)
{
    // Moves forward past the low half: with a pair at 3 and 4, index 4 becomes 5. The two bounds
    // tests keep both reads inside the text, so 0 and the text's size come back unchanged.
    if (index > 0 && index < text.size() && text[index].isLowSurrogate() && text[index - 1].isHighSurrogate())
        return index + 1;
    return index;
}

// Location and removed count UTF-16 units in the text as it was before the edit.
struct Edit {
    qsizetype location;
    qsizetype removed;
    QString inserted;
};

Edit randomEdit(Random &random, const QString &text)
{
    static const QList<QString> insertions{
        u"a"_qs,     u"Z"_qs,       u" "_qs,          u"\n"_qs,         u"\r\n"_qs,
        u"`"_qs,     u"```"_qs,     u"*"_qs,          u"**"_qs,         u"#"_qs,
        u"["_qs,     u"]"_qs,       u"x"_qs,          u"- [ ] "_qs,     u"![](attachments/x.png)"_qs,
        u"```\n"_qs, u"\n```\n"_qs, u"\n``````\n"_qs, u"\U0001F600"_qs, u"\u0301"_qs,
        u"\u2028"_qs};
    // The extra 1 lets the location equal the text's size, which appends. Only surrogate pairs are
    // kept whole, so a location between CR and LF is possible.
    const qsizetype location = characterBoundary(text, random.below(text.size() + 1));
    qsizetype removed = 0;
    QString inserted;
    switch (random.below(3)) {
    case 0:
        inserted = random.pick(insertions);
        break;
    case 1:
        // Removes one to eight units, or one more if the end would split a pair. From location 10
        // a draw of 7 ends at 18. At the end of the text the minimum leaves nothing to remove, and
        // the edit changes nothing.
        removed = characterBoundary(text, std::min(text.size(), location + 1 + random.below(8))) - location;
        break;
    default:
        removed = characterBoundary(text, std::min(text.size(), location + 1 + random.below(3))) - location;
        inserted = random.pick(insertions);
        break;
    }
    return {location, removed, inserted};
}

class TextRulesProperty : public ::testing::TestWithParam<quint64> {};

TEST_P(TextRulesProperty, IncrementalAnswersEqualAFullRescan)
{
    Random random(GetParam());
    QString text = generatedNote(random, 80);
    QList<TextRange> fences = Markdown::fencedCodeRanges(text);
    QList<CheckboxMarker> markers = Checkbox::markers(text);
    QList<ImageSpan> spans = InlineImage::spans(text);
    int fenceAnswers = 0;

    for (int step = 0; step < 1000; ++step) {
        const Edit edit = randomEdit(random, text);
        text.replace(edit.location, edit.removed, edit.inserted);
        // The range covers the inserted text in the new note, and delta is the growth. Replacing 3
        // units with "- [ ] " gives a length of 6 and a delta of 3.
        const TextRange edited{edit.location, edit.inserted.size()};
        const qsizetype delta = edit.inserted.size() - edit.removed;
        SCOPED_TRACE(testing::Message()
                     << "step " << step << " at " << edit.location << " removed " << edit.removed
                     << " inserted '" << edit.inserted.toStdString() << "'");

        markers = Checkbox::updated(markers, edited, delta, text);
        // Stops at the first difference, so a wrong list is never fed into the next step.
        ASSERT_EQ(markers, Checkbox::markers(text));
        spans = InlineImage::updated(spans, edited, delta, text);
        ASSERT_EQ(spans, InlineImage::spans(text));

        const QList<TextRange> rescanned = Markdown::fencedCodeRanges(text);
        // An empty result means the shortcut does not apply to this edit, which is allowed; an
        // answer that is given must be exact.
        if (const auto moved =
                Markdown::updatedFences(fences, Checkbox::editScan(edited, text), delta, text)) {
            ++fenceAnswers;
            ASSERT_EQ(*moved, rescanned);
        }
        // Taken from the rescan so that the next step starts from correct fences even when no
        // answer was given.
        fences = rescanned;
    }
    // The shortcut must actually be taken, or the test proves nothing about it.
    EXPECT_GT(fenceAnswers, 100);
}

// Each seed is a test of its own, and the trace names the step at which it failed.
INSTANTIATE_TEST_SUITE_P(Seeds, TextRulesProperty, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 42, 2024, 99991));

} // namespace
