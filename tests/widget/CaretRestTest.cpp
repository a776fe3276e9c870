#include "views/CaretRest.h"

#include "views/NoteTextView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

using varnel::CaretRest;
using varnel::NoteTextView;

// A caret left alone stops blinking, so an open panel at rest wakes nobody; the user back at
// the keyboard makes it blink again.
namespace {

// Whether the editor's text control has a timer running: the caret's blink.
bool blinks(NoteTextView &view)
{
    for (QObject *child : view.findChildren<QObject *>()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0)
            return !QAbstractEventDispatcher::instance()->registeredTimers(child).isEmpty();
    }
    ADD_FAILURE() << "no text control";
    return false;
}

TEST(CaretRest, TheCaretStopsBlinkingAtRestAndBlinksAgainOnAKey)
{
    if (QGuiApplication::styleHints()->cursorFlashTime() < 2)
        GTEST_SKIP() << "the platform does not blink carets";
    NoteTextView view;
    view.setPlainText(QStringLiteral("text"));
    view.show();
    view.activateWindow();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.hasFocus(); }));
    auto *rest = view.findChild<CaretRest *>();
    ASSERT_TRUE(rest);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    rest->setRestAfter(std::chrono::milliseconds(300));
    QTest::keyClick(&view, Qt::Key_Right); // restarts the wait at its new length
    EXPECT_TRUE(blinks(view));

    ASSERT_TRUE(QTest::qWaitFor([&] { return rest->isResting(); }, 2000));
    EXPECT_FALSE(blinks(view));

    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_FALSE(rest->isResting());
    EXPECT_TRUE(blinks(view));
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flash);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("taext")) << "the key went in as ever";
}

} // namespace
