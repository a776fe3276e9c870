/*
 * The search field is driven here as a user or the program would drive it, by keystrokes, focus
 * changes, clicks and setters, and its appearance is compared as one short string. Two inputs
 * decide that appearance: whether the editor has the focus and whether there is a query. The
 * signals are counted separately, because a change from code must stay silent while a change by
 * the user must be reported.
 */
#include "views/SearchField.h"

#include "views/KeycapView.h"
#include "views/PointerButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// A field in a shown window of its own, beside a button that can take the keyboard away.
class SearchFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 40);
        other = new QLineEdit(&window);
        field = new SearchField(&window);
        field->setGeometry(0, 0, 300, 28);
        other->setGeometry(0, 30, 100, 10);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // "idle" or "engaged", by the keycap shown; then the clear button and the count.
    QString look() const
    {
        QString text =
            field->activeKeycap()->isVisibleTo(&window) ? QStringLiteral("engaged") : QStringLiteral("idle");
        // Exactly one keycap may show. If both or neither do, this mark makes the comparison with
        // any expected look fail.
        if (field->idleKeycap()->isVisibleTo(&window) == field->activeKeycap()->isVisibleTo(&window))
            text += QStringLiteral("?keycaps");
        if (field->clearButton()->isVisibleTo(&window))
            text += QStringLiteral("+clear");
        if (field->countLabel()->isVisibleTo(&window))
            text += QStringLiteral("+count");
        return text;
    }

    QWidget window;
    QLineEdit *other = nullptr;
    SearchField *field = nullptr;
};

} // namespace

TEST_F(SearchFieldTest, SettingTheQueryFromCodeReportsNothing)
{
    QSignalSpy changes(field, &SearchField::searchChanged);
    field->setQuery(QStringLiteral("milk"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(field->query(), QStringLiteral("milk"));
    EXPECT_TRUE(field->isEngaged());
    EXPECT_EQ(look(), QStringLiteral("engaged+clear"));

    QTest::keyClicks(field->editor(), QStringLiteral("y"));
    // One keystroke gives one signal, and the text goes on after the query set from code, so the
    // signal carries the whole query and not just the typed letter.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toString(), QStringLiteral("milky"));
}

TEST_F(SearchFieldTest, TheCountShowsForATextAndAQuery)
{
    struct Step {
        const char *name;
        const char *query;
        const char *status;
        const char *look;
    };
    const Step steps[] = {
        {"a status", "milk", "2 of 7", "engaged+clear+count"},
        {"an empty status", "milk", "", "engaged+clear"},
        {"a status again", "milk", "No results", "engaged+clear+count"},
        {"the query cleared", "", nullptr, "idle"},
    };
    // The steps share one field, so each starts from what the last one left. The final step sets
    // no status: "No results" was the last one given, and the count must vanish because the query
    // is gone.
    for (const Step &step : steps) {
        field->setQuery(QString::fromLatin1(step.query));
        if (step.status)
            field->setSearchStatusText(QString::fromLatin1(step.status));
        EXPECT_EQ(look(), QString::fromLatin1(step.look)) << step.name;
    }
}

TEST_F(SearchFieldTest, LeavingTheFieldKeepsTheEngagedLookOnlyWithAQuery)
{
    field->editor()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(field->isEngaged());
    EXPECT_EQ(look(), QStringLiteral("engaged"));

    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(field->isEngaged());
    EXPECT_EQ(look(), QStringLiteral("idle"));

    // The focus leaves in the same way as before, but now a query is present, and that alone keeps
    // the field engaged.
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("eggs"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(field->isEngaged());
    EXPECT_EQ(look(), QStringLiteral("engaged+clear"));
}

TEST_F(SearchFieldTest, TheClearButtonReportsTheEmptyQueryOnce)
{
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("eggs"));
    // The spies are made after the typing, so the four keystrokes of "eggs" are not counted.
    QSignalSpy changes(field, &SearchField::searchChanged);
    QSignalSpy engaged(field, &SearchField::engagedChanged);
    field->clearButton()->click();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toString(), QString());
    EXPECT_EQ(field->query(), QString());
    // Still being edited, so still engaged: nothing to report there.
    EXPECT_EQ(engaged.count(), 0);
    EXPECT_EQ(look(), QStringLiteral("engaged"));
}
