#include "app/settings/HotKeyRecorder.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

namespace {

// A recorder showing ctrl+opt+e whose pause hooks count, so every test can check that
// each start was matched by one stop.
class HotKeyRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old recorder has to go before the counters are zeroed. Destroying one that is still
        // recording calls the resume hook, which would otherwise leave a stray 1 in resumes for
        // the next row.
        recorder.reset();
        pauses = resumes = 0;
        recorder = std::make_unique<HotKeyRecorder>();
        recorder->setSpec(QStringLiteral("ctrl+opt+e"));
        recorder->setPauseHooks([this] { ++pauses; }, [this] { ++resumes; });
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(recorder.get(), key, modifiers);
    }

    std::unique_ptr<HotKeyRecorder> recorder;
    int pauses = 0;
    int resumes = 0;
};

} // namespace

TEST_F(HotKeyRecorderTest, EachKeyPressIsRecordedRefusedOrCancels)
{
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        enum { recorded, refused, cancelled } outcome;
        const char *spec; // recorded
    };
    const Case cases[] = {
        {"Control, Alt and E", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, Case::recorded,
         "ctrl+opt+e"},
        {"every modifier, in the fixed order", Qt::Key_K,
         Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, Case::recorded,
         "ctrl+opt+shift+cmd+k"},
        {"Super alone is enough", Qt::Key_Space, Qt::MetaModifier, Case::recorded, "cmd+space"},
        {"a function key alone", Qt::Key_F5, Qt::NoModifier, Case::recorded, "f5"},
        {"a function key with Shift", Qt::Key_F12, Qt::ShiftModifier, Case::recorded, "shift+f12"},
        {"Control with Escape is a combination", Qt::Key_Escape, Qt::ControlModifier, Case::recorded,
         "ctrl+escape"},
        {"a lone letter", Qt::Key_E, Qt::NoModifier, Case::refused, nullptr},
        {"Shift does not make a letter acceptable", Qt::Key_E, Qt::ShiftModifier, Case::refused, nullptr},
        {"a key the grammar has no name for", Qt::Key_MediaPlay, Qt::ControlModifier, Case::refused, nullptr},
        // The grammar names no keypad key: recorded as the main row's digit, the key bound
        // would not be the one pressed.
        {"a keypad digit", Qt::Key_5, Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier,
         Case::refused, nullptr},
        {"the keypad's Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, Case::refused,
         nullptr},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, Case::cancelled, nullptr},
        {"Shift and Escape", Qt::Key_Escape, Qt::ShiftModifier, Case::cancelled, nullptr},
    };
    for (const Case &c : cases) {
        SetUp();
        QSignalSpy recorded(recorder.get(), &HotKeyRecorder::recorded);
        QSignalSpy refused(recorder.get(), &HotKeyRecorder::refused);
        QSignalSpy cancelled(recorder.get(), &HotKeyRecorder::cancelled);
        recorder->click();
        ASSERT_TRUE(recorder->isRecording()) << c.name;
        EXPECT_EQ(recorder->text(), QStringLiteral("Press keys\u2026")) << c.name;
        EXPECT_EQ(pauses, 1) << c.name;

        press(c.key, c.modifiers);
        switch (c.outcome) {
        case Case::recorded:
            EXPECT_FALSE(recorder->isRecording()) << c.name;
            ASSERT_EQ(recorded.size(), 1) << c.name;
            EXPECT_EQ(recorded[0][0].toString(), QString::fromLatin1(c.spec)) << c.name;
            EXPECT_EQ(recorder->spec(), QString::fromLatin1(c.spec)) << c.name;
            EXPECT_EQ(recorder->text(), HotKeyRecorder::title(QString::fromLatin1(c.spec))) << c.name;
            break;
        case Case::refused:
            EXPECT_TRUE(recorder->isRecording()) << c.name;
            EXPECT_EQ(refused.size(), 1) << c.name;
            EXPECT_EQ(recorder->text(), QStringLiteral("Add Control, Alt or Super\u2026")) << c.name;
            EXPECT_EQ(resumes, 0) << c.name;
            // Refused presses leave it listening: the next good one is taken.
            press(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
            EXPECT_EQ(recorded.size(), 1) << c.name;
            break;
        case Case::cancelled:
            EXPECT_FALSE(recorder->isRecording()) << c.name;
            EXPECT_EQ(cancelled.size(), 1) << c.name;
            EXPECT_TRUE(recorded.isEmpty()) << c.name;
            EXPECT_EQ(recorder->spec(), QStringLiteral("ctrl+opt+e")) << c.name;
            EXPECT_EQ(recorder->text(), QStringLiteral("Control + Alt + E")) << c.name;
            break;
        }
        EXPECT_EQ(resumes, 1) << c.name;
        EXPECT_EQ(pauses, 1) << c.name;
    }
}

// On X11 a key another program has grabbed never arrives: rather than "Press keys…" for
// ever, the recorder says after a moment that the key may be held elsewhere, and goes on
// listening.
TEST_F(HotKeyRecorderTest, NoKeyForAMomentSaysTheKeyMayBeHeldElsewhere)
{
    recorder->click();
    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(recorder->text(), QStringLiteral("Press keys\u2026"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder->text(), HotKeyRecorder::silenceHint(),
                              HotKeyRecorder::silenceHintDelay * 2);
    EXPECT_EQ(recorder->accessibleName(), HotKeyRecorder::silenceHint());
    EXPECT_TRUE(recorder->isRecording());
    QSignalSpy recorded(recorder.get(), &HotKeyRecorder::recorded);
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorder->text(), QStringLiteral("Control + Alt + K"));
}

TEST_F(HotKeyRecorderTest, AModifierPressedOnItsOwnWaitsForTheKey)
{
    QSignalSpy refused(recorder.get(), &HotKeyRecorder::refused);
    recorder->start();
    // A key click is a press and a release, so neither holding a modifier nor letting it go may
    // end the recording or count as a refusal.
    press(Qt::Key_Control, Qt::ControlModifier);
    press(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(recorder->text(), QStringLiteral("Press keys\u2026"));
}

TEST_F(HotKeyRecorderTest, EveryWayOfStoppingResumesTheHotKeysOnce)
{
    struct Case {
        const char *name;
        // Ends a recording that is under way on a button that is shown.
        std::function<void(HotKeyRecorder &)> stop;
    };
    const Case cases[] = {{"a click while recording", [](HotKeyRecorder &r) { r.click(); }},
                          {"the window losing the focus",
                           [](HotKeyRecorder &r) {
                               QEvent deactivate(QEvent::WindowDeactivate);
                               // The recorder has no parent, so window() is the recorder itself
                               // and the event reaches it directly.
                               QApplication::sendEvent(r.window(), &deactivate);
                           }},
                          {"the button hidden", [](HotKeyRecorder &r) { r.hide(); }},
                          {"stop twice", [](HotKeyRecorder &r) {
                               // The first call ends the recording; the second finds nothing to
                               // end and must not call the resume hook again.
                               r.stop();
                               r.stop();
                           }}};
    for (const Case &c : cases) {
        SetUp();
        // Shown first because hiding a widget that was never visible sends it no hide event, and
        // the row that hides the button depends on one.
        recorder->show();
        QSignalSpy cancelled(recorder.get(), &HotKeyRecorder::cancelled);
        recorder->start();
        recorder->start(); // a second start changes nothing
        c.stop(*recorder);
        EXPECT_FALSE(recorder->isRecording()) << c.name;
        EXPECT_EQ(pauses, 1) << c.name;
        EXPECT_EQ(resumes, 1) << c.name;
        EXPECT_EQ(recorder->text(), QStringLiteral("Control + Alt + E")) << c.name;
        // Whether a given way of stopping reports a cancellation is left open here; what is ruled
        // out is reporting it twice.
        EXPECT_LE(cancelled.size(), 1) << c.name;
        // Keys go where they always went once it stopped.
        QSignalSpy refused(recorder.get(), &HotKeyRecorder::refused);
        // A bare E is refused while recording, so silence from the refused signal shows that the
        // press was no longer taken as an answer.
        press(Qt::Key_E);
        EXPECT_TRUE(refused.isEmpty()) << c.name;
    }
}

TEST_F(HotKeyRecorderTest, DestroyedWhileRecordingResumes)
{
    recorder->start();
    recorder.reset();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

TEST_F(HotKeyRecorderTest, ANewSpecWhileRecordingShowsOnceRecordingEnds)
{
    recorder->start();
    recorder->setSpec(QStringLiteral("cmd+shift+k"));
    // The new spec is stored but the prompt stays up, since the user is still being asked for
    // keys.
    EXPECT_EQ(recorder->text(), QStringLiteral("Press keys\u2026"));
    // Escape cancels, and the label falls back to the spec set during the recording, not to the
    // ctrl+opt+e from before it. The title also puts Shift before Super although the spec named
    // cmd first.
    press(Qt::Key_Escape);
    EXPECT_EQ(recorder->text(), QStringLiteral("Shift + Super + K"));
    // A text the grammar does not read is shown as it is.
    recorder->setSpec(QStringLiteral("hyper+q"));
    EXPECT_EQ(recorder->text(), QStringLiteral("hyper+q"));
    EXPECT_EQ(recorder->accessibleName(), QStringLiteral("hyper+q"));
}
