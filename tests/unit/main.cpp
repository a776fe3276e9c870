#include "model/WriteQueue.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// What a test handed to the writer is on the disk, and answered, before the next test
// begins: no file of one test lands in the folders of the next.
class SettleWrites : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { varnel::WriteQueue::shared().settle(); }
};

} // namespace

// Model code uses QImage and QFont, which need a GUI application object; the
// offscreen platform keeps the unit tests independent of a display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettleWrites);
    return RUN_ALL_TESTS();
}
