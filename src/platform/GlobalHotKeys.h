#pragma once

#include <QString>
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
//
// Where the desktop decides about a key after registerKey accepted it (the portal: the
// desktop may bind it, give it another key, or bind nothing), the binding handler hears
// what it decided, and again whenever that changes.
class GlobalHotKeys {
public:
    using Handler = std::function<void(quint32 id)>;

    struct Binding {
        enum class Kind { asRequested, changed, missing };
        Kind kind = Kind::asRequested;
        QString trigger; // for `changed`: the key the desktop chose, in the desktop's words
        bool operator==(const Binding &) const = default;
    };
    using BindingHandler = std::function<void(quint32 id, const Binding &binding)>;

    virtual ~GlobalHotKeys() = default;

    // Called for every press of a key registered here. Replaces an earlier handler.
    virtual void installHandler(Handler handler) = 0;

    // True when the combination is now grabbed under the ID; false when refused.
    virtual bool registerKey(quint32 id, quint32 keyCode, quint32 carbonModifiers) = 0;

    // Releases the combination registered under the ID; unknown IDs are ignored.
    virtual void unregisterKey(quint32 id) = 0;

    // Replaces an earlier binding handler. A system whose registerKey answer is final
    // never calls it.
    virtual void installBindingHandler(BindingHandler) {}
};

} // namespace varnel
