/*
 * Answers accessibility questions from one process-wide DesktopSettings source and derives
 * durations, opacities and text colours from the answers. The source is not owned, and each
 * question tests it for null first.
 */
#include "views/Access.h"

#include "platform/DesktopSettings.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <cmath>

namespace varnel {

namespace {

// The QPointer turns null when the settings object is destroyed, so later calls fall back to the
// defaults.
QPointer<DesktopSettings> &source()
{
    static QPointer<DesktopSettings> current;
    return current;
}

// Undoes the sRGB transfer curve for one channel in 0 to 1.
double linearised(double v)
{
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

void Access::setDesktopSettings(DesktopSettings *settings)
{
    source() = settings;
}

DesktopSettings *Access::desktopSettings()
{
    return source();
}

bool Access::reduceMotion()
{
    return source() && source()->reduceMotion();
}

bool Access::reduceTransparency()
{
    return false;
}

bool Access::increaseContrast()
{
    return source() && source()->increaseContrast();
}

bool Access::differentiateWithoutColor()
{
    return source() && source()->differentiateWithoutColor();
}

bool Access::prefersDark()
{
    if (source())
        return source()->prefersDark();
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

double Access::duration(double seconds)
{
    return reduceMotion() ? 0.0 : seconds;
}

double Access::alpha(double a)
{
    return increaseContrast() ? boosted(a) : a;
}

double Access::boosted(double a)
{
    // 0.4 becomes 0.7, and 1.0 stays 1.0.
    return a + (1.0 - a) * 0.5;
}

double Access::opacity(double a)
{
    return reduceTransparency() ? 1.0 : a;
}

QColor Access::onFill(const QColor &fill)
{
    if (!fill.isValid())
        return Qt::white;
    const QColor srgb = fill.toRgb();
    const double luminance = 0.2126 * linearised(srgb.redF()) + 0.7152 * linearised(srgb.greenF()) +
                             0.0722 * linearised(srgb.blueF());
    // White's luminance is 1, hence 1.05. Yellow has luminance 0.93 and a contrast of about 1.07,
    // so it gets black; the switch lies at luminance 0.30.
    const double whiteContrast = 1.05 / (luminance + 0.05);
    return whiteContrast < 3.0 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace varnel
