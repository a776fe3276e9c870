#pragma once

#include <chrono>

namespace varnel {

// Timing constants of the panel.
struct Config {
    Config() = delete;

    // From the last keystroke in a note to its save.
    static constexpr std::chrono::milliseconds saveDebounce{400};
    // Least time between two sweeps of orphaned attachments.
    static constexpr std::chrono::milliseconds attachmentSweepInterval{60'000};
    // How old an attachment file must be before a sweep may take it. A sync tool can
    // deliver an image some time before the note that names it, so a young file is
    // never called an orphan.
    static constexpr std::chrono::hours attachmentGracePeriod{24};
    // After the panel hid on losing focus, a toggle from the tray or a menu within
    // this time does not reopen it (the click that took the focus was the toggle).
    static constexpr std::chrono::milliseconds resignKeyToggleGrace{250};
    // From the pointer leaving the panel to the panel hiding.
    static constexpr std::chrono::milliseconds pointerExitGrace{450};
    // How long quitting (or a session about to end) waits for the writer before it says on
    // standard error what the disk has not taken yet. A few slow writes fit in it; a disk
    // that has stopped answering does not.
    static constexpr std::chrono::milliseconds quitWriteBound{10'000};
};

} // namespace varnel
