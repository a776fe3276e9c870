/*
 * Supplies a fixed dark palette and decides whether the program's windows need it. The decision
 * compares what the desktop prefers with the lightness of the palette Qt already uses, so an
 * application palette that is dark already is left alone.
 */
#include "app/settings/WindowPalette.h"

#include "views/Access.h"

#include <QApplication>

namespace varnel {

QPalette WindowPalette::dark()
{
    QPalette palette;
    const QColor window(50, 50, 52), base(30, 30, 32), text(235, 235, 235), faint(128, 128, 128);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(66, 66, 69));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, faint);
    palette.setColor(QPalette::Light, QColor(90, 90, 94));
    palette.setColor(QPalette::Midlight, QColor(74, 74, 78));
    palette.setColor(QPalette::Mid, QColor(40, 40, 42));
    palette.setColor(QPalette::Dark, QColor(24, 24, 26));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(64, 156, 255));
    // Setting a role without a group fills every group, so these Disabled colours have to come
    // after the general ones or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, faint);
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    return palette;
}

QPalette WindowPalette::forDesktop()
{
    // An empty QPalette sets no roles, so a widget given it goes on taking its colours from the
    // application.
    return Access::prefersDark() && !isDark(QApplication::palette()) ? dark() : QPalette();
}

bool WindowPalette::isDark(const QPalette &palette)
{
    // The window colour alone decides. The one in dark() has a lightness of about 0.2 and counts
    // as dark; exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace varnel
