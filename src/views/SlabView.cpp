#include "views/SlabView.h"

#include "views/Access.h"
#include "views/UI.h"

#include <QEvent>
#include <QLineF>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace varnel {

namespace {

struct Vertex {
    QPointF point;
    double radius;
};

QPointF unit(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// A corner at `corner` rounded with a circular arc tangent to the lines from `from` and
// towards `to`; the current point of the path is on the first line.
void addTangentArc(QPainterPath &path, QPointF from, QPointF corner, QPointF to, double radius)
{
    const QPointF u1 = unit(from - corner);
    const QPointF u2 = unit(to - corner);
    const double cosTheta = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta); // angle between the two lines at the corner
    if (theta < 1e-6 || std::abs(theta - M_PI) < 1e-6) {
        path.lineTo(corner);
        return;
    }
    const double reach = radius / std::tan(theta / 2);
    const QPointF start = corner + u1 * reach;
    const QPointF end = corner + u2 * reach;
    // A cubic Bézier with handles along the tangents matches the circular arc closely.
    const double sweep = M_PI - theta;
    const double handle = 4.0 / 3.0 * std::tan(sweep / 4) * radius;
    path.lineTo(start);
    path.cubicTo(start - u1 * handle, end - u2 * handle, end);
}

} // namespace

SlabView::SlabView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SlabView::setEdge(Edge edge)
{
    if (edge == m_edge)
        return;
    m_edge = edge;
    applyShape();
    update();
}

void SlabView::setSlabAlpha(double alpha)
{
    if (qFuzzyCompare(alpha, m_slabAlpha))
        return;
    m_slabAlpha = alpha;
    update();
}

void SlabView::setOpaque(bool opaque)
{
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    applyShape();
    applyWindowMask();
    update();
}

void SlabView::refreshColors()
{
    update();
}

bool SlabView::showsOpaqueFill() const
{
    return m_opaque || Access::reduceTransparency();
}

QPainterPath SlabView::outline(const QRectF &rect, Edge edge)
{
    QPainterPath path;
    const QRectF body =
        edge == Edge::right
            ? QRectF(rect.left() + tabThickness, rect.top(), rect.width() - tabThickness, rect.height())
            : QRectF(rect.left(), rect.top(), rect.width() - tabThickness, rect.height());
    const double tabTop = rect.top() + tabTopOffset;
    const double tabBottom = tabTop + tabLength;
    const bool roomForTab =
        tabBottom < rect.bottom() - 22 && tabTop > rect.top() + cornerRadius && body.width() > 28;
    if (!roomForTab) {
        path.addRoundedRect(body, cornerRadius, cornerRadius);
        return path;
    }

    // Clockwise on screen from the outer top corner; the two corners where the tab meets the
    // body stay sharp.
    QList<Vertex> vertices;
    if (edge == Edge::left) {
        vertices = {{{body.right(), rect.top()}, cornerRadius},
                    {{body.left(), rect.top()}, cornerRadius},
                    {{body.left(), rect.bottom()}, cornerRadius},
                    {{body.right(), rect.bottom()}, cornerRadius},
                    {{body.right(), tabBottom}, 0},
                    {{rect.right(), tabBottom}, tabRadius},
                    {{rect.right(), tabTop}, tabRadius},
                    {{body.right(), tabTop}, 0}};
    } else {
        vertices = {{{body.left(), rect.top()}, cornerRadius},
                    {{body.right(), rect.top()}, cornerRadius},
                    {{body.right(), rect.bottom()}, cornerRadius},
                    {{body.left(), rect.bottom()}, cornerRadius},
                    {{body.left(), tabBottom}, 0},
                    {{rect.left(), tabBottom}, tabRadius},
                    {{rect.left(), tabTop}, tabRadius},
                    {{body.left(), tabTop}, 0}};
    }

    const qsizetype count = vertices.size();
    QPointF current = (vertices.last().point + vertices.first().point) / 2;
    path.moveTo(current);
    for (qsizetype i = 0; i < count; ++i) {
        const Vertex &vertex = vertices[i];
        const QPointF next = vertices[(i + 1) % count].point;
        if (vertex.radius > 0)
            addTangentArc(path, current, vertex.point, next, vertex.radius);
        else
            path.lineTo(vertex.point);
        current = path.currentPosition();
    }
    path.closeSubpath();
    return path;
}

void SlabView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyShape();
}

void SlabView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshColors();
}

void SlabView::applyShape()
{
    const QRectF bounds = rect();
    if (bounds.width() <= 1 || bounds.height() <= 1)
        return;
    if (bounds == m_shapeBounds && m_edge == m_shapeEdge && !m_path.isEmpty())
        return;
    m_shapeBounds = bounds;
    m_shapeEdge = m_edge;
    m_path = outline(bounds, m_edge);
    // The one-point border is drawn half a point inside, so it stays crisp and within the
    // shape.
    m_borderPath = outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), m_edge);
    const QRect body = m_edge == Edge::right ? rect().adjusted(int(tabThickness), 0, 0, 0)
                                             : rect().adjusted(0, 0, -int(tabThickness), 0);
    const int corner = int(std::ceil(cornerRadius)) + 1;
    m_interior = body.adjusted(1, corner, -1, -corner);
    applyWindowMask();
}

void SlabView::applyWindowMask()
{
    QWidget *top = window();
    // A slab built before its view joined the window shaped that view; the shape belongs to the
    // window only.
    if (m_maskedWindow && m_maskedWindow != top)
        m_maskedWindow->clearMask();
    m_maskedWindow = nullptr;
    if (top == this || m_path.isEmpty())
        return;
    if (m_opaque) {
        const QPoint offset = mapTo(top, QPoint(0, 0));
        top->setMask(QRegion(m_path.toFillPolygon().toPolygon()).translated(offset));
        m_maskedWindow = top;
    } else {
        top->clearMask();
    }
}

QColor SlabView::fillColor() const
{
    QColor fill = UI::slabOpaque().resolved(UI::appearance());
    // The stand-in for a blurred material: the opaque fill, slightly see-through, under the
    // user's opacity.
    if (!showsOpaqueFill())
        fill.setAlphaF(float(0.92 * m_slabAlpha));
    return fill;
}

void SlabView::paintOutline(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(m_path, fillColor());
    if (!showsOpaqueFill())
        painter.setOpacity(m_slabAlpha);
    painter.strokePath(m_borderPath, QPen(UI::slabBorder().resolved(UI::appearance()), 1));
}

void SlabView::refreshEdgePieces(qreal ratio)
{
    const EdgeLook look{size(),
                        ratio,
                        m_edge,
                        fillColor().rgba(),
                        UI::slabBorder().resolved(UI::appearance()).rgba(),
                        showsOpaqueFill() ? 1.0 : m_slabAlpha};
    if (look == m_edgeLook && !m_edgePieces.isEmpty())
        return;
    m_edgeLook = look;
    QImage whole(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        paintOutline(painter);
    }
    m_edgePieces.clear();
    for (const QRect &area : QRegion(rect()).subtracted(m_interior))
        m_edgePieces.append({area, whole.copy(QRect(area.topLeft() * ratio, area.size() * ratio))});
}

void SlabView::paintEvent(QPaintEvent *event)
{
    if (m_path.isEmpty())
        return;
    QPainter painter(this);
    // A path filled with antialiasing costs a pass over the whole outline, however little of
    // it is exposed; a repaint of a line of the sheet would pay for the whole panel. So the
    // interior is filled as rectangles and the pieces around it are copied from images
    // painted once, at the scale of what is painted into (the window's, or a grab's). At a
    // fractional scale, or turned, those pieces would not meet on whole pixels: the path.
    const QTransform &toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || ratio < 1 || ratio != std::floor(ratio) ||
        toDevice.m22() != ratio) {
        paintOutline(painter);
        return;
    }
    refreshEdgePieces(ratio);
    const QRegion exposed = event->region();
    const QColor fill = fillColor();
    for (const QRect &inside : exposed.intersected(m_interior))
        painter.fillRect(inside, fill);
    for (const EdgePiece &piece : std::as_const(m_edgePieces)) {
        for (const QRect &shown : exposed.intersected(piece.area))
            painter.drawImage(shown, piece.image,
                              QRect((shown.topLeft() - piece.area.topLeft()) * ratio, shown.size() * ratio));
    }
}

} // namespace varnel
