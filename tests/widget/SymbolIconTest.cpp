/*
 * Checks the table that maps symbol names to theme icons and the fallback drawings used when the
 * theme has none. Rendering is tested by switching to a theme that does not exist, drawing every
 * symbol in one tint and scanning the pixels for any other colour. The theme name is global to the
 * application, so a guard puts the earlier one back.
 */
#include "views/SymbolIcon.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// Whether every pixel drawn has the tint's colour (within rounding of translucent edges),
// and at least one is drawn.
bool drawnOnlyIn(const QImage &drawn, const QColor &tint)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    bool any = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            any = true;
            // Translucent pixels lose colour precision when stored multiplied by their alpha, the
            // more so the fainter they are. Opaque ones must match exactly; alpha 100 allows 255 /
            // 100 + 1 = 3 per channel, and alpha 1 allows 256, which accepts any colour.
            const int tolerance = qAlpha(pixel) == 255 ? 0 : 255 / qAlpha(pixel) + 1;
            if (std::abs(qRed(pixel) - tint.red()) > tolerance ||
                std::abs(qGreen(pixel) - tint.green()) > tolerance ||
                std::abs(qBlue(pixel) - tint.blue()) > tolerance)
                return false;
        }
    // False for a fully transparent image, so an icon that draws nothing does not pass.
    return any;
}

// Restores the icon theme a test replaced.
struct ThemeGuard {
    // Read when the guard is constructed, so the guard must be declared before the theme is
    // changed.
    QString saved = QIcon::themeName();
    ~ThemeGuard() { QIcon::setThemeName(saved); }
};

} // namespace

TEST(SymbolIcon, TableIsSortedUniqueAndNamesThemeIcons)
{
    const auto table = SymbolIcon::table();
    ASSERT_FALSE(table.empty());
    // Strictly less than the next one proves both order and uniqueness: equal neighbours fail too.
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].symbol, table[i].symbol) << table[i].symbol.toString().toStdString();
    for (const auto &entry : table)
        EXPECT_FALSE(entry.themeName.isEmpty()) << entry.symbol.toString().toStdString();
}

TEST(SymbolIcon, EverySymbolTheViewsUseHasAFallbackThatDraws)
{
    const QStringList used{"bookmark",   "bookmark.fill", "chevron.down",
                           "chevron.up", "ellipsis",      "exclamationmark.triangle.fill",
                           "eye.slash",  "gearshape",     "magnifyingglass",
                           "note.text",  "paintpalette",  "pin",
                           "pin.fill",   "plus",          "xmark.circle.fill"};
    // Compares order as well as content, so a symbol added to the views has to be added to this
    // list in its sorted place.
    EXPECT_EQ(SymbolIcon::symbolNames(), used);
    for (const QString &symbol : used) {
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(SymbolIcon::hasFallback(symbol));
        EXPECT_FALSE(SymbolIcon::fallbackIcon(symbol).isNull());
    }
}

TEST(SymbolIcon, WithoutAnIconThemeTheFallbackIsShownInTheTint)
{
    ThemeGuard guard;
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    const QColor tint(200, 30, 40);
    for (const QString &symbol : SymbolIcon::symbolNames()) {
        SCOPED_TRACE(symbol.toStdString());
        const QPixmap pixmap = SymbolIcon::pixmap(symbol, tint, 16, 2.0);
        ASSERT_FALSE(pixmap.isNull());
        // 16 logical pixels at a scale of 2.0 give 32 device pixels a side.
        EXPECT_EQ(pixmap.size(), QSize(32, 32));
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
        EXPECT_TRUE(drawnOnlyIn(pixmap.toImage(), tint));
        EXPECT_FALSE(SymbolIcon::tinted(symbol, tint, 11).isNull());
    }
}

TEST(SymbolIcon, UnknownNamesGiveNothing)
{
    EXPECT_TRUE(SymbolIcon::icon(QStringLiteral("square.and.arrow.up")).isNull());
    EXPECT_TRUE(SymbolIcon::pixmap(QStringLiteral("square.and.arrow.up"), Qt::black, 16).isNull());
    EXPECT_TRUE(SymbolIcon::themeName(QStringLiteral("")).isEmpty());
    // "plus" does have a fallback, so this shows that a name with a path in it does not lead to
    // the same drawing.
    EXPECT_FALSE(SymbolIcon::hasFallback(QStringLiteral("../plus")));
}
