#pragma once

// What the screenshot program's pages share: where the pictures go, and both appearances.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace varnel::shots {

// The folder the pictures go to (the program's argument).
QString directory();
// Saves a picture as `name`.png in the folder; false, with a message, when it cannot.
bool save(const QImage &image, const QString &name);
bool save(QWidget &widget, const QString &name);

// The pages of pictures; each returns false when a picture could not be written.
bool cards();
bool smallViews();
bool noteTextView();
bool panel();
bool panelTexts();
bool palette();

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
