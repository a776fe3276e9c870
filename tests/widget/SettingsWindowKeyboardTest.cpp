#include "SettingsWindowTest.h"
#include "app/settings/HotKeyRecorder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <map>

using namespace varnel;

// The Settings window by keyboard alone, and as a screen reader tells it.

namespace {

// The name of what has the keyboard: the control's own, or that of the control it is part
// of (a segment of the list style).
QString focusName()
{
    for (QObject *o = QApplication::focusWidget(); o; o = o->parent()) {
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
            return o->objectName();
    }
    return QStringLiteral("<unnamed>");
}

} // namespace

TEST_F(SettingsWindowTest, EveryPaneAndEveryControlIsReachedByTheKeyboard)
{
    window->present();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Tab round the window once, from where the keyboard is.
    const auto tabRound = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QStringList stops;
        QWidget *start = QApplication::focusWidget();
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QWidget *now = QApplication::focusWidget();
            // Every stop is a control, which shows that it has the keyboard; never the pane's
            // scrolling area or another container with nothing to press.
            EXPECT_EQ(qobject_cast<QAbstractScrollArea *>(now), nullptr) << focusName().toStdString();
            EXPECT_EQ(qobject_cast<QStackedWidget *>(now), nullptr) << focusName().toStdString();
            stops << focusName();
            if (now == start)
                break;
        }
        return stops;
    };
    const std::map<QString, QStringList> controls{
        {"General",
         {"hotKey", "edge", "hotEdgeEnabled", "hotEdgeDwell", "hotEdgeThickness", "hotEdgeSpan",
          "openOnScreen", "hideOnPointerExit", "pinned", "launchAtLogin"}},
        {"Appearance",
         {"panelSize", "opacity", "marginStart", "animationDuration", "floatAboveFullscreen", "fontName",
          "fontSize"}},
        {"Notes", {"listStyle", "defaultNoteRows", "timestampFormat", "chooseFolder", "revealFolder"}},
    };

    // The window opens with the keyboard in the pane's form.
    EXPECT_EQ(focusName(), QStringLiteral("hotKey"));
    for (const QString &pane : SettingsWindow::paneNames()) {
        // Forwards and backwards. As in a tab bar, the button of the pane shown is the bar's
        // one stop; the arrow keys go on from it.
        for (const auto &[key, modifiers] :
             {std::pair(Qt::Key_Tab, Qt::KeyboardModifiers()),
              std::pair(Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier))}) {
            const QStringList stops = tabRound(key, modifiers);
            for (const QString &name : QStringList{QStringLiteral("pane.") + pane} + controls.at(pane))
                EXPECT_TRUE(stops.contains(name)) << pane.toStdString() << ": " << name.toStdString()
                                                  << " in " << stops.join(' ').toStdString();
            for (const QString &other : SettingsWindow::paneNames()) {
                EXPECT_TRUE(other == pane || !stops.contains(QStringLiteral("pane.") + other))
                    << pane.toStdString() << ": " << stops.join(' ').toStdString();
            }
        }
        // The pane buttons are a tab bar: the arrow key goes on to the next pane.
        window->findChild<QWidget *>(QStringLiteral("pane.") + pane)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        if (pane != SettingsWindow::paneNames().last()) {
            const QString next =
                SettingsWindow::paneNames().value(SettingsWindow::paneNames().indexOf(pane) + 1);
            EXPECT_EQ(window->currentPane(), next);
            EXPECT_EQ(focusName(), QStringLiteral("pane.") + next);
        }
    }

    // Ctrl+Tab and Ctrl+PageDown to the next pane, round the end; Shift or PageUp back.
    window->select(QStringLiteral("General"));
    struct Step {
        QKeyCombination key;
        const char *pane;
    };
    for (const Step &step :
         {Step{Qt::CTRL | Qt::Key_Tab, "Appearance"}, Step{Qt::CTRL | Qt::Key_PageDown, "Notes"},
          Step{Qt::CTRL | Qt::Key_Tab, "General"}, Step{Qt::CTRL | Qt::Key_PageUp, "Notes"},
          Step{Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, "Appearance"}}) {
        QTest::keyClick(QApplication::focusWidget(), step.key.key(), step.key.keyboardModifiers());
        EXPECT_EQ(window->currentPane(), QString::fromLatin1(step.pane))
            << QKeySequence(step.key).toString().toStdString();
    }
}

TEST_F(SettingsWindowTest, EscapeAndCtrlWCloseTheWindowButEscapeFirstEndsARecording)
{
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W)}) {
        window->present();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window->isVisible()) << QKeySequence(key).toString().toStdString();
    }

    window->present();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->hotKeyRecorder()->setFocus();
    window->hotKeyRecorder()->start();
    QTest::keyClick(window->hotKeyRecorder(), Qt::Key_Escape);
    EXPECT_FALSE(window->hotKeyRecorder()->isRecording());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window->hotKeyRecorder(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// What a screen reader is told (through Qt's accessibility interface, which the AT-SPI
// bridge serves): every control that takes the keyboard has a name, and the pane buttons
// are in the focus chain as buttons.
TEST_F(SettingsWindowTest, EveryControlHasANameForAScreenReader)
{
    window->present();
    for (const QString &pane : SettingsWindow::paneNames()) {
        window->select(pane);
        QStringList unnamed;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window.get()) ||
                widget->focusProxy())
                continue;
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(access, nullptr);
            if (access->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        }
        EXPECT_TRUE(unnamed.isEmpty()) << pane.toStdString() << ": " << unnamed.join(", ").toStdString();

        for (const QString &name : SettingsWindow::paneNames()) {
            QWidget *button = window->findChild<QWidget *>(QStringLiteral("pane.") + name);
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(button);
            EXPECT_EQ(access->text(QAccessible::Name), name);
            EXPECT_TRUE(access->state().focusable) << name.toStdString();
            EXPECT_EQ(access->state().checked, name == pane) << name.toStdString();
        }
    }
    // The sliders are named after their rows.
    window->select(QStringLiteral("Appearance"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control<QSlider>("panelSize"))->text(QAccessible::Name),
              QStringLiteral("Width"));
}
