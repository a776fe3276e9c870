#pragma once

#include "model/Edge.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace varnel {

// The panel's background: a rounded body with a tab on the inner side for the resize grip.
// On a translucent window the slab is painted with its own opacity; where the window
// cannot be translucent (no compositor) it is painted opaque and its outline becomes the
// window's shape.
class SlabView : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 14;
    static constexpr double tabRadius = 8;
    static constexpr double tabThickness = 16;
    static constexpr double tabLength = 56;
    static constexpr double tabTopOffset = 96;

    explicit SlabView(QWidget *parent = nullptr);

    Edge edge() const { return m_edge; }
    void setEdge(Edge edge);

    // The alpha of the translucent slab (the user's opacity).
    double slabAlpha() const { return m_slabAlpha; }
    void setSlabAlpha(double alpha);

    // Paints the opaque fill and shapes the window with the outline.
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);

    // The fill as painted, its alpha included: what the sheet's content lies on.
    QColor fillColor() const;

    // Re-reads the colours after the appearance or the accessibility options changed.
    void refreshColors();

    // The outline of a slab of that rectangle docked to that edge, y growing downward.
    static QPainterPath outline(const QRectF &rect, Edge edge);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool showsOpaqueFill() const;
    void applyShape();
    void applyWindowMask();
    // The slab as it looks: the outline filled, the border stroked half a point inside.
    void paintOutline(QPainter &painter) const;
    // Paints the pieces around the interior again when what they show has changed.
    void refreshEdgePieces(qreal ratio);

    // A piece of the slab around its interior, as painted.
    struct EdgePiece {
        QRect area;
        QImage image;
    };
    // What the pieces were painted for.
    struct EdgeLook {
        QSize size;
        qreal ratio = 0;
        Edge edge = Edge::right;
        QRgb fill = 0;
        QRgb border = 0;
        double borderOpacity = 0;
        bool operator==(const EdgeLook &) const = default;
    };

    Edge m_edge = Edge::right;
    double m_slabAlpha = 1.0;
    bool m_opaque = false;
    QRectF m_shapeBounds;
    Edge m_shapeEdge = Edge::right;
    QPainterPath m_path;
    QPainterPath m_borderPath;
    // Where the slab is its plain fill, away from its outline, corners and tab.
    QRect m_interior;
    QList<EdgePiece> m_edgePieces;
    EdgeLook m_edgeLook;
    QPointer<QWidget> m_maskedWindow;
};

} // namespace varnel
