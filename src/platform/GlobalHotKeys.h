#pragma once

#include <QtGlobal>
#include <functional>

namespace varnel {

// System-wide hot keys, registered under caller-chosen numeric IDs.
//
// Key codes are the macOS virtual key codes of the hot key grammar (e.g. 14 = E) and
// modifiers are Carbon masks (cmd 0x100, shift 0x200, option 0x800, control 0x1000),
// i.e. exactly what HotKeyChord holds.
//
// The X11 implementation (X11GlobalHotKeys) maps the key code to a keysym of the US
// layout and then to the server's keycode, maps control/option/shift/cmd to
// Control/Mod1/Shift/Mod4, and grabs the key on the root window once for every
// NumLock/CapsLock combination. A grab another client already holds (BadAccess) is a
// refusal: the variants already taken are released and registerKey returns false.
// Presses arrive through a native event filter and are handed to the handler on the
// main thread. Without an X11 connection (offscreen, Wayland) every registration is
// refused.
class GlobalHotKeys {
public:
    using Handler = std::function<void(quint32 id)>;

    virtual ~GlobalHotKeys() = default;

    // Called for every press of a key registered here. Replaces an earlier handler.
    virtual void installHandler(Handler handler) = 0;

    // True when the combination is now grabbed under the ID; false when refused.
    virtual bool registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers) = 0;

    // Releases the combination registered under the ID; unknown IDs are ignored.
    virtual void unregisterKey(quint32 id) = 0;
};

} // namespace varnel
