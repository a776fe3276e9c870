/*
 * Shows that the panel window floats above others without a frame, and that it sends one signal
 * when another window takes the keyboard, none when it is hidden after that.
 */
#include "panel/NotePanel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(NotePanel, IsAFramelessToolWindowKeptAbove)
{
    NotePanel panel(false);
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // Some window flags are replaced when a level is set, so the on-top hint is read again
    // afterwards.
    panel.setLevel(WindowLevel::floating);
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(NotePanel(true).testAttribute(Qt::WA_TranslucentBackground));
}

TEST(NotePanel, ReportsLosingTheKeyboardToAnotherWindow)
{
    NotePanel panel(false);
    // The spy is attached before present(), so a signal sent while the panel gains the keyboard
    // would be counted too.
    QSignalSpy resigned(&panel, &NotePanel::resignedKey);
    panel.present(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_TRUE(panel.isKey());
    EXPECT_EQ(resigned.count(), 0);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(panel.isKey());
    EXPECT_EQ(resigned.count(), 1);

    // Hiding a panel that is not key reports nothing.
    panel.hide();
    EXPECT_EQ(resigned.count(), 1);
}

} // namespace
