/*
 * Checks two decisions of the panel against tables of inputs and expected actions: what a toggle
 * does, and what the pinned hot key does. Both are asked of DismissalPolicy directly with the
 * state and the time passed in, so no panel, clock or event loop takes part.
 */
#include "model/Config.h"
#include "panel/DismissalPolicy.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

struct ToggleCase {
    const char *name;
    bool isShown;
    std::optional<QDateTime> lastResignKeyHide;
    QDateTime now;
    ToggleAction expected;
};

TEST(PanelDecision, ToggleAction)
{
    // The 249 and 250 ms rows fix the grace as a half-open span: a toggle 249 ms after the hide is
    // swallowed, one at exactly 250 ms shows the panel again.
    const ToggleCase cases[] = {
        {"hidden, no resign hide", false, std::nullopt, t0, ToggleAction::show},
        {"shown whatever the date", true, t0, t0.addMSecs(100), ToggleAction::hide},
        {"shown, no resign hide", true, std::nullopt, t0, ToggleAction::hide},
        {"within the grace", false, t0, t0.addMSecs(100), ToggleAction::swallow},
        {"just inside the grace", false, t0, t0.addMSecs(249), ToggleAction::swallow},
        {"exactly at the grace", false, t0, t0.addMSecs(250), ToggleAction::show},
        {"after the grace", false, t0, t0.addSecs(5), ToggleAction::show},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DismissalPolicy::toggleAction(c.isShown, c.lastResignKeyHide, c.now,
                                                Config::resignKeyToggleGrace),
                  c.expected)
            << c.name;
}

TEST(PanelDecision, PinnedHotKeyAction)
{
    struct Case {
        bool isShown, pinned;
        PinnedHotKeyAction expected;
    };
    // The four rows are the whole truth table: while nothing is pinned, visibility makes no
    // difference.
    const Case cases[] = {
        {true, false, PinnedHotKeyAction::pinAndShow},
        {false, false, PinnedHotKeyAction::pinAndShow},
        {true, true, PinnedHotKeyAction::unpin},
        {false, true, PinnedHotKeyAction::show},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DismissalPolicy::pinnedHotKeyAction(c.isShown, c.pinned), c.expected)
            << "shown " << c.isShown << " pinned " << c.pinned;
}

} // namespace
