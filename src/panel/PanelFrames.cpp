#include "panel/PanelFrames.h"

#include <QList>
#include <algorithm>

namespace varnel::PanelFrames {

QRect shownFrame(const QRect &visibleFrame, Edge edge, double panelSize, double marginStart, double marginEnd,
                 double naturalHeight)
{
    const double room = visibleFrame.height() - marginStart - marginEnd;
    // The room between the margins wins over the minimum; a window needs at least a pixel.
    const double height = std::max(1.0, std::min(std::max(naturalHeight, 200.0), room));
    const double x =
        edge == Edge::left ? visibleFrame.x() : visibleFrame.x() + visibleFrame.width() - panelSize;
    const double y = visibleFrame.y() + marginStart;
    return QRect(qRound(x), qRound(y), qRound(panelSize), qRound(height));
}

QRect hiddenFrame(const QRect &shown, const QRect &screenFrame, Edge edge)
{
    const int x =
        edge == Edge::left ? screenFrame.x() - shown.width() - 4 : screenFrame.x() + screenFrame.width() + 4;
    return QRect(QPoint(x, shown.y()), shown.size());
}

std::optional<ScreenInfo> screenHolding(const QRect &window, const QList<ScreenInfo> &screens)
{
    std::optional<ScreenInfo> best;
    qint64 bestArea = 0;
    for (const ScreenInfo &screen : screens) {
        const QRect overlap = screen.frame.intersected(window);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

} // namespace varnel::PanelFrames
