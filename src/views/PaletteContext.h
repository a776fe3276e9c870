#pragma once

namespace varnel {

// What the command palette is told about the focused note and the sheet when it opens;
// it decides which commands are offered. All false: no note is focused.
struct PaletteContext {
    bool hasNote = false;
    bool focusedNoteIsPinned = false;
    bool canMoveUp = false;
    bool canMoveDown = false;
    bool canCollapseFocused = false;
    bool canExpandFocused = false;
    bool canCollapseAny = false;
    bool canExpandAny = false;

    bool operator==(const PaletteContext &) const = default;
};

} // namespace varnel
