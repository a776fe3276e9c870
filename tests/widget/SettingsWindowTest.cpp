#include "SettingsWindowTest.h"

#include "LaunchedProgram.h"
#include "app/Automation.h"
#include "app/settings/HotKeyRecorder.h"
#include "app/settings/SegmentedControl.h"
#include "app/settings/ValueSlider.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "views/PanelChrome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

TEST_F(SettingsWindowTest, EachControlWritesItsFieldThroughToConfigJson)
{
    struct Case {
        const char *name;
        std::function<void(SettingsWindowTest &)> act;
        std::function<void(Settings &)> expect;
    };
    const Case cases[] = {
        {"Side", [](auto &t) { t.template control<QComboBox>("edge")->setCurrentIndex(1); },
         [](Settings &s) { s.edge = Edge::left; }},
        {"Hover", [](auto &t) { t.template control<QCheckBox>("hotEdgeEnabled")->click(); },
         [](Settings &s) { s.hotEdgeEnabled = false; }},
        {"Delay", [](auto &t) { t.setSlider("hotEdgeDwell", 50); },
         [](Settings &s) { s.hotEdgeDwell = 0.5; }},
        {"Reach", [](auto &t) { t.setSlider("hotEdgeThickness", 6); },
         [](Settings &s) { s.hotEdgeThickness = 7; }},
        {"Zone", [](auto &t) { t.template control<QComboBox>("hotEdgeSpan")->setCurrentIndex(3); },
         [](Settings &s) { s.hotEdgeSpan = QStringLiteral("ends"); }},
        {"Open on", [](auto &t) { t.template control<QComboBox>("openOnScreen")->setCurrentIndex(1); },
         [](Settings &s) { s.openOnScreen = QStringLiteral("lastUsed"); }},
        {"Close", [](auto &t) { t.template control<QCheckBox>("hideOnPointerExit")->click(); },
         [](Settings &s) { s.hideOnPointerExit = true; }},
        {"Keep open", [](auto &t) { t.template control<QCheckBox>("pinned")->click(); },
         [](Settings &s) { s.pinned = true; }},
        {"Width", [](auto &t) { t.setSlider("panelSize", 360); }, [](Settings &s) { s.panelSize = 640; }},
        // The slider starts where the panel does: nothing narrower is ever shown.
        {"Width at its narrowest", [](auto &t) { t.setSlider("panelSize", 0); },
         [](Settings &s) { s.panelSize = 280; }},
        {"Opacity", [](auto &t) { t.setSlider("opacity", 55); }, [](Settings &s) { s.opacity = 0.85; }},
        {"Margins set both ends", [](auto &t) { t.setSlider("marginStart", 30); },
         [](Settings &s) { s.marginStart = s.marginEnd = 30; }},
        {"Slide", [](auto &t) { t.setSlider("animationDuration", 40); },
         [](Settings &s) { s.animationDuration = 0.4; }},
        {"Fullscreen", [](auto &t) { t.template control<QCheckBox>("floatAboveFullscreen")->click(); },
         [](Settings &s) { s.floatAboveFullscreen = false; }},
        {"Font", [](auto &t) { t.template control<QComboBox>("fontName")->setCurrentIndex(3); },
         [](Settings &s) { s.fontName = QStringLiteral("serif"); }},
        {"Size", [](auto &t) { t.setSlider("fontSize", 12); }, [](Settings &s) { s.fontSize = 20; }},
        {"List style",
         [](auto &t) {
             t.window->template findChild<SegmentedControl *>(QStringLiteral("listStyle"))
                 ->template findChildren<QAbstractButton *>()
                 .at(1)
                 ->click();
         },
         [](Settings &s) { s.listStyle = QStringLiteral("railRight"); }},
        {"New note height", [](auto &t) { t.template control<QSpinBox>("defaultNoteRows")->setValue(15); },
         [](Settings &s) { s.defaultNoteRows = 15; }},
        {"Timestamp, with Return",
         [](auto &t) {
             QLineEdit *field = t.template control<QLineEdit>("timestampFormat");
             field->setText(QStringLiteral("HH:mm"));
             QTest::keyClick(field, Qt::Key_Return);
         },
         [](Settings &s) { s.timestampFormat = QStringLiteral("HH:mm"); }},
    };
    for (const Case &c : cases) {
        SetUp();
        Settings expected = Settings::defaults();
        c.expect(expected);
        c.act(*this);
        EXPECT_EQ(settings(), expected) << c.name;
        varnel::WriteQueue::shared().settle();
        const LoadOutcome stored = Settings::load();
        EXPECT_EQ(stored.kind, LoadOutcome::Kind::loaded) << c.name;
        EXPECT_EQ(stored.settings, expected) << c.name << "\n" << configText().toStdString();
    }
}

TEST_F(SettingsWindowTest, ValueLabelsShowTheSettingsInEffect)
{
    struct Case {
        const char *label;
        std::function<void(Settings &)> set;
        const char *text;
    };
    const Case cases[] = {
        {"opacity.display", [](Settings &s) { s.opacity = 0.85; }, "85%"},
        {"opacity.display", [](Settings &s) { s.opacity = 1; }, "100%"},
        {"hotEdgeDwell.display", [](Settings &s) { s.hotEdgeDwell = 0.15; }, "0.15s"},
        {"hotEdgeDwell.display", [](Settings &s) { s.hotEdgeDwell = 2; }, "2.00s"},
        {"animationDuration.display", [](Settings &s) { s.animationDuration = 0.16; }, "0.16s"},
        {"panelSize.display", [](Settings &s) { s.panelSize = 400; }, "400pt"},
        // Off the slider's steps: the label tells the stored value, rounded half away from zero.
        {"hotEdgeThickness.display", [](Settings &s) { s.hotEdgeThickness = 2.5; }, "3pt"},
        {"marginStart.display", [](Settings &s) { s.marginStart = 12; }, "12pt"},
        {"fontSize.display", [](Settings &s) { s.fontSize = 13; }, "13pt"},
    };
    // The settings are replaced behind the window's back, so refresh() has to be called before the
    // label can be read.
    for (const Case &c : cases) {
        Settings changed = Settings::defaults();
        c.set(changed);
        setSettings(changed);
        window->refresh();
        EXPECT_EQ(label(c.label), QString::fromLatin1(c.text)) << c.label;
    }
    // With the percent format the value is multiplied by a hundred before it is rounded, so 0.3
    // gives 30%. With the default format there is neither scaling nor a unit, and 7.5 rounds up to
    // 8.
    EXPECT_EQ(ValueSlider::valueText(0.3, {QStringLiteral("%"), true}), QStringLiteral("30%"));
    EXPECT_EQ(ValueSlider::valueText(7.5, {}), QStringLiteral("8"));
}

TEST_F(SettingsWindowTest, AMalformedConfigJsonMakesTheControlsSnapBack)
{
    const QByteArray broken = "{ \"pinned\" : tru";
    writeConfig(broken);

    control<QCheckBox>("pinned")->click();
    EXPECT_FALSE(control<QCheckBox>("pinned")->isChecked());
    setSlider("panelSize", 700);
    EXPECT_EQ(control<QSlider>("panelSize")->value(), 400 - 280);
    EXPECT_EQ(label("panelSize.display"), QStringLiteral("400pt"));
    control<QComboBox>("edge")->setCurrentIndex(1);
    EXPECT_EQ(control<QComboBox>("edge")->currentData().toString(), QStringLiteral("right"));

    EXPECT_EQ(settings(), Settings::defaults());
    EXPECT_EQ(configText(), broken);

    // Where the change was made, the window says it was not kept, and where the file is wrong.
    QLabel *problem = window->storeProblem();
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(
        problem->text().startsWith(QStringLiteral("\u26A0\uFE0E Not saved: config.json could not be read.")))
        << problem->text().toStdString();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("line 1, column"))) << problem->text().toStdString();
    EXPECT_EQ(window->height(), window->fittedHeight(window->currentPane()));

    // Mended, the next change goes through and the word goes away.
    writeConfig(*Settings::defaults().encoded());
    control<QCheckBox>("pinned")->click();
    EXPECT_TRUE(settings().pinned);
    EXPECT_TRUE(problem->isHidden());
}

TEST_F(SettingsWindowTest, AFontNotAmongTheChoicesIsShownAsAnExtraItem)
{
    QComboBox *fonts = control<QComboBox>("fontName");
    // The built-in choices take the indexes 0 to choices - 1, so this number is also the index of
    // the extra item once there is one.
    const int choices = int(Settings::fontChoices().size());
    ASSERT_EQ(fonts->count(), choices);

    Settings custom = Settings::defaults();
    custom.fontName = QStringLiteral("DejaVu Serif");
    setSettings(custom);
    window->refresh();
    // The second refresh makes sure that the extra item is reused and not added again.
    window->refresh();
    EXPECT_EQ(fonts->count(), choices + 1);
    EXPECT_EQ(fonts->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fonts->currentData().toString(), QStringLiteral("DejaVu Serif"));

    // A stored value differing only in case is one of the choices.
    custom.fontName = QStringLiteral("SERIF");
    setSettings(custom);
    window->refresh();
    EXPECT_EQ(fonts->currentText(), QStringLiteral("Serif"));
    // The extra item stays in the list although a built-in font is in effect again, so the user
    // can still go back to it.
    EXPECT_EQ(fonts->count(), choices + 1);

    // Choosing the extra item again writes the name as it was.
    fonts->setCurrentIndex(choices);
    EXPECT_EQ(settings().fontName, QStringLiteral("DejaVu Serif"));
}

TEST_F(SettingsWindowTest, HoverOffGreysOutDelayReachAndZone)
{
    QCheckBox *hover = control<QCheckBox>("hotEdgeEnabled");
    const QList<QWidget *> dependent{control<QSlider>("hotEdgeDwell"), control<QSlider>("hotEdgeThickness"),
                                     control<QComboBox>("hotEdgeSpan")};
    QLabel *delay = control<QLabel>("hotEdgeDwell.display");
    // Taken while hovering is still on, as the reference for the label's normal strength.
    const qreal shown = delay->palette().color(QPalette::WindowText).alphaF();
    // The default is on, so the first click turns it off. Going off, on and off again checks that
    // the controls come back and that greying works more than once.
    for (const bool on : {false, true, false}) {
        hover->click();
        ASSERT_EQ(settings().hotEdgeEnabled, on);
        for (QWidget *widget : dependent)
            EXPECT_EQ(widget->isEnabled(), on) << widget->objectName().toStdString() << " hover " << on;
        const qreal alpha = delay->palette().color(QPalette::WindowText).alphaF();
        // The label is greyed through the alpha of its text colour. The comparison works in both
        // directions: fainter than the reference when off, and not fainter when on.
        EXPECT_EQ(alpha < shown, !on) << "hover " << on;
    }
    // The choice of screen does not depend on hovering, so it must stay usable while hovering is
    // off.
    EXPECT_TRUE(control<QComboBox>("openOnScreen")->isEnabled());
}

TEST_F(SettingsWindowTest, PanesAreSelectedByNameIgnoringCaseAndRemembered)
{
    EXPECT_EQ(window->currentPane(), QStringLiteral("General"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));
    struct Step {
        const char *name;
        const char *selected;
    };
    for (const Step &step : {Step{"notes", "Notes"}, Step{"Nonsense", "Notes"}, Step{"", "Notes"},
                             Step{"GENERAL", "General"}, Step{"appearance", "Appearance"}}) {
        window->select(QString::fromLatin1(step.name));
        EXPECT_EQ(window->currentPane(), QString::fromLatin1(step.selected)) << step.name;
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(step.selected)) << step.name;
    }

    // A click on the bar's button is a selection too, and the next window opens on it.
    window->findChild<QAbstractButton *>(QStringLiteral("pane.Notes"))->click();
    varnel::WriteQueue::shared().settle();
    window = std::make_unique<SettingsWindow>();
    EXPECT_EQ(window->currentPane(), QStringLiteral("Notes"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Notes"));
    EXPECT_EQ(window->height(), window->fittedHeight(QStringLiteral("Notes")));
}

TEST_F(SettingsWindowTest, TheWindowFitsEachPaneAndKeepsItsTopEdge)
{
    window->present();
    window->move(300, 40);
    // Read after the move, so that the loop compares against the place where the window really is.
    const int top = window->geometry().top();
    // The fraction is cut off: an available height of 768 gives 614.4 and so 614. The scroll bar
    // check below compares for equality, so the window has to round its limit in the same way.
    const int room = int(window->screen()->availableGeometry().height() * 0.8);
    for (const QString &pane : SettingsWindow::paneNames()) {
        window->select(pane);
        // Lets pending resize and layout events run, so that the height and the scroll range
        // belong to the pane just selected.
        QCoreApplication::processEvents();
        EXPECT_EQ(window->height(), window->fittedHeight(pane)) << pane.toStdString();
        EXPECT_EQ(window->width(), 560);
        EXPECT_EQ(window->geometry().top(), top) << pane.toStdString();
        // Never taller than 80 % of the screen; the form scrolls instead.
        EXPECT_LE(window->height(), room) << pane.toStdString();
        const auto *form =
            qobject_cast<const QScrollArea *>(window->findChild<QStackedWidget *>()->currentWidget());
        ASSERT_NE(form, nullptr);
        // The form can scroll exactly when the window has reached its limit. A scroll range in a
        // smaller window would mean that the pane was not fitted, and none at the limit that it
        // was not cut.
        EXPECT_EQ(form->verticalScrollBar()->maximum() > 0, window->height() == room) << pane.toStdString();
    }
    EXPECT_GT(window->fittedHeight(QStringLiteral("General")), window->fittedHeight(QStringLiteral("Notes")));
}

TEST_F(SettingsWindowTest, CancellingTheFolderChooserChangesNothing)
{
    const QByteArray before = configText();
    control<QAbstractButton>("chooseFolder")->click();
    QFileDialog *chooser = window->folderChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(QDir(chooser->directory()).absolutePath(),
              QDir(Settings::defaults().resolvedNotesDirectory()).absolutePath());
    chooser->reject();
    EXPECT_EQ(settings(), Settings::defaults());
    EXPECT_EQ(configText(), before);

    // Choosing one writes it and shows it.
    QTemporaryDir elsewhere;
    control<QAbstractButton>("chooseFolder")->click();
    ASSERT_NE(window->folderChooser(), nullptr);
    emit window->folderChooser()->fileSelected(elsewhere.path());
    EXPECT_EQ(settings().notesDirectory, elsewhere.path());
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(Settings::load().settings.notesDirectory, elsewhere.path());
    EXPECT_EQ(control<QLabel>("notesPath")->toolTip(), elsewhere.path());
}

// A folder that cannot be written is said to be so before the notes move there.
TEST_F(SettingsWindowTest, AReadOnlyFolderIsWarnedOfBeforeSwitching)
{
    // Root writes anywhere on a writable file system; /proc/sys refuses even root.
    QTemporaryDir base;
    QString readOnly = base.filePath(QStringLiteral("locked"));
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(readOnly).isWritable())
        readOnly = QStringLiteral("/proc/sys");
    if (QFileInfo(readOnly).isWritable())
        GTEST_SKIP() << "no folder at hand that cannot be written";

    const QByteArray before = configText();
    for (const bool useIt : {false, true}) {
        control<QAbstractButton>("chooseFolder")->click();
        ASSERT_NE(window->folderChooser(), nullptr);
        emit window->folderChooser()->fileSelected(readOnly);
        window->folderChooser()->close();
        QMessageBox *warning = window->folderWarning();
        ASSERT_NE(warning, nullptr) << useIt;
        EXPECT_TRUE(warning->text().contains(QStringLiteral("read-only"))) << warning->text().toStdString();
        EXPECT_EQ(settings(), Settings::defaults()) << "nothing switched while asking";
        if (useIt) {
            for (QAbstractButton *button : warning->buttons()) {
                if (button->text() == QLatin1String("Use It Anyway"))
                    button->click();
            }
            EXPECT_EQ(settings().notesDirectory, readOnly);
        } else {
            warning->button(QMessageBox::Cancel)->click();
            EXPECT_EQ(settings(), Settings::defaults());
            EXPECT_EQ(configText(), before);
        }
    }
    QFile::setPermissions(base.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SettingsWindowTest, RevealAsksForTheNotesFolder)
{
    // The window only announces the request, with the resolved path as the argument; the test
    // expects one signal for one click.
    QSignalSpy reveal(window.get(), &SettingsWindow::revealFolderRequested);
    control<QAbstractButton>("revealFolder")->click();
    ASSERT_EQ(reveal.size(), 1);
    EXPECT_EQ(reveal[0][0].toString(), Settings::defaults().resolvedNotesDirectory());
}

TEST_F(SettingsWindowTest, TheTimestampCommitsHalfASecondAfterTheLastKeystroke)
{
    window->select(QStringLiteral("Notes"));
    window->present();
    QApplication::setActiveWindow(window.get());
    QLineEdit *field = control<QLineEdit>("timestampFormat");
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("HH:mm"));
    EXPECT_EQ(settings().timestampFormat, Settings::defaults().timestampFormat);

    // Another change of the record while typing leaves the field alone.
    Settings other = settings();
    other.pinned = true;
    setSettings(other);
    window->refresh();
    EXPECT_EQ(field->text(), QStringLiteral("HH:mm"));
    EXPECT_TRUE(control<QCheckBox>("pinned")->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(settings().timestampFormat, QStringLiteral("HH:mm"), 2000);
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(Settings::load().settings.timestampFormat, QStringLiteral("HH:mm"));
}

TEST_F(SettingsWindowTest, TheLoginCheckboxAsksAndThenShowsTheRealState)
{
    bool enabled = false;
    bool refuses = false;
    // The window asks this function for the state, so the box follows the answer and not the last
    // click. The variables are captured by reference, which lets the test change the answer later.
    window->setLaunchAtLoginStatus([&enabled] { return enabled; });
    QObject::connect(window.get(), &SettingsWindow::launchAtLoginToggleRequested, window.get(), [&] {
        if (!refuses)
            enabled = !enabled;
    });
    QCheckBox *login = control<QCheckBox>("launchAtLogin");
    login->click();
    EXPECT_TRUE(login->isChecked());
    refuses = true;
    // The click unticks the box, but the request is refused and the state stays enabled, so the
    // tick has to come back.
    login->click();
    EXPECT_TRUE(login->isChecked());
    // The login state is not part of the settings: after both clicks the file still holds exactly
    // the encoded defaults.
    EXPECT_EQ(configText(), Settings::defaults().encoded().value());
}

TEST_F(SettingsWindowTest, TheWarningShowsWhileTheHotKeyIsUnavailable)
{
    bool available = true;
    window->setHotKeyAvailability([&available] { return available; });
    window->present();
    for (const bool now : {false, true}) {
        available = now;
        window->refresh();
        EXPECT_EQ(window->hotKeyPreview()->text(),
                  now ? QString() : QStringLiteral("\u26A0\uFE0E Another app uses this. Pick another."));
        // The window grows with the warning's lines instead of the pane scrolling.
        EXPECT_EQ(window->height(), window->fittedHeight(QStringLiteral("General"))) << now;
    }
}

// The window in the running program: opened from the tray, the gear and automation, and
// the recorder's keys reaching the global hot keys.
namespace {
// Removes the remembered pane before a test launches the program, so that no pane chosen in an
// earlier test carries over.
class ProgramSettingsTest : public LaunchedProgram {
protected:
    void SetUp() override
    {
        LaunchedProgram::SetUp();
        QFile::remove(SettingsWindow::stateFilePath());
    }
    // Looks one value up in the state that automation reports. A key that is not listed gives an
    // empty string, which matches neither "true" nor "false".
    QString reported(const char *key) const
    {
        for (const auto &[name, value] : delegate->automation()->statePairs())
            if (name == QLatin1String(key))
                return value;
        return {};
    }
};
} // namespace

TEST_F(ProgramSettingsTest, TheTrayTheGearAndAutomationOpenIt)
{
    AppDelegate &app = launch(nullptr);
    // The window is not built at launch but on the first request, so there is none yet.
    EXPECT_EQ(app.preferences(), nullptr);

    const Command *tray = app.controller()->commands().find(QStringLiteral("showPreferences"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->title, QStringLiteral("Settings\u2026"));
    EXPECT_EQ(tray->key, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(tray->perform());
    ASSERT_NE(app.preferences(), nullptr);
    EXPECT_TRUE(app.preferences()->isVisible());
    EXPECT_EQ(reported("settingsOpen"), QStringLiteral("true"));
    app.preferences()->close();
    EXPECT_EQ(reported("settingsOpen"), QStringLiteral("false"));

    // Closing only hides the window. The gear has to bring back this same object and not build a
    // second one.
    SettingsWindow *first = app.preferences();
    emit app.controller()->chrome().settingsClicked();
    EXPECT_EQ(app.preferences(), first);
    EXPECT_TRUE(first->isVisible());

    // The text sent along names the pane, in any case. The next request comes without one and must
    // leave the pane as it is.
    fake.automation.deliver(QStringLiteral("VarnelShowSettings"), QStringLiteral("notes"));
    EXPECT_EQ(first->currentPane(), QStringLiteral("Notes"));
    fake.automation.deliver(QStringLiteral("VarnelShowSettings"));
    EXPECT_EQ(first->currentPane(), QStringLiteral("Notes"));
    fake.automation.deliver(QStringLiteral("VarnelShowSettings"), QStringLiteral("Appearance"));
    EXPECT_EQ(first->currentPane(), QStringLiteral("Appearance"));
}

TEST_F(ProgramSettingsTest, RecordingTheCurrentHotKeyRecordsItAndANewOneReplacesIt)
{
    AppDelegate &app = launch(nullptr);
    app.showPreferences();
    HotKeyRecorder *recorder = app.preferences()->hotKeyRecorder();
    const quint32 ctrlOpt = HotKeyChord::controlMask | HotKeyChord::optionMask;
    constexpr quint32 e = 14, k = 40;

    recorder->click();
    EXPECT_TRUE(fake.hotKeys.grabbed.isEmpty());
    // Pressed while recording, the current hot key reaches the recorder and not the panel.
    EXPECT_FALSE(fake.hotKeys.press(e, ctrlOpt));
    QTest::keyClick(recorder, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(app.controller()->isShown());
    EXPECT_EQ(settings().hotKey, QStringLiteral("ctrl+opt+e"));
    EXPECT_TRUE(fake.hotKeys.press(e, ctrlOpt));
    EXPECT_TRUE(app.controller()->isShown());
    app.controller()->hide();

    recorder->click();
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(settings().hotKey, QStringLiteral("ctrl+opt+k"));
    varnel::WriteQueue::shared().settle();
    EXPECT_EQ(Settings::load().settings.hotKey, QStringLiteral("ctrl+opt+k"));
    EXPECT_EQ(center.pauseCount(), 0);
    EXPECT_FALSE(fake.hotKeys.press(e, ctrlOpt));
    EXPECT_TRUE(fake.hotKeys.press(k, ctrlOpt));
    EXPECT_TRUE(app.controller()->isShown());
    EXPECT_EQ(recorder->text(), QStringLiteral("Control + Alt + K"));
    EXPECT_TRUE(app.preferences()->hotKeyPreview()->text().isEmpty());

    // A combination another program holds: taken, and the warning says so.
    fake.hotKeys.taken.push_back({40, ctrlOpt | HotKeyChord::commandMask});
    recorder->click();
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(settings().hotKey, QStringLiteral("ctrl+opt+cmd+k"));
    EXPECT_EQ(app.preferences()->hotKeyPreview()->text(), SettingsWindow::unavailableWarning());
    EXPECT_EQ(reported("problems"), QStringLiteral("hotKey"));
}

// On a small screen the taller pane must not push the window's bottom rows off the screen,
// where no scrolling reaches them.
TEST_F(SettingsWindowTest, ATallerPaneKeepsTheWindowOnItsScreen)
{
    window->select(QStringLiteral("Notes"));
    window->present();
    const QRect room = window->screen()->availableGeometry();
    window->move(room.left() + 10, room.bottom() - window->height() - 5);
    window->select(QStringLiteral("General"));
    EXPECT_GT(window->height(), window->fittedHeight(QStringLiteral("Notes")));
    EXPECT_LE(window->frameGeometry().bottom(), room.bottom());
    EXPECT_GE(window->frameGeometry().top(), room.top());
    EXPECT_EQ(window->x(), room.left() + 10);
}

// Cleared and left, the field shows the format in effect (the default), not a blank that
// means it.
TEST_F(SettingsWindowTest, LeavingTheTimestampFieldShowsTheFormatInEffect)
{
    window->select(QStringLiteral("Notes"));
    window->present();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit *field = control<QLineEdit>("timestampFormat");
    for (const bool byReturn : {false, true}) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_TRUE(field->text().isEmpty());
        if (byReturn)
            QTest::keyClick(field, Qt::Key_Return);
        else
            control<QAbstractButton>("chooseFolder")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(settings().timestampFormat, Settings::defaults().timestampFormat) << byReturn;
        EXPECT_EQ(field->text(), Settings::defaults().timestampFormat) << byReturn;
    }
}
