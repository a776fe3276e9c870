/*
 * Caches one edge's list of screens, each marked for whether its side there is free of neighbours,
 * and answers geometry questions about points. The cached list comes from build, which compares
 * each frame with the whole set through hasAdjoining. The remaining functions are static and keep
 * no state: callers pass in the list or a frame, and distanceToHotEdge finds the screen through
 * screenAt before it measures.
 */
#include "panel/HotEdgeLayout.h"

#include "platform/Screens.h"

#include <algorithm>
#include <cmath>

namespace varnel {

const QList<HotEdgeScreen> &HotEdgeLayout::screens(Edge edge, const Screens &screens)
{
    // Only the edge is compared, so a changed screen set goes unnoticed until forget() is called.
    // The returned reference points into this cache, and a rebuild or forget() ends its use.
    if (!m_screens || m_edge != edge) {
        QList<QRectF> frames;
        for (const ScreenInfo &screen : screens.screens())
            frames.append(QRectF(screen.frame));
        m_screens = build(edge, frames);
        m_edge = edge;
    }
    return *m_screens;
}

void HotEdgeLayout::forget()
{
    m_screens.reset();
    m_edge.reset();
}

bool HotEdgeLayout::hasAdjoining(Edge edge, const QRectF &frame, const QList<QRectF> &others)
{
    return std::any_of(others.begin(), others.end(), [&](const QRectF &other) {
        // build passes the full list, so this also keeps a frame from counting as its own
        // neighbour.
        if (other == frame)
            return false;
        // The gap is signed, and a slight overlap passes like a slight space: left side 1920
        // against a right side of 1921 gives 1.
        const double gap = edge == Edge::left ? other.right() - frame.left() : other.left() - frame.right();
        if (std::abs(gap) > adjoiningTolerance)
            return false;
        // Strict comparisons rule out corners: heights 0 to 1080 and 1080 to 2160 share nothing.
        return other.bottom() > frame.top() && other.top() < frame.bottom();
    });
}

bool HotEdgeLayout::inHotEdgeSpan(const QString &span, double y, const QRectF &frame)
{
    // A frame 1080 high at y 0 has a band of 135: top is y up to 135, bottom is y from 945.
    const double band = frame.height() * spanFraction;
    const bool top = y <= frame.top() + band;
    const bool bottom = y >= frame.bottom() - band;
    if (span == QLatin1String("top"))
        return top;
    if (span == QLatin1String("bottom"))
        return bottom;
    if (span == QLatin1String("ends"))
        return top || bottom;
    return true;
}

QList<HotEdgeScreen> HotEdgeLayout::build(Edge edge, const QList<QRectF> &frames)
{
    QList<HotEdgeScreen> layout;
    layout.reserve(frames.size());
    for (const QRectF &frame : frames)
        layout.append(HotEdgeScreen{frame, !hasAdjoining(edge, frame, frames)});
    return layout;
}

bool HotEdgeLayout::contains(const QRectF &frame, QPointF point)
{
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

std::optional<HotEdgeScreen> HotEdgeLayout::screenAt(const QList<HotEdgeScreen> &layout, QPointF point)
{
    for (const HotEdgeScreen &screen : layout)
        if (contains(screen.frame, point))
            return screen;
    return std::nullopt;
}

std::optional<double> HotEdgeLayout::distanceToHotEdge(const QList<HotEdgeScreen> &layout, Edge edge,
                                                       QPointF point)
{
    const std::optional<HotEdgeScreen> screen = screenAt(layout, point);
    if (!screen || !screen->facesOpenSpace)
        return std::nullopt;
    return edge == Edge::left ? point.x() - screen->frame.left() : screen->frame.right() - point.x();
}

bool HotEdgeLayout::inStrip(Edge edge, const QRectF &frame, QPointF point, double thickness)
{
    // Only x is compared, so the caller must already know that the point is on this screen.
    return edge == Edge::left ? point.x() <= frame.left() + thickness
                              : point.x() >= frame.right() - thickness;
}

} // namespace varnel
