// In a Wayland session the hot keys wait for the portal's answer without holding up the
// start: what was registered meanwhile reaches the system chosen.
#include "platform/WaylandGlobalHotKeys.h"

#include "fakes/FakeGlobalHotKeys.h"

#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

TEST(WaylandGlobalHotKeys, KeysHeldUntilTheAnswerGoToTheChosenSystem)
{
    WaylandGlobalHotKeys keys;
    QList<quint32> pressed;
    QList<std::pair<quint32, GlobalHotKeys::Binding::Kind>> bindings;
    keys.installHandler([&pressed](quint32 id) { pressed << id; });
    keys.installBindingHandler([&bindings](quint32 id, const GlobalHotKeys::Binding &binding) {
        bindings.append({id, binding.kind});
    });
    EXPECT_TRUE(keys.registerKey(1, 14, 0x1800));
    EXPECT_TRUE(keys.registerKey(2, 14, 0x1A00));
    EXPECT_TRUE(keys.registerKey(3, 40, 0x1800));
    keys.unregisterKey(3);
    EXPECT_FALSE(keys.hasChosen());

    auto chosen = std::make_unique<FakeGlobalHotKeys>();
    FakeGlobalHotKeys *fake = chosen.get();
    fake->taken.push_back({14, 0x1A00}); // another program holds the Shift variant
    keys.choose(std::move(chosen), false);

    EXPECT_EQ(fake->grabbed.keys(), QList<quint32>{1});
    // The refusal comes too late for registerKey's answer; it is the desktop's word now.
    ASSERT_EQ(bindings.size(), 1);
    EXPECT_EQ(bindings[0], std::make_pair(quint32(2), GlobalHotKeys::Binding::Kind::missing));
    EXPECT_TRUE(fake->press(14, 0x1800));
    EXPECT_EQ(pressed, QList<quint32>{1});
    // Later calls go straight through.
    EXPECT_FALSE(keys.registerKey(4, 14, 0x1A00));
    EXPECT_TRUE(keys.registerKey(5, 2, 0x1800));
    EXPECT_TRUE(fake->grabbed.contains(5));
}

} // namespace
