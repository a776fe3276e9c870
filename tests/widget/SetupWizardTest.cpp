#include "app/SetupWizard.h"

#include "app/SetupDiagramView.h"
#include "app/SetupFlow.h"
#include "app/settings/HotKeyRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace varnel;

// MARK: the flow without a window

TEST(SetupFlow, TheCounterFollowsTheHoverAnswerAndContinueSkipsTheZonePage)
{
    // The default answers have hover on, so the route is side, hover, zone, login, done. The done
    // page is not counted, which gives 4.
    SetupFlow flow;
    EXPECT_EQ(flow.counter(), QStringLiteral("Step 1 of 4"));
    flow.next();
    EXPECT_EQ(flow.step(), SetupStep::hover);
    EXPECT_EQ(flow.counter(), QStringLiteral("Step 2 of 4"));
    // Index 1 on the hover page is the No answer. It takes the zone page off the route, so the
    // total falls from 4 to 3 at once while the page itself stays number 2.
    ASSERT_TRUE(flow.choose(1));
    EXPECT_EQ(flow.counter(), QStringLiteral("Step 2 of 3"));
    // With the zone page gone, one next() leads from hover straight to login, which is now both
    // the third and the last counted page.
    flow.next();
    EXPECT_EQ(flow.step(), SetupStep::login);
    EXPECT_EQ(flow.counter(), QStringLiteral("Step 3 of 3"));
    flow.next();
    EXPECT_EQ(flow.step(), SetupStep::done);
    EXPECT_EQ(flow.counter(), QStringLiteral("Done"));
    // Finishing is the window's: the flow stays on done.
    flow.next();
    EXPECT_EQ(flow.step(), SetupStep::done);
}

TEST(SetupFlow, BackGoesToTheLastPageFromDoneAndStaysOnTheFirst)
{
    // Here nexts is the number of next() calls that lead to the named page, and after is where a
    // single back() lands from there. With hover off the later pages are one call nearer: login
    // takes 3 calls with the zone page and 2 without it.
    struct Case {
        const char *name;
        bool hover;
        int nexts;
        SetupStep after;
    };
    const Case cases[] = {
        {"first page", true, 0, SetupStep::side},
        {"hover page", true, 1, SetupStep::side},
        {"login page, hover on", true, 3, SetupStep::zone},
        {"login page, hover off", false, 2, SetupStep::hover},
        {"done, hover on", true, 4, SetupStep::login},
        {"done, hover off", false, 3, SetupStep::login},
    };
    for (const Case &c : cases) {
        // Hover is settled before the first next(), so the route is fixed from the start and no
        // choose() is needed on the way.
        SetupFlow flow(SetupChoices{.hover = c.hover});
        for (int i = 0; i < c.nexts; ++i)
            flow.next();
        // On the first page there is nothing to go back to, and the step must stay on side.
        flow.back();
        EXPECT_EQ(flow.step(), c.after) << c.name;
    }
}

TEST(SetupFlow, ChoosingRecordsTheAnswerOfThePageAndClampsTheZone)
{
    // Each expected value names just the field its page answers; the others keep their defaults,
    // and the loop fills in the span.
    struct Case {
        int nexts;
        int index;
        SetupChoices expected;
    };
    // An index outside the page's options is pulled to the nearest end instead of being refused.
    // Index 5 on the side page becomes the second answer, right; on the zone page 9 becomes the
    // last one, ends, and -1 the first one, full.
    const Case cases[] = {
        {0, 0, {.edge = Edge::left}},
        {0, 1, {.edge = Edge::right}},
        {0, 5, {.edge = Edge::right}},
        {1, 1, {.hover = false}},
        {2, 2, {.span = QStringLiteral("bottom")}},
        {2, 9, {.span = QStringLiteral("ends")}},
        {2, -1, {.span = QStringLiteral("full")}},
        {3, 1, {.launchAtLogin = false}},
    };
    for (const Case &c : cases) {
        // The starting span is one that no zone case expects, so a choose() that left the span
        // alone would fail there. On the other pages the same value shows that their answers do
        // not touch it.
        SetupFlow flow(SetupChoices{.span = QStringLiteral("top")});
        for (int i = 0; i < c.nexts; ++i)
            flow.next();
        EXPECT_TRUE(flow.choose(c.index));
        SetupChoices expected = c.expected;
        // The zone page is two steps in. Everywhere else the span must come out as it went in.
        if (c.nexts != 2)
            expected.span = QStringLiteral("top");
        EXPECT_EQ(flow.choices(), expected) << rawValue(flow.step()).toStdString() << " " << c.index;
        // Reading the answer back as a position must give the clamped index, not the one passed
        // in: 9 comes back as the number of options less one, and -1 as 0.
        EXPECT_EQ(flow.selectedIndex(), std::clamp(c.index, 0, int(flow.options().size()) - 1))
            << rawValue(flow.step()).toStdString() << " " << c.index;
    }

    // Four steps with hover on reach done, which asks nothing. There choose() returns false and
    // the answers stay equal to an untouched set.
    SetupFlow done;
    for (int i = 0; i < 4; ++i)
        done.next();
    EXPECT_FALSE(done.choose(0));
    EXPECT_EQ(done.choices(), SetupChoices{});
    EXPECT_TRUE(done.options().isEmpty());
}

TEST(SetupFlow, TextsNameTheEdgeTheKeyAndThePartOfTheEdge)
{
    struct Case {
        const char *name;
        SetupChoices choices;
        int nexts;
        QString title;
        QString detail;
    };
    const Case cases[] = {
        {"hover on",
         {.edge = Edge::left},
         1,
         QStringLiteral("Open the panel when the cursor rests at the left edge?"),
         QStringLiteral("Control + Alt + E shows or hides it either way. Click the shortcut to change it.")},
        {"hover off",
         {.hover = false},
         1,
         QStringLiteral("Open the panel when the cursor rests at the right edge?"),
         QStringLiteral(
             "Press Control + Alt + E to show or hide it at the right edge. Click the shortcut to pick "
             "one you can press with one hand.")},
        {"zone",
         {.edge = Edge::left},
         2,
         QStringLiteral("Which part of the left edge?"),
         QStringLiteral(
             "A shorter part stops the panel opening when you leave the cursor at the edge while you "
             "work.")},
        {"login",
         {},
         3,
         QStringLiteral("Open Varnel when you log in?"),
         QStringLiteral("Varnel lives in the system tray. The hotkey only works while it is running.")},
        {"done, both ends",
         {.edge = Edge::left, .span = QStringLiteral("ends")},
         4,
         QStringLiteral("You're all set"),
         QStringLiteral(
             "Press Control + Alt + E to show or hide your notes. Or rest the cursor at either end of the "
             "left edge of the screen.\n\nYou can change any of this in Settings.")},
        {"done, top",
         {.span = QStringLiteral("top"), .hotKey = QStringLiteral("cmd+shift+space")},
         4,
         QStringLiteral("You're all set"),
         QStringLiteral(
             "Press Shift + Super + Space to show or hide your notes. Or rest the cursor at the top of "
             "the right edge of the screen.\n\nYou can change any of this in Settings.")},
        {"done, unknown span",
         {.span = QStringLiteral("middle")},
         4,
         QStringLiteral("You're all set"),
         QStringLiteral(
             "Press Control + Alt + E to show or hide your notes. Or rest the cursor at the right edge "
             "of the screen.\n\nYou can change any of this in Settings.")},
        {"done, no hover, key as typed",
         {.hover = false, .hotKey = QStringLiteral("hyper+q")},
         3,
         QStringLiteral("You're all set"),
         QStringLiteral(
             "Press hyper+q to show or hide your notes.\n\nYou can change any of this in Settings.")},
    };
    for (const Case &c : cases) {
        SetupFlow flow(c.choices);
        for (int i = 0; i < c.nexts; ++i)
            flow.next();
        EXPECT_EQ(flow.title(), c.title) << c.name;
        EXPECT_EQ(flow.detail(), c.detail) << c.name;
    }
}

TEST(SetupFlow, ScriptedCommandsAreTheFourAndNothingElse)
{
    using Kind = SetupFlow::Action::Kind;
    // An action of nullopt means the text is refused. The comparison covers the kind and the
    // number together.
    struct Case {
        const char *command;
        std::optional<SetupFlow::Action> action;
    };
    // The number must fill everything after the colon. A sign is accepted, so +1 gives 1, but a
    // space before or after it is not, and neither is 99999999999, which is beyond a 32-bit int.
    // The range of the page is not checked at this point: 9 and -1 pass, and choose() clamps them
    // later. Words must match in case too, so Next is refused.
    const Case cases[] = {
        {"next", SetupFlow::Action{Kind::next}},
        {"back", SetupFlow::Action{Kind::back}},
        {"skip", SetupFlow::Action{Kind::skip}},
        {"choose:2", SetupFlow::Action{Kind::choose, 2}},
        {"choose:9", SetupFlow::Action{Kind::choose, 9}},
        {"choose:-1", SetupFlow::Action{Kind::choose, -1}},
        {"choose:+1", SetupFlow::Action{Kind::choose, 1}},
        {"choose:", std::nullopt},
        {"choose:x", std::nullopt},
        {"choose: 2", std::nullopt},
        {"choose:2 ", std::nullopt},
        {"choose:99999999999", std::nullopt},
        {"Next", std::nullopt},
        {"open", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SetupFlow::parse(QString::fromLatin1(c.command)), c.action) << c.command;
}

// MARK: the window

namespace {

// Gives each test its own wizard with default answers, already on screen. The length of endings
// tells how often the wizard ended, and each entry tells how: with choices, or with nullopt.
class SetupWizardTest : public ::testing::Test {
protected:
    // Also called by hand in the test that closes every page. Assigning the new wizard destroys
    // the one before, and its connection goes with it.
    void SetUp() override
    {
        wizard = std::make_unique<SetupWizard>(SetupChoices{});
        // Connected before present(), so that no ending can slip by unrecorded.
        QObject::connect(wizard.get(), &SetupWizard::ended,
                         [this](const std::optional<SetupChoices> &choices) { endings.push_back(choices); });
        wizard->present();
    }

    // Finds a child by type and object name, and gives null when no child matches both. The names
    // used in these tests must therefore follow the ones the wizard sets.
    template <typename T> T *part(const char *name) const
    {
        return wizard->findChild<T *>(QString::fromLatin1(name));
    }
    QPushButton *button(const char *name) const { return part<QPushButton>(name); }
    // Asks whether the widget itself was hidden, whatever the state of its parents, so the answer
    // reflects what the page decided for this one part.
    bool shown(const char *name) const { return !part<QWidget>(name)->isHidden(); }
    // Returns a list and not a single title, so that two options checked at once, or none, show up
    // in the comparison.
    QStringList checkedOptions() const
    {
        QStringList titles;
        for (QRadioButton *radio : wizard->findChildren<QRadioButton *>()) {
            // A button not offered on the present page is passed over even if it is still checked.
            if (!radio->isHidden() && radio->isChecked())
                titles << radio->text();
        }
        return titles;
    }
    // Moves only forward, and reaching the step is the loop's only way out. The step must be the
    // present one or lie ahead on the route: not a page already passed, and not the zone page with
    // hover off.
    void goTo(SetupStep step)
    {
        while (wizard->step() != step)
            wizard->next();
    }

    std::unique_ptr<SetupWizard> wizard;
    std::vector<std::optional<SetupChoices>> endings;
};

} // namespace

TEST_F(SetupWizardTest, ButtonsAndPartsOfEachPage)
{
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Set Up Varnel"));
    struct Case {
        SetupStep step;
        bool skip, back, diagram, icon, recorder;
        const char *next;
        QStringList checked;
    };
    // The order matters, because one wizard walks through the whole table and goTo() cannot turn
    // back. Each page shows either the diagram or the icon, never both. Back is missing only on
    // the first page and Skip only on the last.
    const Case cases[] = {
        {SetupStep::side, true, false, true, false, false, "Continue", {QStringLiteral("Right")}},
        {SetupStep::hover, true, true, true, false, true, "Continue", {QStringLiteral("Yes")}},
        {SetupStep::zone, true, true, true, false, false, "Continue", {QStringLiteral("The whole edge")}},
        {SetupStep::login, true, true, false, true, false, "Continue", {QStringLiteral("Yes")}},
        {SetupStep::done, false, true, true, false, false, "Try It Now", {}},
    };
    for (const Case &c : cases) {
        goTo(c.step);
        const std::string page = rawValue(c.step).toStdString();
        EXPECT_EQ(shown("setupSkip"), c.skip) << page;
        EXPECT_EQ(shown("setupBack"), c.back) << page;
        EXPECT_EQ(shown("setupDiagram"), c.diagram) << page;
        EXPECT_EQ(shown("setupIcon"), c.icon) << page;
        // Unlike isHidden(), isVisible() is also false when a parent is hidden, so it does not
        // matter whether the page hides the recorder or something around it.
        EXPECT_EQ(part<QWidget>("setupRecorder")->isVisible(), c.recorder) << page;
        EXPECT_EQ(button("setupNext")->text(), QString::fromLatin1(c.next)) << page;
        EXPECT_EQ(checkedOptions(), c.checked) << page;
    }
    // Arriving at done ends nothing yet; that takes one more press.
    EXPECT_TRUE(endings.empty());
}

TEST_F(SetupWizardTest, RadioButtonsAnswerAndTheCounterFollowsAtOnce)
{
    part<QRadioButton>("setupOption.0")->click();
    EXPECT_EQ(wizard->choices().edge, Edge::left);
    EXPECT_EQ(wizard->diagram()->edge(), Edge::left);
    button("setupNext")->click();
    EXPECT_EQ(part<QLabel>("setupStep")->text(), QStringLiteral("Step 2 of 4"));
    EXPECT_EQ(wizard->diagram()->span(), std::optional<QString>(QStringLiteral("full")));
    part<QRadioButton>("setupOption.1")->click();
    EXPECT_EQ(part<QLabel>("setupStep")->text(), QStringLiteral("Step 2 of 3"));
    EXPECT_EQ(checkedOptions(), QStringList{QStringLiteral("No \u2014 I'll use the hotkey")});
    button("setupNext")->click();
    EXPECT_EQ(wizard->step(), SetupStep::login);
}

TEST_F(SetupWizardTest, ReturnContinuesAndEscapeGoesBackWhereThereIsABack)
{
    // Keys go to the focused widget, which exists only while a window of the application is
    // active. Without this wait the presses could miss the widget they are meant for.
    QApplication::setActiveWindow(wizard.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    // Looks the focus up again for each key, since a change of page may move it, and falls back to
    // the window when nothing has it.
    const auto press = [this](Qt::Key key) {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : wizard.get(), key);
    };
    press(Qt::Key_Escape);
    EXPECT_EQ(wizard->step(), SetupStep::side) << "no Back on the first page";
    press(Qt::Key_Return);
    EXPECT_EQ(wizard->step(), SetupStep::hover);
    // Key_Return is the main key and Key_Enter the one on the keypad; both have to continue.
    press(Qt::Key_Enter);
    EXPECT_EQ(wizard->step(), SetupStep::zone);
    press(Qt::Key_Escape);
    EXPECT_EQ(wizard->step(), SetupStep::hover);
    // Escape turned back a page or did nothing, but it did not close the window.
    EXPECT_TRUE(endings.empty());
}

// Space presses the focused button: after a page change it must land on an answer of the
// new page (or on the last page's "Try It Now"), never on Skip Setup, whichever way the
// user continued.
TEST_F(SetupWizardTest, EachNewPageGivesTheKeyboardToItsAnswerAndSpaceNeverSkips)
{
    QApplication::setActiveWindow(wizard.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto expectOnAnswer = [&](const char *how) {
        const std::string page = rawValue(wizard->step()).toStdString() + ", " + how;
        if (wizard->step() == SetupStep::done) {
            EXPECT_EQ(focused(), button("setupNext")) << page;
            return;
        }
        auto *radio = qobject_cast<QRadioButton *>(focused());
        ASSERT_NE(radio, nullptr) << page;
        EXPECT_TRUE(radio->isChecked()) << page;
        QTest::keyClick(radio, Qt::Key_Space);
        EXPECT_TRUE(endings.empty()) << page;
        EXPECT_EQ(focused(), radio) << page;
    };
    expectOnAnswer("first page");
    // Return from an answer, and Space on a Continue reached by Tab.
    for (int page = 0; page < 4; ++page) {
        if (page % 2 == 0) {
            QTest::keyClick(focused(), Qt::Key_Return);
            expectOnAnswer("after Return");
        } else {
            button("setupNext")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button("setupNext"), Qt::Key_Space);
            expectOnAnswer("after Continue");
        }
    }
    ASSERT_EQ(wizard->step(), SetupStep::done);
    // Back by the keyboard too lands on the answer of the page it returns to.
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_EQ(wizard->step(), SetupStep::login);
    expectOnAnswer("after Escape");
    EXPECT_TRUE(endings.empty());
}

TEST_F(SetupWizardTest, TryItNowEndsWithTheChoicesOnceAndClosingAfterwardsDoesNothing)
{
    // Left is not the default, so finding it in the ending proves that the answer was carried
    // through.
    wizard->choose(0);
    goTo(SetupStep::done);
    // Back from done reopens the questions without ending anything, so the single ending below
    // comes from the later press.
    button("setupBack")->click();
    EXPECT_EQ(wizard->step(), SetupStep::login);
    wizard->next();
    button("setupNext")->click();
    // Stops the test here if nothing arrived, as the next lines index into the list.
    ASSERT_EQ(endings.size(), 1u);
    ASSERT_TRUE(endings[0].has_value());
    EXPECT_EQ(endings[0]->edge, Edge::left);
    EXPECT_TRUE(wizard->isFinished());
    EXPECT_FALSE(wizard->isVisible());

    // Each of these calls can move or end a wizard that is still open. After the ending they must
    // add no second entry.
    wizard->close();
    wizard->next();
    wizard->skip();
    EXPECT_EQ(endings.size(), 1u);
}

TEST_F(SetupWizardTest, ClosingOnAnyPageEndsWithoutChoices)
{
    for (const SetupStep step :
         {SetupStep::side, SetupStep::hover, SetupStep::zone, SetupStep::login, SetupStep::done}) {
        // Every page needs a wizard that has not ended yet, so the fixture is set up again. The
        // list is cleared after the swap, which leaves the size to count this page alone.
        SetUp();
        endings.clear();
        goTo(step);
        wizard->close();
        ASSERT_EQ(endings.size(), 1u) << rawValue(step).toStdString();
        // This holds on done as well: closing the window there drops the answers, and only the
        // button hands them over.
        EXPECT_EQ(endings[0], std::nullopt) << rawValue(step).toStdString();
        wizard->close();
        EXPECT_EQ(endings.size(), 1u) << rawValue(step).toStdString();
    }
}

TEST_F(SetupWizardTest, SkipEndsWithoutChoicesAndStopsTheRecorder)
{
    // Up when recording asks for the pause, down when it gives it back: 1 means paused, 0 means
    // that both hooks ran equally often. The hooks refer to this local, so the recording has to be
    // over before the test returns.
    int paused = 0;
    wizard->recorder()->setPauseHooks([&paused] { ++paused; }, [&paused] { --paused; });
    wizard->next();
    wizard->recorder()->start();
    EXPECT_EQ(paused, 1);
    // Skipping in the middle of a recording has to run the second hook too, or the pause would
    // outlast the window.
    button("setupSkip")->click();
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(wizard->recorder()->isRecording());
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0], std::nullopt);
}

TEST_F(SetupWizardTest, ARecordedKeyIsTheAnswerAndTheTextsSpeakOfIt)
{
    wizard->next();
    // Raising the signal by hand takes the place of a finished recording, so no keys need to be
    // pressed.
    emit wizard->recorder()->recorded(QStringLiteral("ctrl+opt+k"));
    EXPECT_EQ(wizard->choices().hotKey, QStringLiteral("ctrl+opt+k"));
    EXPECT_TRUE(part<QLabel>("setupDetail")->text().startsWith(QStringLiteral("Control + Alt + K shows")));
    // Nothing was typed into the recorder itself, yet its own text has to show the new key in
    // words, with opt read as Alt.
    EXPECT_EQ(wizard->recorder()->text(), QStringLiteral("Control + Alt + K"));
}

TEST_F(SetupWizardTest, AutomateDrivesTheZonePage)
{
    goTo(SetupStep::zone);
    wizard->automate(QStringLiteral("choose:2"));
    EXPECT_EQ(checkedOptions(), QStringList{QStringLiteral("The bottom end")});
    EXPECT_EQ(wizard->choices().span, QStringLiteral("bottom"));
    // A command without a number does not parse, so the earlier answer stays.
    wizard->automate(QStringLiteral("choose:"));
    EXPECT_EQ(wizard->choices().span, QStringLiteral("bottom"));
    // This one parses, and the clamp then takes it to the last option. Answer, radio button and
    // diagram must agree on it.
    wizard->automate(QStringLiteral("choose:9"));
    EXPECT_EQ(wizard->choices().span, QStringLiteral("ends"));
    EXPECT_EQ(checkedOptions(), QStringList{QStringLiteral("Both ends")});
    EXPECT_EQ(wizard->diagram()->span(), std::optional<QString>(QStringLiteral("ends")));

    // An unknown word is ignored and the page does not move.
    wizard->automate(QStringLiteral("sideways"));
    EXPECT_EQ(wizard->step(), SetupStep::zone);
    wizard->automate(QStringLiteral("back"));
    EXPECT_EQ(wizard->step(), SetupStep::hover);
    // Three steps from hover, by way of zone and login. The closing text then speaks of the span
    // that was set by command.
    wizard->automate(QStringLiteral("next"));
    wizard->automate(QStringLiteral("next"));
    wizard->automate(QStringLiteral("next"));
    EXPECT_EQ(wizard->step(), SetupStep::done);
    EXPECT_TRUE(part<QLabel>("setupDetail")->text().contains(QStringLiteral("either end of the right edge")));
    // Works on done even though the Skip button is hidden there, and still ends without choices.
    wizard->automate(QStringLiteral("skip"));
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0], std::nullopt);
}

// MARK: the diagram

TEST(SetupDiagramView, HighlightsThePartOfTheEdgeOrShowsThePanel)
{
    SetupDiagramView view;
    // No window or layout sizes the view here, and the rectangles below hold only for 220 by 138.
    view.resize(view.sizeHint());
    EXPECT_EQ(view.sizeHint(), QSize(220, 138));
    // The screen is the view inset by 1; the strip runs below the 9-point top bar.
    const qreal top = 10, bottom = 137, sixth = (bottom - top) / 6;
    struct Case {
        Edge edge;
        std::optional<QString> span;
        QList<QRectF> segments;
    };
    // The strip is 5 wide and lies inside the screen, which runs from x 1 to 219: it starts at 1
    // on the left and at 219 - 5 = 214 on the right. Its height is 137 - 10 = 127, and an end
    // takes a sixth of that, about 21.2. An unknown span is drawn like full.
    const Case cases[] = {
        {Edge::right, QStringLiteral("full"), {QRectF(214, top, 5, bottom - top)}},
        {Edge::left, QStringLiteral("anything"), {QRectF(1, top, 5, bottom - top)}},
        {Edge::left, QStringLiteral("top"), {QRectF(1, top, 5, sixth)}},
        {Edge::right, QStringLiteral("bottom"), {QRectF(214, bottom - sixth, 5, sixth)}},
        {Edge::right,
         QStringLiteral("ends"),
         {QRectF(214, top, 5, sixth), QRectF(214, bottom - sixth, 5, sixth)}},
    };
    for (const Case &c : cases) {
        view.setEdge(c.edge);
        view.setSpan(c.span);
        // Every case sets a span, which is why it can be dereferenced for the message.
        EXPECT_EQ(view.highlightedSegments(), c.segments) << c.span->toStdString();
        EXPECT_EQ(view.panelRect(), std::nullopt);
    }

    // Without a span the view turns from marking the edge to drawing the open panel; the two never
    // appear together in these cases.
    view.setSpan(std::nullopt);
    EXPECT_TRUE(view.highlightedSegments().isEmpty());
    // The screen is 220 - 2 = 218 wide, so the panel takes 65.4. It keeps 4 clear of the edge and
    // of the top and bottom: x is 5 on the left and 219 - 4 - 65.4 = 149.6 on the right, and the
    // height is 127 - 8 = 119.
    const qreal width = 218 * 0.3;
    for (const auto &[edge, x] :
         {std::pair{Edge::left, 1.0 + 4}, std::pair{Edge::right, 219.0 - 4 - width}}) {
        view.setEdge(edge);
        EXPECT_EQ(view.panelRect(), QRectF(x, top + 4, width, bottom - top - 8))
            << rawValue(edge).toStdString();
    }
}

// The strip and the text bars are faded label colours: on white, black at a third of the
// tertiary label's strength and at half the secondary label's.
TEST(SetupDiagramView, PaintsTheStripAndTheTextBarsFaint)
{
    SetupDiagramView view;
    QPalette colors = view.palette();
    colors.setColor(QPalette::Base, Qt::white);
    colors.setColor(QPalette::WindowText, Qt::black);
    view.setPalette(colors);
    view.resize(view.sizeHint());
    auto greyAt = [&view](QPointF point) { return qGray(view.grab().toImage().pixel(point.toPoint())); };
    auto expected = [](qreal alpha) { return int(std::lround(255 * (1 - alpha))); };

    view.setEdge(Edge::right);
    view.setSpan(QStringLiteral("top"));
    // The middle of the strip, away from the highlighted sixth.
    EXPECT_NEAR(greyAt(QPointF(216, 80)), expected(0.26 * 0.3), 2);
    // The top bar in the quaternary label colour.
    EXPECT_NEAR(greyAt(QPointF(110, 5)), expected(0.1), 2);

    view.setSpan(std::nullopt);
    const QRectF panel = *view.panelRect();
    // Inside the first text bar (lower edge 12 below the panel's top, 3 high), over the
    // panel's accent fill: only compare with the fill just beside the bar.
    const QPointF inBar(panel.left() + 10, panel.top() + 10.5);
    const QPointF besideBar(panel.left() + 10, panel.top() + 15.5);
    const QImage image = view.grab().toImage();
    const QColor bar = image.pixelColor(inBar.toPoint());
    const QColor fill = image.pixelColor(besideBar.toPoint());
    // Black at alpha a over the fill darkens each channel by the factor 1 - a.
    EXPECT_NEAR(bar.redF() / fill.redF(), 1 - 0.5 * 0.5, 0.03);
}
