#pragma once

namespace varnel {

class AutomationBus;
class DesktopSettings;
class GlobalHotKeys;
class GlobalPointer;
class LoginItem;
class Screens;
class Workspace;

// The platform services the shell, the panel and the views use, behind their
// interfaces. Pointers are never null and outlive their users.
struct Platform {
    GlobalHotKeys *hotKeys = nullptr;
    Screens *screens = nullptr;
    GlobalPointer *pointer = nullptr;
    LoginItem *loginItem = nullptr;
    DesktopSettings *desktop = nullptr;
    Workspace *workspace = nullptr;
    AutomationBus *automation = nullptr;

    // The real implementations for this desktop, created on first use (after the
    // QApplication) and kept for the life of the process.
    static const Platform &system();
};

} // namespace varnel
