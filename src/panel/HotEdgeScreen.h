#pragma once

#include <QRectF>

namespace varnel {

// One screen as the hot edge sees it: its whole frame in global Qt coordinates, and whether
// its docked edge faces open space (touches no other screen), which alone makes it hot.
struct HotEdgeScreen {
    QRectF frame;
    bool facesOpenSpace = false;

    bool operator==(const HotEdgeScreen &) const = default;
};

} // namespace varnel
