#pragma once

#include "model/Edge.h"
#include "panel/HotEdgeScreen.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

namespace varnel {

class Screens;

// Which screen edges open the panel, and where a point is relative to them. The layout is
// worked out once per screen configuration and edge: forget() drops it when the screens
// change, and asking for another edge builds it again.
//
// Geometry is in global Qt coordinates (y down). Frames are QRectF, so right() and bottom()
// are the far sides (x + width, y + height); a point belongs to a frame when it lies on its
// left or top side or inside, never on its right or bottom side, so that screens side by
// side never both claim a point.
class HotEdgeLayout {
public:
    // The upper and lower eighths of a screen's height are the "top" and "bottom" zones.
    static constexpr double spanFraction = 0.125;
    // Screen sides this close count as touching.
    static constexpr double adjoiningTolerance = 2;

    // The entries for `edge`, one per screen in the order the screens come, from the cache
    // when it was built for the same edge.
    const QList<HotEdgeScreen> &screens(Edge edge, const Screens &screens);
    void forget();
    bool isCached() const { return m_screens.has_value(); }

    // Whether another frame touches `frame` at its `edge`: the facing sides at most two
    // points apart and the frames sharing some height (meeting at a corner is not enough).
    // A frame equal to `frame` (a mirrored display) does not count.
    static bool hasAdjoining(Edge edge, const QRectF &frame, const QList<QRectF> &others);
    // Whether y lies in the part of the frame's height that `span` makes hot: "top",
    // "bottom", "ends" (both), anything else the whole height. Exact and case-sensitive.
    static bool inHotEdgeSpan(const QString &span, double y, const QRectF &frame);
    static QList<HotEdgeScreen> build(Edge edge, const QList<QRectF> &frames);

    static bool contains(const QRectF &frame, QPointF point);
    // The first entry whose frame contains the point.
    static std::optional<HotEdgeScreen> screenAt(const QList<HotEdgeScreen> &layout, QPointF point);
    // How far the point is from the docked edge of the screen it is on; nothing when it is
    // on no screen or on one whose docked edge touches another screen.
    static std::optional<double> distanceToHotEdge(const QList<HotEdgeScreen> &layout, Edge edge,
                                                   QPointF point);
    // Whether the point lies in the strip `thickness` deep along the docked side; both
    // bounds inclusive.
    static bool inStrip(Edge edge, const QRectF &frame, QPointF point, double thickness);

private:
    std::optional<QList<HotEdgeScreen>> m_screens;
    std::optional<Edge> m_edge;
};

} // namespace varnel
