#include "model/WriteQueue.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a test handed to the writer is on the disk, and answered, before the next test
// begins: no file of one test lands in the folders of the next.
class SettleWrites : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { varnel::WriteQueue::shared().settle(); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // config.json and notes written by the code under test go to a folder of this run.
    QTemporaryDir support;
    qputenv("VARNEL_SUPPORT_DIR", support.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettleWrites);
    return RUN_ALL_TESTS();
}
