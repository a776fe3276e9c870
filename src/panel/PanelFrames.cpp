/*
 * Works out where the panel rests, where it waits out of sight and which screen a window is on,
 * from the arguments alone and with no stored state. The hidden frame is derived from the shown
 * one, so both share size and y and a slide is purely horizontal.
 */
#include "panel/PanelFrames.h"

#include <QList>
#include <algorithm>

namespace varnel::PanelFrames {

double shownWidth(double panelSize, const QRect &visibleFrame)
{
    // Keeps the upper bound at minimumWidth or more on a narrow screen, since std::clamp is
    // undefined when its bounds cross.
    const double widest = std::max(minimumWidth, visibleFrame.width() - gripRoom);
    return std::clamp(panelSize, minimumWidth, std::min(maximumWidth, widest));
}

QRect shownFrame(const QRect &visibleFrame, Edge edge, double panelSize, double marginStart, double marginEnd,
                 double naturalHeight)
{
    const double width = shownWidth(panelSize, visibleFrame);
    const double room = visibleFrame.height() - marginStart - marginEnd;
    // The room between the margins wins over the minimum; a window needs at least a pixel.
    const double height = std::max(1.0, std::min(std::max(naturalHeight, 200.0), room));
    const double x = edge == Edge::left ? visibleFrame.x() : visibleFrame.x() + visibleFrame.width() - width;
    const double y = visibleFrame.y() + marginStart;
    return QRect(qRound(x), qRound(y), qRound(width), qRound(height));
}

QRect hiddenFrame(const QRect &shown, const QRect &screenFrame, Edge edge)
{
    // Four pixels clear of the screen: at x 0 and width 1920, a 300 wide panel waits at -304 or
    // 1924.
    const int x =
        edge == Edge::left ? screenFrame.x() - shown.width() - 4 : screenFrame.x() + screenFrame.width() + 4;
    return QRect(QPoint(x, shown.y()), shown.size());
}

bool isOnSlidePath(const QRect &frame, const QRect &hidden, const QRect &shown)
{
    // Hidden lies left or right of shown depending on the edge, so the ends are sorted first.
    const int from = std::min(hidden.x(), shown.x());
    const int to = std::max(hidden.x(), shown.x());
    return frame.y() == shown.y() && frame.x() >= from && frame.x() <= to;
}

std::optional<ScreenInfo> screenHolding(const QRect &window, const QList<ScreenInfo> &screens)
{
    std::optional<ScreenInfo> best;
    qint64 bestArea = 0;
    for (const ScreenInfo &screen : screens) {
        const QRect overlap = screen.frame.intersected(window);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        // On equal areas the earlier screen wins; a window touching no screen gives nullopt.
        if (!overlap.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

} // namespace varnel::PanelFrames
