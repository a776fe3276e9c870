/*
 * Serves screen queries from a list the test fills, and builds records for that list.
 */
#include "fakes/FakeScreens.h"

namespace varnel {

std::optional<ScreenInfo> FakeScreens::mainScreen() const
{
    if (list.isEmpty())
        return std::nullopt;
    // An index outside the list falls back to the first screen.
    return list.value(mainIndex, list.first());
}

ScreenInfo FakeScreens::make(const QString &name, QRect frame, QRect visible)
{
    return ScreenInfo{name, frame, visible.isNull() ? frame : visible, displayIDForName(name)};
}

} // namespace varnel
