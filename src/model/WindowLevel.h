#pragma once

namespace varnel {

// How high the panel floats. The values are the macOS window levels; on X11 both
// mean "keep above", the higher one also above full-screen windows where the window
// manager allows it.
enum class WindowLevel { floating = 3, statusBar = 25 };

} // namespace varnel
