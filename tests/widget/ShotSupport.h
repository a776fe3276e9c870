#pragma once

// For the tests that render views into PNG files for looking at.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>

namespace varnel::shots {

// The folder the pictures go to; empty when they are not wanted.
inline QString directory()
{
    return qEnvironmentVariable("VARNEL_SHOT_DIR");
}

// Runs `body` under a light and a dark application palette, with "light" or "dark".
template <typename Body> void inBothAppearances(Body body)
{
    const QPalette saved = QApplication::palette();
    for (const bool dark : {false, true}) {
        QPalette palette = saved;
        palette.setColor(QPalette::Window, dark ? QColor(40, 40, 42) : QColor(246, 246, 246));
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        palette.setColor(QPalette::Base, dark ? QColor(30, 30, 32) : Qt::white);
        palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
        QApplication::setPalette(palette);
        body(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
    QApplication::setPalette(saved);
}

} // namespace varnel::shots
