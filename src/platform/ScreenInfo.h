#pragma once

#include <QRect>
#include <QString>
#include <optional>

namespace varnel {

// One screen as the panel places itself on it, in global Qt coordinates (y down).
struct ScreenInfo {
    QString name;
    QRect frame;                      // the whole screen (QScreen::geometry)
    QRect visibleFrame;               // minus panels and docks (QScreen::availableGeometry)
    std::optional<quint32> displayID; // stable hash of the name; nothing when unnamed

    bool operator==(const ScreenInfo &) const = default;
};

} // namespace varnel
