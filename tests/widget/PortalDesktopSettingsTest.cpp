#include "platform/PortalDesktopSettings.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(PortalDesktopSettings, WithoutAPortalOptionsAreOffAndThePaletteDecidesDarkness)
{
    PortalDesktopSettings settings(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(settings.reduceMotion());
    EXPECT_FALSE(settings.increaseContrast());
    EXPECT_FALSE(settings.read(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast")));

    const QPalette saved = QApplication::palette();
    QSignalSpy changed(&settings, &DesktopSettings::changed);
    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    QApplication::setPalette(light);
    EXPECT_FALSE(settings.prefersDark());

    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    EXPECT_TRUE(settings.prefersDark());
    EXPECT_GE(changed.count(), 1) << "a palette change is a change of appearance";
    QApplication::setPalette(saved);
}

} // namespace
