#include "panel/CaretScroll.h"

#include <algorithm>

namespace varnel {

std::optional<int> CaretScroll::scrolledToShow(const QRect &rect, int lines, int viewport, int top)
{
    const int margin = std::clamp(lines * rect.height(), 0, std::max(0, (viewport - rect.height()) / 2));
    int wanted = top;
    if (rect.top() - margin < top)
        wanted = rect.top() - margin;
    else if (rect.bottom() + 1 + margin > top + viewport)
        wanted = rect.bottom() + 1 + margin - viewport;
    if (wanted == top)
        return std::nullopt;
    return std::max(wanted, 0);
}

} // namespace varnel
