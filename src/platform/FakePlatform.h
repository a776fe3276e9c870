/*
 * Owns the fakes as public members and hands out their addresses as a `Platform`, so that a test
 * passes platform() to the widget and drives the same objects through the members.
 */
#pragma once

#include "platform/FakeAutomationBus.h"
#include "platform/FakeDesktopSettings.h"
#include "platform/FakeGlobalHotKeys.h"
#include "platform/FakeGlobalPointer.h"
#include "platform/FakeLoginItem.h"
#include "platform/FakeScreens.h"
#include "platform/FakeWorkspace.h"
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
    FakePlatform(const FakePlatform &) = delete;
    FakePlatform &operator=(const FakePlatform &) = delete;

    // The pointers lead into this object, so it must outlive whatever uses the returned struct.
    Platform platform()
    {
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
