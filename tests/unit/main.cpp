#include <QGuiApplication>
#include <gtest/gtest.h>

// Model code uses QImage and QFont, which need a GUI application object; the
// offscreen platform keeps the unit tests independent of a display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
