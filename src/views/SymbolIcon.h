#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

namespace varnel {

// The symbols the views show, by their symbol names ("bookmark.fill"), each mapped to a
// freedesktop icon name and to an icon of our own drawn in the same spirit, used when
// the desktop's icon theme has none. The icons are single-colour shapes: the views tint
// them, so only monochrome (symbolic) theme icons are taken.
class SymbolIcon {
public:
    SymbolIcon() = delete;

    struct Entry {
        QStringView symbol;
        QStringView themeName;
    };

    static std::span<const Entry> table();
    static QStringList symbolNames();

    // Empty for a name not in the table.
    static QString themeName(const QString &symbol);
    // The resource path of our own icon; empty for a name not in the table.
    static QString fallbackPath(const QString &symbol);
    // Whether our own icon for the symbol exists and draws something.
    static bool hasFallback(const QString &symbol);

    // The theme's icon, else ours; a null icon for a name not in the table.
    static QIcon icon(const QString &symbol);
    // Our own icon alone, whatever the theme holds.
    static QIcon fallbackIcon(const QString &symbol);

    // The icon drawn in one colour, `pointSize` points square, for a screen with the
    // given device pixel ratio. Null for a name not in the table.
    static QPixmap pixmap(const QString &symbol, const QColor &tint, int pointSize,
                          qreal devicePixelRatio = 1.0);
    // An icon holding that pixmap for 1x and 2x screens, for buttons.
    static QIcon tinted(const QString &symbol, const QColor &tint, int pointSize);

    // Renders `icon` in one colour: every drawn pixel keeps its coverage and takes the tint.
    static QPixmap tint(const QIcon &icon, const QColor &tint, int pointSize, qreal devicePixelRatio);
};

} // namespace varnel
