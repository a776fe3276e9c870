#include "platform/Screens.h"

namespace varnel {

std::optional<ScreenInfo> Screens::screenAt(QPoint point) const
{
    for (const ScreenInfo &screen : screens())
        if (screen.frame.contains(point))
            return screen;
    return std::nullopt;
}

quint32 Screens::displayIDForName(const QString &name)
{
    // FNV-1a over the UTF-8 bytes: qHash is seeded per process and would not be stable.
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace varnel
