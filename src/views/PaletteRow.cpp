/*
 * Paints one palette row by hand and works out its text from the selection state at the moment of
 * painting. The constructor fixes the title, query and accessory; after that only the selection
 * changes, and setSelected() just asks for a repaint. paintEvent() places the accessory first,
 * gives the title the width that is left, and draws it in up to three runs with the query's match
 * in bold. Measuring and painting take their fonts from the same two helpers, which keeps widths
 * and drawn text in step.
 */
#include "views/PaletteRow.h"

#include "views/Access.h"
#include "views/PaletteRowAccessible.h"
#include "views/UI.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace varnel {

namespace {

constexpr int insetX = 10;
constexpr int insetY = 6;
constexpr int spacing = 8;

} // namespace

PaletteRow::PaletteRow(const QString &title, const QString &query, const QString &accessory,
                       bool accessoryWhenSelectedOnly, const QString &spokenLabel, QWidget *parent)
    : QAbstractButton(parent), m_title(title), m_query(query), m_accessory(accessory),
      m_accessoryWhenSelectedOnly(accessoryWhenSelectedOnly), m_spokenLabel(spokenLabel)
{
    // The query field keeps the keyboard; rows are chosen with the arrows or the pointer.
    setFocusPolicy(Qt::NoFocus);
    // A static's initialiser runs once, so the first row installs the factory and later rows skip
    // it.
    static const bool accessible = [] {
        QAccessible::installFactory(&PaletteRowAccessible::factory);
        return true;
    }();
    (void)accessible;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(spokenLabel);
    setSelected(false);
}

QFont PaletteRow::titleFont(bool bold) const
{
    QFont font = QApplication::font();
    font.setPixelSize(titlePixels);
    font.setBold(bold);
    return font;
}

QFont PaletteRow::accessoryFont() const
{
    QFont font = QApplication::font();
    font.setPixelSize(accessoryPixels);
    return font;
}

void PaletteRow::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QString PaletteRow::displayedTitle() const
{
    if (m_selected && Access::differentiateWithoutColor())
        return QStringLiteral("\u25B8 ") + m_title;
    return m_title;
}

QString PaletteRow::displayedAccessory() const
{
    // The accessory is empty only when the row is unselected and the accessory is reserved for the
    // selected one.
    return m_selected || !m_accessoryWhenSelectedOnly ? m_accessory : QString();
}

std::optional<std::pair<qsizetype, qsizetype>> PaletteRow::boldRange() const
{
    if (m_query.isEmpty())
        return std::nullopt;
    // Searches the displayed title, so the offset includes the selection mark. For "New note" and
    // the query "note" it is 4, and 6 once the two-character mark stands in front.
    const qsizetype at = displayedTitle().indexOf(m_query, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return std::pair{at, m_query.size()};
}

QSize PaletteRow::sizeHint() const
{
    // The taller of the two fonts sets the line, so neither text is cut at top or bottom.
    const int line = std::max(QFontMetrics(titleFont(true)).height(), QFontMetrics(accessoryFont()).height());
    return {QFontMetrics(titleFont(false)).horizontalAdvance(m_title) + 2 * insetX, line + 2 * insetY};
}

QSize PaletteRow::minimumSizeHint() const
{
    // Only the insets are required in width; a narrower row elides its title instead of forcing
    // the palette wider.
    return {2 * insetX, sizeHint().height()};
}

void PaletteRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = UI::accent();
    if (m_selected) {
        QPainterPath body;
        body.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(body, accent);
    }

    // QRect::right() is left + width - 1, which is why widths taken from it below add 1.
    const QRect inner = rect().adjusted(insetX, insetY, -insetX, -insetY);
    int titleRight = inner.right();
    const QString accessory = displayedAccessory();
    if (!accessory.isEmpty()) {
        QColor color = m_selected ? Access::onFill(accent) : UI::tertiaryText().resolved();
        if (m_selected)
            color.setAlphaF(0.9f);
        painter.setFont(accessoryFont());
        painter.setPen(color);
        const int width = QFontMetrics(accessoryFont()).horizontalAdvance(accessory);
        painter.drawText(QRect(inner.right() - width + 1, inner.top(), width, inner.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, accessory);
        // The title's room ends a gap before the accessory; without an accessory it reaches the
        // right inset.
        titleRight -= width + spacing;
    }

    // Elided as if all of it were bold, so the bold part never pushes it past its room.
    const QString title = displayedTitle();
    const int room = std::max(0, titleRight - inner.left() + 1);
    const QString shown = QFontMetrics(titleFont(true)).elidedText(title, Qt::ElideRight, room);
    const bool elided = shown != title;
    // Leaves the ellipsis out of the count, because it is drawn separately at the end.
    const qsizetype kept = elided ? shown.size() - 1 : shown.size();
    const std::optional<std::pair<qsizetype, qsizetype>> bold = boldRange();
    // Both ends are clamped to the kept text, so the slices below stay in range. With 4 characters
    // kept, a match at 2 of length 5 becomes 2 to 4; one that starts at 6 becomes empty. Without a
    // match both ends equal kept and the whole title is one regular run.
    const qsizetype boldStart = bold ? std::min(bold->first, kept) : kept;
    const qsizetype boldEnd = bold ? std::min(bold->first + bold->second, kept) : kept;

    painter.setPen(m_selected ? Access::onFill(accent) : UI::primaryText().resolved());
    int x = inner.left();
    // Draws one piece at x and moves x past it, so the calls must come in reading order.
    auto run = [&](const QString &text, bool isBold) {
        if (text.isEmpty())
            return;
        painter.setFont(titleFont(isBold));
        const int width = QFontMetrics(titleFont(isBold)).horizontalAdvance(text);
        painter.drawText(QRect(x, inner.top(), width + 1, inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text);
        x += width;
    };
    run(shown.first(boldStart), false);
    run(shown.sliced(boldStart, boldEnd - boldStart), true);
    run(shown.sliced(boldEnd, kept - boldEnd), false);
    if (elided)
        run(QStringLiteral("\u2026"), false);
}

void PaletteRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Colours are resolved while painting, so a repaint is enough to follow a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
}

} // namespace varnel
