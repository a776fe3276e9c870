#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <cmath>

namespace varnel {

// The named colours the small views and the text view draw with, gathered here so the
// views do not each decide light or dark. Resolved at every call, so a change of the
// desktop's appearance shows at the next paint.
class ViewColors {
public:
    ViewColors() = delete;

    static bool dark() { return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5; }
    static QColor ageText() { return pick(0.38, 0.40); }
    static QColor secondaryText() { return pick(0.45, 0.50); }
    static QColor tertiaryText() { return pick(0.30, 0.40); }
    static QColor hairline() { return pick(0.12, 0.14); }
    static QColor keycapFill() { return pick(0.05, 0.08); }
    static QColor checkboxStroke() { return pick(0.30, 0.35); }
    static QColor rule() { return pick(0.10, 0.08); }
    // The text colour of plain labels.
    static QColor label() { return QApplication::palette().color(QPalette::WindowText); }
    static QColor accent() { return QApplication::palette().color(QPalette::Highlight); }
    // Black or white, whichever reads on the fill (WCAG contrast of white below 3:1 gives black).
    static QColor onFill(const QColor &fill)
    {
        const QColor srgb = fill.toRgb();
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double luminance =
            0.2126 * linear(srgb.redF()) + 0.7152 * linear(srgb.greenF()) + 0.0722 * linear(srgb.blueF());
        return 1.05 / (luminance + 0.05) < 3 ? QColor(Qt::black) : QColor(Qt::white);
    }

private:
    static QColor pick(double lightAlpha, double darkAlpha)
    {
        QColor c = dark() ? QColor(Qt::white) : QColor(Qt::black);
        c.setAlphaF(dark() ? darkAlpha : lightAlpha);
        return c;
    }
};

} // namespace varnel
