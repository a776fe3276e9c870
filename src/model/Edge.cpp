/*
 * Converts the panel edge to its stored string and back; reading compares against rawValue's own
 * output, so both directions share one spelling.
 */
#include "model/Edge.h"

namespace varnel {

QString rawValue(Edge edge)
{
    switch (edge) {
    case Edge::right:
        return QStringLiteral("right");
    case Edge::left:
        return QStringLiteral("left");
    }
    return QStringLiteral("right");
}

std::optional<Edge> edgeFromRawValue(const QString &raw)
{
    for (Edge edge : allEdges) {
        if (rawValue(edge) == raw)
            return edge;
    }
    return std::nullopt;
}

} // namespace varnel
