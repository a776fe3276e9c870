#pragma once

#include <QString>
#include <array>
#include <optional>

namespace varnel {

// The screen edge the panel docks to. Its raw value is its stored form.
enum class Edge { right, left };

inline constexpr std::array<Edge, 2> allEdges{Edge::right, Edge::left};

QString rawValue(Edge edge);
std::optional<Edge> edgeFromRawValue(const QString &raw);

} // namespace varnel
