/*
 * Drives the hotkey center against a fake system that records grabbed keys and can refuse chosen
 * ones. The center tracks the combinations it knows apart from those the system has granted, and
 * the two differ while paused or after a refusal at resume. The tests press keys through the fake
 * to see which action runs after registering, pausing, unregistering or replacing keys.
 */
#include "app/HotKeyCenter.h"

#include "fakes/FakeGlobalHotKeys.h"
#include "model/HotKeyChord.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

constexpr quint32 ctrlOpt = 0x1800;
constexpr HotKeyCenter::Combination ctrlOptE{14, ctrlOpt};
constexpr HotKeyCenter::Combination ctrlOptShiftE{14, ctrlOpt | 0x200};
constexpr HotKeyCenter::Combination ctrlOptK{40, ctrlOpt};

// The center works on the fake by reference, so system is declared first: it is built before the
// center and destroyed after it.
struct HotKeyCenterTest : ::testing::Test {
    FakeGlobalHotKeys system;
    HotKeyCenter center{system};
    int toggles = 0;
    int pins = 0;
    HotKeyCenter::Action toggle = [this] { ++toggles; };
    HotKeyCenter::Action pin = [this] { ++pins; };
};

TEST_F(HotKeyCenterTest, RegisteredKeyRunsItsActionAndTheHandlerIsInstalledOnce)
{
    EXPECT_TRUE(center.registerKey(ctrlOptE, toggle));
    EXPECT_TRUE(center.registerKey(ctrlOptK, pin));
    center.unregisterAll();
    EXPECT_TRUE(center.registerKey(ctrlOptE, toggle));
    EXPECT_EQ(system.handlerInstalls, 1);

    EXPECT_TRUE(system.press(14, ctrlOpt));
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(system.press(40, ctrlOpt)) << "forgotten by unregisterAll";
    EXPECT_EQ(pins, 0);
}

TEST_F(HotKeyCenterTest, RefusedKeyLeavesOnlyTheConsumedID)
{
    system.taken = {{14, ctrlOpt}};
    EXPECT_FALSE(center.registerKey(ctrlOptE, toggle));
    EXPECT_TRUE(center.knownCombinations().isEmpty());
    // The refused attempt used up ID 1 without leaving an entry, so this key is grabbed under ID
    // 2.
    ASSERT_TRUE(center.registerKey(ctrlOptK, pin));
    EXPECT_EQ(system.grabbed.firstKey(), 2u) << "IDs are never reused, also after a refusal";
}

TEST_F(HotKeyCenterTest, PauseNestsAndTheOutermostResumeRegistersAgain)
{
    center.registerKey(ctrlOptE, toggle);
    center.pause();
    center.pause();
    EXPECT_TRUE(system.grabbed.isEmpty());
    EXPECT_FALSE(system.press(14, ctrlOpt));

    center.resume();
    EXPECT_TRUE(system.grabbed.isEmpty()) << "one pause is still open";
    center.resume();
    EXPECT_EQ(center.registeredCombinations(), QList{ctrlOptE});
    EXPECT_TRUE(system.press(14, ctrlOpt));
    EXPECT_EQ(toggles, 1);

    // Comparing the number of register calls shows that the extra resume does not grab the keys a
    // second time.
    const int calls = system.registerCalls;
    center.resume(); // unbalanced: nothing happens
    EXPECT_EQ(center.pauseCount(), 0);
    EXPECT_EQ(system.registerCalls, calls);
}

TEST_F(HotKeyCenterTest, RegisterWhilePausedSucceedsAndRegistersAtResume)
{
    center.pause();
    system.taken = {{40, ctrlOpt}};
    // While paused, registerKey only remembers the key and reports success, so a true result does
    // not promise a grab. At resume E is granted and K refused: one registered, two known.
    EXPECT_TRUE(center.registerKey(ctrlOptE, toggle));
    EXPECT_TRUE(center.registerKey(ctrlOptK, pin)) << "a taken key is not discovered while paused";
    EXPECT_TRUE(system.grabbed.isEmpty());

    center.resume();
    EXPECT_EQ(center.registeredCombinations(), QList{ctrlOptE}) << "the refusal at resume is silent";
    EXPECT_EQ(center.knownCombinations().size(), 2) << "the refused key stays known";
}

TEST_F(HotKeyCenterTest, UnregisterAllDuringPauseLeavesNothingForResume)
{
    center.registerKey(ctrlOptE, toggle);
    center.pause();
    center.unregisterAll();
    center.resume();
    EXPECT_TRUE(system.grabbed.isEmpty());
    EXPECT_TRUE(center.knownCombinations().isEmpty());
}

// The pair takes the place of everything registered before, so K is gone and two grabs remain: E
// for toggle and E with shift for the pinned action.
TEST_F(HotKeyCenterTest, ToggleAndPinnedPairReplacesEarlierKeys)
{
    center.registerKey(ctrlOptK, pin);
    EXPECT_TRUE(
        center.registerToggleAndPinned(*HotKeyChord::parse(QStringLiteral("ctrl+opt+e")), toggle, pin));
    EXPECT_EQ(system.grabbed.size(), 2);
    EXPECT_FALSE(system.press(40, ctrlOpt));
    system.press(14, ctrlOpt);
    system.press(14, ctrlOpt | 0x200);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(pins, 1);
}

TEST_F(HotKeyCenterTest, PairReportsOnlyThePlainKey)
{
    struct Case {
        const char *name;
        QList<FakeGlobalHotKeys::Combo> taken;
        HotKeyCenter::Combination key;
        bool expected;
        int grabbed;
    };
    // The result follows the plain key alone. With the plain key taken it is false although the
    // shift variant stays grabbed, hence one grab. A key that already has shift is grabbed once
    // and runs the toggle action.
    const Case cases[] = {
        {"shift variant taken", {{14, ctrlOpt | 0x200}}, ctrlOptE, true, 1},
        {"plain taken", {{14, ctrlOpt}}, ctrlOptE, false, 1},
        {"key already has shift: the variant is the same key", {}, ctrlOptShiftE, true, 1},
    };
    for (const Case &c : cases) {
        FakeGlobalHotKeys fake;
        fake.taken = c.taken;
        HotKeyCenter local(fake);
        int localToggles = 0;
        EXPECT_EQ(local.registerToggleAndPinned(
                      c.key, [&] { ++localToggles; }, [] {}),
                  c.expected)
            << c.name;
        EXPECT_EQ(fake.grabbed.size(), c.grabbed) << c.name;
        if (c.expected) {
            fake.press(c.key.keyCode, c.key.modifiers);
            EXPECT_EQ(localToggles, 1) << c.name << ": the plain key toggles";
        }
    }
}

TEST_F(HotKeyCenterTest, ActionMayReplaceEveryKey)
{
    // Pressing E replaces the very action that is still running, so the center has to cope with
    // its keys changing during the call.
    center.registerKey(ctrlOptE, [this] {
        ++toggles;
        center.registerToggleAndPinned(ctrlOptK, toggle, pin);
    });
    system.press(14, ctrlOpt);
    EXPECT_EQ(toggles, 1);
    system.press(40, ctrlOpt);
    EXPECT_EQ(toggles, 2);
}

TEST(HotKeyCenterText, UnavailableProblemNamesTheKey)
{
    // The text says opt, and the Linux flavor spells that modifier Alt.
    const auto chord = HotKeyChord::parse(QStringLiteral("ctrl+opt+e"));
    EXPECT_EQ(HotKeyCenter::unavailableTitle(chord->spelled(PlatformText::Flavor::Linux)),
              QStringLiteral("The Control + Alt + E hotkey is unavailable"));
}

} // namespace
