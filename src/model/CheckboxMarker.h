#pragma once

#include "model/TextRange.h"

namespace varnel {

// One task line: "- [ ] milk" or "* [x] done".
struct CheckboxMarker {
    TextRange marker; // bullet, space, the three-character box and the one space after it
    TextRange box;    // the character between the brackets
    TextRange rest;   // after `marker` to the end of the line's content
    bool checked = false;

    // The same marker in a text whose characters before it moved by `delta`.
    CheckboxMarker shifted(qsizetype delta) const
    {
        return {marker.shifted(delta), box.shifted(delta), rest.shifted(delta), checked};
    }

    bool operator==(const CheckboxMarker &) const = default;
};

} // namespace varnel
