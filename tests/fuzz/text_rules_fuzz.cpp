#include "FuzzCheck.h"
#include "model/Checkbox.h"
#include "model/InlineImage.h"
#include "model/Markdown.h"

using namespace varnel;
using varnel::fuzz::piecesText;

namespace {

// Lines of every kind the rules look at, and the characters that make or break them.
const QList<QString> &pieces()
{
    static const QList<QString> list{
        u"a"_qs,
        u"Z"_qs,
        u" "_qs,
        u"\t"_qs,
        u"\n"_qs,
        u"\r\n"_qs,
        u"\r"_qs,
        u"\u2028"_qs,
        u"\u2029"_qs,
        u"\u0085"_qs,
        u"`"_qs,
        u"```"_qs,
        u"``````"_qs,
        u"```swift"_qs,
        u"*"_qs,
        u"**"_qs,
        u"#"_qs,
        u"## Heading"_qs,
        u"["_qs,
        u"]"_qs,
        u"("_qs,
        u")"_qs,
        u"!"_qs,
        u"x"_qs,
        u"X"_qs,
        u"-"_qs,
        u"- [ ] "_qs,
        u"- [x]"_qs,
        u"  * [X] done"_qs,
        u"![](attachments/x.png)"_qs,
        u"![alt](a b.png)"_qs,
        u"\U0001F600"_qs,
        u"e\u0301"_qs,
        u"\u0301"_qs,
        u"\n```\n"_qs,
    };
    return list;
}

// The editor only edits whole characters: never between the halves of a surrogate pair.
qsizetype characterBoundary(const QString &text, qsizetype index)
{
    if (index > 0 && index < text.size() && text[index].isLowSurrogate() && text[index - 1].isHighSurrogate())
        return index + 1;
    return index;
}

} // namespace

// A note is edited step by step; after every edit the task lines, image lines and fenced
// blocks kept up to date incrementally equal a full rescan of the new text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QString text = piecesText(input, pieces(), 64);
    QList<CheckboxMarker> markers = Checkbox::markers(text);
    QList<ImageSpan> spans = InlineImage::spans(text);
    QList<TextRange> fences = Markdown::fencedCodeRanges(text);

    for (int step = 0; step < 16 && input.remaining_bytes() > 0; ++step) {
        const qsizetype location =
            characterBoundary(text, input.ConsumeIntegralInRange<qsizetype>(0, text.size()));
        const qsizetype removeUpTo = location + input.ConsumeIntegralInRange<qsizetype>(
                                                    0, std::min<qsizetype>(12, text.size() - location));
        const qsizetype removed = characterBoundary(text, removeUpTo) - location;
        const QString inserted = piecesText(input, pieces(), 3);
        if (removed == 0 && inserted.isEmpty())
            continue;
        text.replace(location, removed, inserted);
        const TextRange edited{location, inserted.size()};
        const qsizetype delta = inserted.size() - removed;

        markers = Checkbox::updated(markers, edited, delta, text);
        FUZZ_CHECK(markers == Checkbox::markers(text));
        spans = InlineImage::updated(spans, edited, delta, text);
        FUZZ_CHECK(spans == InlineImage::spans(text));

        const QList<TextRange> rescanned = Markdown::fencedCodeRanges(text);
        const TextRange scan = Checkbox::editScan(edited, text);
        FUZZ_CHECK(scan.location >= 0 && scan.end() <= text.size());
        FUZZ_CHECK(scan.location <= edited.location && edited.end() <= scan.end());
        if (const auto moved = Markdown::updatedFences(fences, scan, delta, text))
            FUZZ_CHECK(*moved == rescanned);
        fences = rescanned;
    }
    return 0;
}
