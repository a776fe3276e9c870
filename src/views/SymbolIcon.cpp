/*
 * Finds a symbol in a fixed table and draws its icon in one colour. A symbol leads to a theme icon
 * name and to an SVG path in the resources; icon joins the two, and pixmap and tinted pass its
 * result to tint for the colour. A name outside the table yields an empty string or a null icon or
 * pixmap all along this path. The embedded resources have to be registered before a fallback is
 * read, so the methods that open one do that first.
 */
#include "views/SymbolIcon.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <array>

// Resources of a static library are registered by hand, outside any namespace.
static void initSymbolResources()
{
    // A function-local static runs the registration once, on the first call; later calls cost only
    // a check.
    static const bool done = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    Q_UNUSED(done);
}

namespace varnel {

namespace {

// Sorted by symbol name.
constexpr std::array entries{
    SymbolIcon::Entry{u"bookmark", u"bookmark-new-symbolic"},
    SymbolIcon::Entry{u"bookmark.fill", u"user-bookmarks-symbolic"},
    SymbolIcon::Entry{u"chevron.down", u"pan-down-symbolic"},
    SymbolIcon::Entry{u"chevron.up", u"pan-up-symbolic"},
    SymbolIcon::Entry{u"ellipsis", u"view-more-symbolic"},
    SymbolIcon::Entry{u"exclamationmark.triangle.fill", u"dialog-warning-symbolic"},
    SymbolIcon::Entry{u"eye.slash", u"view-conceal-symbolic"},
    SymbolIcon::Entry{u"gearshape", u"preferences-system-symbolic"},
    SymbolIcon::Entry{u"magnifyingglass", u"edit-find-symbolic"},
    SymbolIcon::Entry{u"note.text", u"text-x-generic-symbolic"},
    SymbolIcon::Entry{u"paintpalette", u"preferences-desktop-appearance-symbolic"},
    SymbolIcon::Entry{u"pin", u"view-pin-symbolic"},
    SymbolIcon::Entry{u"pin.fill", u"view-pin-symbolic"},
    SymbolIcon::Entry{u"plus", u"list-add-symbolic"},
    SymbolIcon::Entry{u"xmark.circle.fill", u"edit-clear-symbolic"},
};

const SymbolIcon::Entry *find(const QString &symbol)
{
    // Binary search, so a new entry must go in at its sorted place or lookups can miss it.
    const auto it = std::lower_bound(entries.begin(), entries.end(), QStringView(symbol),
                                     [](const SymbolIcon::Entry &e, QStringView s) { return e.symbol < s; });
    // lower_bound gives the first entry not less than the name, which need not be equal:
    // "pin.slash" lands on "plus" and is rejected here.
    return it != entries.end() && it->symbol == symbol ? &*it : nullptr;
}

} // namespace

std::span<const SymbolIcon::Entry> SymbolIcon::table()
{
    return entries;
}

QStringList SymbolIcon::symbolNames()
{
    QStringList names;
    for (const auto &e : entries)
        names << e.symbol.toString();
    return names;
}

QString SymbolIcon::themeName(const QString &symbol)
{
    const Entry *e = find(symbol);
    return e ? e->themeName.toString() : QString();
}

QString SymbolIcon::fallbackPath(const QString &symbol)
{
    // The symbol itself is the file name, so "pin.fill" gives ":/symbols/pin.fill.svg". Nothing
    // here checks that the file exists.
    return find(symbol) ? QStringLiteral(":/symbols/%1.svg").arg(symbol) : QString();
}

bool SymbolIcon::hasFallback(const QString &symbol)
{
    initSymbolResources();
    const QString path = fallbackPath(symbol);
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    // A file can exist and still render blank, so it is drawn small in opaque black and one pixel
    // with some alpha is enough to pass.
    const QImage image = tint(QIcon(path), Qt::black, 16, 1.0).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

QIcon SymbolIcon::fallbackIcon(const QString &symbol)
{
    initSymbolResources();
    const QString path = fallbackPath(symbol);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QIcon SymbolIcon::icon(const QString &symbol)
{
    const Entry *e = find(symbol);
    if (!e)
        return {};
    return QIcon::fromTheme(e->themeName.toString(), fallbackIcon(symbol));
}

QPixmap SymbolIcon::tint(const QIcon &icon, const QColor &color, int pointSize, qreal devicePixelRatio)
{
    const int side = qRound(pointSize * devicePixelRatio);
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        // The pixmap still has a ratio of 1 here, so this rectangle counts device pixels: 16
        // points at ratio 2 fill 32 by 32.
        icon.paint(&painter, QRect(0, 0, side, side));
        // SourceIn multiplies the colour by the alpha already drawn, so empty pixels stay empty
        // and a tint with alpha 0.45 leaves a solid pixel at 0.45.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), color);
    }
    // Set only after painting; set earlier, it would scale the painter's coordinates and push part
    // of the icon outside the pixmap.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QPixmap SymbolIcon::pixmap(const QString &symbol, const QColor &color, int pointSize, qreal devicePixelRatio)
{
    const QIcon source = icon(symbol);
    return source.isNull() ? QPixmap() : tint(source, color, pointSize, devicePixelRatio);
}

QIcon SymbolIcon::tinted(const QString &symbol, const QColor &color, int pointSize)
{
    const QIcon source = icon(symbol);
    if (source.isNull())
        return {};
    QIcon result;
    // Both sizes go into one icon and Qt picks by screen: for 16 points, 16 and 32 pixels.
    for (const qreal ratio : {1.0, 2.0})
        result.addPixmap(tint(source, color, pointSize, ratio));
    return result;
}

} // namespace varnel
