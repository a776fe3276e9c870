/*
 * These tests pin down the strings that stand for a hot key on the portal side: the trigger in the
 * portal's notation and the ID of the shortcut. Both are static and need no bus, while registering
 * a key does, so the last test gives the object a connection that cannot work.
 */
#include "platform/PortalGlobalHotKeys.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(PortalGlobalHotKeys, TriggersAreWrittenInThePortalsNotation)
{
    constexpr quint32 control = KeyCodes::CarbonControl, option = KeyCodes::CarbonOption,
                      shift = KeyCodes::CarbonShift, command = KeyCodes::CarbonCommand;
    struct Case {
        quint32 keyCode;
        quint32 modifiers;
        std::optional<QString> trigger;
    };
    const Case cases[] = {
        {14, control | option, QStringLiteral("CTRL+ALT+e")},
        {14, control | option | shift, QStringLiteral("CTRL+ALT+SHIFT+e")},
        {0, command, QStringLiteral("LOGO+a")},
        {18, control, QStringLiteral("CTRL+1")},
        {49, option, QStringLiteral("ALT+space")},
        {122, 0, QStringLiteral("F1")},
        {111, shift, QStringLiteral("SHIFT+F12")},
        {53, control, std::nullopt}, // Escape: no name the portal is given
    };
    for (const Case &c : cases)
        EXPECT_EQ(PortalGlobalHotKeys::trigger(c.keyCode, c.modifiers), c.trigger) << c.keyCode;
    // The ID joins the key code and the sum of the modifier bits, here control 4096 plus option
    // 2048, which gives 6144.
    EXPECT_EQ(PortalGlobalHotKeys::shortcutID(14, control | option), QStringLiteral("key-14-6144"));
}

// Without a bus nothing is registered, so the shell reports the key as unavailable.
TEST(PortalGlobalHotKeys, WithoutABusKeysAreRefused)
{
    PortalGlobalHotKeys keys(QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_FALSE(keys.registerKey(1, 14, KeyCodes::CarbonControl));
    EXPECT_TRUE(keys.shortcuts().isEmpty());
}

} // namespace
