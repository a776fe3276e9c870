#include "panel/PanelWindow.h"

#include "PanelOnFolder.h"
#include "panel/NotePanel.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

class PanelWindowTest : public PanelOnFolder {
protected:
    void SetUp() override
    {
        PanelOnFolder::SetUp();
        write("A", "Groceries\n");
        start().show();
        QApplication::processEvents();
        shown = controller->panel()->geometry();
    }
    // What a window manager does to a window it places by its own rules.
    void moveFromOutside(QPoint to)
    {
        controller->panel()->move(to);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QRect shown;
};

} // namespace

TEST_F(PanelWindowTest, APanelMovedByTheWindowManagerGoesBackToItsPlace)
{
    ASSERT_EQ(shown.topLeft(), QPoint(1440 - 400, 12));
    moveFromOutside(QPoint(0, 12));
    EXPECT_EQ(controller->panel()->pos(), shown.topLeft());
    moveFromOutside(QPoint(0, 12));
    EXPECT_EQ(controller->panel()->pos(), shown.topLeft());
    // One that insists has the last word.
    moveFromOutside(QPoint(0, 12));
    EXPECT_EQ(controller->panel()->pos(), QPoint(0, 12));

    // The panel's own placements are held anew: a resize, then the next show.
    controller->resizePanel(500, true);
    QApplication::processEvents();
    EXPECT_EQ(controller->panel()->geometry(), QRect(1440 - 500, 12, 500, shown.height()));
    moveFromOutside(QPoint(0, 12));
    EXPECT_EQ(controller->panel()->pos(), QPoint(1440 - 500, 12));
    controller->hide();
    QApplication::processEvents();
    EXPECT_FALSE(controller->panel()->isVisible());
    controller->show();
    QApplication::processEvents();
    moveFromOutside(QPoint(0, 12));
    EXPECT_EQ(controller->panel()->pos(), QPoint(1440 - 500, 12));
}
