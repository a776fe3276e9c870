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

// The narrowest panel whose rows and cards still lay out: the top row keeps "New Note", the
// search field's place and the gear, the status row its count, and a card in the widest
// gutter style about sixteen characters per line. config.json may hold less (its range
// starts at 120); the panel is never shown narrower.
inline constexpr double minimumWidth = 280;
inline constexpr double maximumWidth = 2000;
// What a panel as wide as its screen leaves free beside it: the grip's thickness, so the
// grip on the inner side is never pushed off the screen.
inline constexpr double gripRoom = 16;

// The width the panel takes on a screen with that visible frame: panelSize within the
// limits, and never wider than the screen less the grip's room.
double shownWidth(double panelSize, const QRect &visibleFrame);

// Where the panel rests on a screen with that visible frame: it hangs from the top
// margin, at least 200 high unless the room between the margins is smaller, and is
// `shownWidth` wide.
QRect shownFrame(const QRect &visibleFrame, Edge edge, double panelSize, double marginStart, double marginEnd,
                 double naturalHeight);

// Where the panel slides from and to: just beyond the screen's outer edge.
QRect hiddenFrame(const QRect &shown, const QRect &screenFrame, Edge edge);

// Whether a window at `frame` lies on the way between the hidden and the shown frame.
bool isOnSlidePath(const QRect &frame, const QRect &hidden, const QRect &shown);

// The screen that holds most of the window; nothing when it is on none.
std::optional<ScreenInfo> screenHolding(const QRect &window, const QList<ScreenInfo> &screens);

} // namespace PanelFrames

} // namespace varnel
