#pragma once

#include "model/TextRange.h"

#include <QList>
#include <QRegularExpression>
#include <QStringView>

namespace varnel {

// What the task-line and image-line rules share: a line-anchored pattern, and the
// incremental update of a sorted list of found lines after an edit.
class LinePattern {
public:
    LinePattern() = delete;

    // `pattern` with `^` and `$` at every line start and end, for every line
    // terminator the text system knows (not only LF).
    static QRegularExpression compiled(QStringView pattern);

    // Calls `found(match, offset)` for every match of `pattern` within `range` (whole
    // paragraphs) that stays within one paragraph, in text order; `offset` locates the
    // match's positions in `text`. A match running over a paragraph break (a class that
    // only excludes LF can take a CR or U+2029) is searched again within its first
    // paragraph, so a rescan of some paragraphs finds what a scan of the whole text does.
    template <typename Found>
    static void forEachMatch(const QRegularExpression &pattern, QStringView text, TextRange range,
                             Found found)
    {
        const TextRange within = range.intersected({0, text.size()});
        qsizetype position = within.location;
        while (position < within.end()) {
            qsizetype restart = -1;
            QRegularExpressionMatchIterator it =
                pattern.globalMatch(text.mid(position, within.end() - position));
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                const qsizetype start = position + match.capturedStart();
                if (!crossesParagraph(text, {start, match.capturedLength()})) {
                    found(match, position);
                    continue;
                }
                const qsizetype paragraphEnd = firstParagraphEnd(text, start);
                QRegularExpressionMatchIterator inner =
                    pattern.globalMatch(text.mid(start, paragraphEnd - start));
                while (inner.hasNext())
                    found(inner.next(), start);
                restart = paragraphEnd;
                break;
            }
            if (restart < 0)
                break;
            position = restart;
        }
    }

    static bool crossesParagraph(QStringView text, TextRange range);
    // The end (after its terminator) of the paragraph holding `index`.
    static qsizetype firstParagraphEnd(QStringView text, qsizetype index);

    // Old items before the edited paragraphs stay, those after them move by `delta`,
    // and `rescan` finds those within them afresh. `locationOf` gives an item's
    // position and `shifted` moves it.
    template <typename Item, typename Rescan, typename Location, typename Shift>
    static QList<Item> updated(const QList<Item> &items, TextRange scan, qsizetype delta, Rescan rescan,
                               Location locationOf, Shift shifted)
    {
        const qsizetype oldEnd = scan.end() - delta;
        const QList<Item> fresh = rescan(scan);
        QList<Item> result;
        result.reserve(items.size() + fresh.size());
        for (const Item &item : items) {
            if (locationOf(item) < scan.location)
                result.append(item);
        }
        result.append(fresh);
        for (const Item &item : items) {
            if (locationOf(item) >= oldEnd)
                result.append(shifted(item, delta));
        }
        return result;
    }
};

} // namespace varnel
