/*
 * Owns the fakes and hands out a Platform of pointers to them, so a test can steer and inspect the
 * same objects that the widgets use. It must outlive whatever uses that Platform.
 */
#pragma once

#include "fakes/FakeAutomationBus.h"
#include "fakes/FakeDesktopSettings.h"
#include "fakes/FakeGlobalHotKeys.h"
#include "fakes/FakeGlobalPointer.h"
#include "fakes/FakeLoginItem.h"
#include "fakes/FakeScreens.h"
#include "fakes/FakeWorkspace.h"
#include "platform/Platform.h"

namespace varnel {

// Every fake in one place for widget tests: one 1920x1080 screen, pointer at its centre.
class FakePlatform {
public:
    FakePlatform()
    {
        screens.list = {FakeScreens::make(QStringLiteral("FAKE-1"), QRect(0, 0, 1920, 1080))};
        screens.pointer = QPoint(960, 540);
    }
    // A copy would have fakes of its own, while a Platform handed out earlier would still point to
    // the original's.
    FakePlatform(const FakePlatform &) = delete;
    FakePlatform &operator=(const FakePlatform &) = delete;

    Platform platform()
    {
        // The pointers are matched by position, so their order must follow Platform's.
        return Platform{&hotKeys, &screens, &pointer, &loginItem, &desktop, &workspace, &automation};
    }

    FakeGlobalHotKeys hotKeys;
    FakeScreens screens;
    FakeGlobalPointer pointer;
    FakeLoginItem loginItem;
    FakeDesktopSettings desktop;
    FakeWorkspace workspace;
    FakeAutomationBus automation;
};

} // namespace varnel
