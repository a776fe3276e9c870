#pragma once

namespace varnel {

// Whether windows can be translucent on this desktop right now: on X11 a compositing
// manager owns the _NET_WM_CM_S0 selection; Wayland always composites; other platforms
// (offscreen) are treated as not compositing.
class Compositor {
public:
    Compositor() = delete;

    static bool active();
};

} // namespace varnel
