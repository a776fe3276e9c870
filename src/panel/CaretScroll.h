#pragma once

#include <QRect>
#include <optional>

namespace varnel {

// How far the sheet scrolls to show a place in a note's text (the caret, a search match): as
// little as shows it with a line or two of context above and below, the context shrinking
// in a viewport too short for it. No widgets.
struct CaretScroll {
    // Lines of text kept in view above and below the caret.
    static constexpr int contextLines = 2;

    // Where the top of a viewport `viewport` tall, now at `top`, goes to show `rect` (both in
    // the sheet) with `lines` lines of context; nothing when it stays.
    static std::optional<int> scrolledToShow(const QRect &rect, int lines, int viewport, int top);
};

} // namespace varnel
