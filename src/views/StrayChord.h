#pragma once

class QKeyEvent;

namespace varnel {

// A letter pressed with Alt or Super that nothing took as a shortcut: Linux editors type
// nothing for it, where Qt's text widgets would type the bare letter. AltGr (the
// third-level shift) is not Alt: its characters are typed as usual.
class StrayChord {
public:
    static bool insertsNothing(const QKeyEvent &event);
};

} // namespace varnel
