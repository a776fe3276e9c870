#include "app/SetupDiagramView.h"

#include "views/UI.h"

#include <QPainter>
#include <QPainterPath>

namespace varnel {

namespace {

constexpr qreal topBarHeight = 9;
constexpr qreal stripWidth = 5;
constexpr qreal panelInset = 4;

// The desktop's label colours are the window's text at these strengths; the diagram
// fades some of them further.
constexpr qreal secondaryLabel = 0.5;
constexpr qreal tertiaryLabel = 0.26;
constexpr qreal quaternaryLabel = 0.1;
constexpr qreal separator = 0.1;

// The label colours of the window's text at the strengths the desktop's secondary,
// tertiary and quaternary labels and its separators use.
QColor faded(const QPalette &palette, qreal alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(alpha);
    return color;
}

} // namespace

SetupDiagramView::SetupDiagramView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("setupDiagram"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Screen"));
}

void SetupDiagramView::setEdge(Edge edge)
{
    if (edge == m_edge)
        return;
    m_edge = edge;
    update();
}

void SetupDiagramView::setSpan(const std::optional<QString> &span)
{
    if (span == m_span)
        return;
    m_span = span;
    update();
}

QRectF SetupDiagramView::screenRect() const
{
    // The inset of 1 leaves room for the outline, whose pen of 1.5 reaches 0.75 outside this
    // rectangle.
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

QRectF SetupDiagramView::workArea() const
{
    return screenRect().adjusted(0, topBarHeight, 0, 0);
}

QList<QRectF> SetupDiagramView::highlightedSegments() const
{
    if (!m_span)
        return {};
    const QRectF area = workArea();
    const qreal x = m_edge == Edge::left ? area.left() : area.right() - stripWidth;
    const QRectF strip(x, area.top(), stripWidth, area.height());
    // At the hinted size of 220 by 138 the work area is 127 high, so an end is about 21.2 high; on
    // the right edge the strip starts at x 214.
    const qreal sixth = strip.height() / 6;
    const QRectF top(strip.left(), strip.top(), stripWidth, sixth);
    const QRectF bottom(strip.left(), strip.bottom() - sixth, stripWidth, sixth);
    if (*m_span == QLatin1String("top"))
        return {top};
    if (*m_span == QLatin1String("bottom"))
        return {bottom};
    if (*m_span == QLatin1String("ends"))
        return {top, bottom};
    // "full" and any string not matched above light the whole strip.
    return {strip};
}

std::optional<QRectF> SetupDiagramView::panelRect() const
{
    if (m_span)
        return std::nullopt;
    const QRectF area = workArea();
    const qreal width = area.width() * 0.3;
    // At the hinted size the panel is 218 * 0.3 = 65.4 wide, and at the right edge it starts at
    // 219 - 4 - 65.4 = 149.6.
    const qreal x = m_edge == Edge::left ? area.left() + panelInset : area.right() - panelInset - width;
    return QRectF(x, area.top() + panelInset, width, area.height() - 2 * panelInset);
}

void SetupDiagramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const QColor accent = UI::accent();

    const QRectF screen = screenRect();
    QPainterPath outline;
    outline.addRoundedRect(screen, 7, 7);
    painter.fillPath(outline, colors.color(QPalette::Base));

    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(QRectF(screen.left(), screen.top(), screen.width(), topBarHeight),
                     faded(colors, quaternaryLabel));

    if (m_span) {
        const QRectF area = workArea();
        const qreal x = m_edge == Edge::left ? area.left() : area.right() - stripWidth;
        painter.fillRect(QRectF(x, area.top(), stripWidth, area.height()),
                         faded(colors, tertiaryLabel * 0.3));
        for (const QRectF &segment : highlightedSegments())
            painter.fillRect(segment, accent);
    } else if (const std::optional<QRectF> panel = panelRect()) {
        QPainterPath shape;
        shape.addRoundedRect(*panel, 4, 4);
        QColor fill = accent;
        fill.setAlphaF(0.18);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(accent, 1.5));
        painter.drawPath(shape);

        const qreal lineRoom = panel->width() - 14;
        const qreal widths[] = {0.75, 0.55, 0.65, 0.40};
        const qreal lowerEdges[] = {12, 21, 30, 39};
        for (int i = 0; i < 4; ++i) {
            const QRectF bar(panel->left() + 7, panel->top() + lowerEdges[i] - 3, lineRoom * widths[i], 3);
            painter.fillRect(bar, faded(colors, secondaryLabel * 0.5));
        }
    }
    painter.restore();

    painter.setPen(QPen(faded(colors, separator), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace varnel
