#pragma once

#include "model/Edge.h"
#include "platform/ScreenInfo.h"

#include <QRect>
#include <limits>

namespace varnel {

// Where the panel goes: pure arithmetic over screen frames, in Qt coordinates.
namespace PanelFrames {

// The natural height that asks for all the room between the margins.
inline constexpr double fullHeight = std::numeric_limits<double>::max();

// Where the panel rests on a screen with that visible frame: it hangs from the top
// margin, at least 200 high unless the room between the margins is smaller.
QRect shownFrame(const QRect &visibleFrame, Edge edge, double panelSize, double marginStart, double marginEnd,
                 double naturalHeight);

// Where the panel slides from and to: just beyond the screen's outer edge.
QRect hiddenFrame(const QRect &shown, const QRect &screenFrame, Edge edge);

// The screen that holds most of the window; nothing when it is on none.
std::optional<ScreenInfo> screenHolding(const QRect &window, const QList<ScreenInfo> &screens);

} // namespace PanelFrames

} // namespace varnel
