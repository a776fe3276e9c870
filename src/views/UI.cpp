#include "views/UI.h"

#include "platform/DesktopSettings.h"
#include "views/Access.h"

#include <QGuiApplication>
#include <QPalette>

namespace varnel {

namespace {

QColor black(double alpha)
{
    // QColor takes channels from 0 to 1; an alpha outside that range gives an invalid colour.
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1);
}

QColor rgb(double r, double g, double b, double alpha = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(alpha));
}

} // namespace

QColor DynamicColor::resolved(Appearance appearance) const
{
    // A copy is adjusted, because the pair is shared by every caller and a change to it would add
    // up from call to call.
    QColor color = appearance == Appearance::dark ? dark : light;
    color.setAlphaF(float(Access::alpha(color.alphaF())));
    return color;
}

QColor DynamicColor::resolved() const
{
    return resolved(UI::appearance());
}

DynamicColor UI::dynamic(const QColor &light, const QColor &dark)
{
    return DynamicColor{light, dark};
}

Appearance UI::appearance()
{
    // Asked afresh at each call and not cached, so callers follow the desktop when they next
    // resolve.
    return Access::prefersDark() ? Appearance::dark : Appearance::light;
}

// Defines one accessor. The static inside it is built on the first call and lives until the
// program ends, so the returned reference may be kept; what must not be kept across an appearance
// change is the resolved colour.
#define VARNEL_DYNAMIC_COLOR(name, light, dark)                                                              \
    const DynamicColor &UI::name()                                                                           \
    {                                                                                                        \
        static const DynamicColor color = dynamic(light, dark);                                              \
        return color;                                                                                        \
    }

VARNEL_DYNAMIC_COLOR(primaryText, black(0.88), white(0.92))
VARNEL_DYNAMIC_COLOR(bodyText, black(0.80), white(0.85))
VARNEL_DYNAMIC_COLOR(secondaryText, black(0.45), white(0.50))
VARNEL_DYNAMIC_COLOR(tertiaryText, black(0.30), white(0.40))
VARNEL_DYNAMIC_COLOR(ageText, black(0.38), white(0.40))
VARNEL_DYNAMIC_COLOR(placeholderText, black(0.40), white(0.40))
VARNEL_DYNAMIC_COLOR(struckText, black(0.40), white(0.40))
VARNEL_DYNAMIC_COLOR(slabBorder, black(0.12), white(0.10))
VARNEL_DYNAMIC_COLOR(rule, black(0.10), white(0.08))
VARNEL_DYNAMIC_COLOR(ruleBetween, black(0.07), white(0.06))
VARNEL_DYNAMIC_COLOR(rowHover, black(0.04), white(0.05))
VARNEL_DYNAMIC_COLOR(codeFill, black(0.06), white(0.08))
VARNEL_DYNAMIC_COLOR(codeText, rgb(0.36, 0.20, 0.55), rgb(0.78, 0.72, 1.0))
VARNEL_DYNAMIC_COLOR(link, rgb(0.0, 0.41, 0.85), rgb(0.25, 0.61, 1.0))
VARNEL_DYNAMIC_COLOR(chipFill, black(0.06), white(0.09))
VARNEL_DYNAMIC_COLOR(chipBorder, black(0.12), white(0.12))
VARNEL_DYNAMIC_COLOR(searchFill, black(0.04), white(0.06))
VARNEL_DYNAMIC_COLOR(searchBorder, black(0.10), white(0.10))
VARNEL_DYNAMIC_COLOR(paletteBorder, white(0.75), white(0.16))
VARNEL_DYNAMIC_COLOR(hairline, black(0.12), white(0.14))
VARNEL_DYNAMIC_COLOR(keycapFill, black(0.05), white(0.08))
VARNEL_DYNAMIC_COLOR(controlFill, black(0.07), white(0.12))
VARNEL_DYNAMIC_COLOR(checkboxStroke, black(0.30), white(0.35))
VARNEL_DYNAMIC_COLOR(slabOpaque, grey(0.96), grey(0.13))

#undef VARNEL_DYNAMIC_COLOR

QColor UI::findCurrent()
{
    // The channels are 8-bit values divided by 255, so 214 becomes about 0.84. findOther has the
    // same hue at half this alpha, which sets the current match apart by strength alone.
    return rgb(1.0, 214.0 / 255.0, 10.0 / 255.0, 0.90);
}

QColor UI::findOther()
{
    return rgb(1.0, 214.0 / 255.0, 10.0 / 255.0, 0.45);
}

QColor UI::findCurrentText()
{
    return black(0.85);
}

QColor UI::accent()
{
    // Two things can be absent, the settings object and a published colour, and either one leads
    // to the palette below.
    if (const DesktopSettings *desktop = Access::desktopSettings()) {
        if (const std::optional<QColor> published = desktop->accentColor())
            return *published;
    }
    // The Active group is named so that the accent does not change when the window loses focus.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor UI::onAccent()
{
    // Starts from accent(), so the text is chosen for the same colour that fills, whichever source
    // it came from.
    return Access::onFill(accent());
}

QString UI::css(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

} // namespace varnel
