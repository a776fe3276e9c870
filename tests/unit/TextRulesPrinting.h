/*
 * Stream operators that let gtest print these types as fields instead of raw bytes when a
 * comparison fails. They must stay in the namespace of the types, because gtest finds them by
 * argument-dependent lookup.
 */
#pragma once

#include "model/CheckboxMarker.h"
#include "model/ImageSpan.h"
#include "model/TextRange.h"

#include <ostream>

// Readable failure messages for the text rules' value types.
namespace varnel {

inline std::ostream &operator<<(std::ostream &out, const TextRange &range)
{
    return out << "{" << range.location << ", " << range.length << "}";
}

inline std::ostream &operator<<(std::ostream &out, const CheckboxMarker &m)
{
    return out << "{marker " << m.marker << " box " << m.box << " rest " << m.rest
               << (m.checked ? " checked}" : "}");
}

inline std::ostream &operator<<(std::ostream &out, const ImageSpan &s)
{
    return out << "{span " << s.span << " path " << s.path.toStdString() << "}";
}

} // namespace varnel
