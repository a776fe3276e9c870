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
