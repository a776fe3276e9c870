#pragma once

#include "model/Edge.h"

#include <QPointF>
#include <QWidget>

namespace varnel {

// The grip on the panel's tab: dragging it sideways resizes the panel. It reports every
// width while dragging and the final one on release; the owner clamps.
class ResizeGrip : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal tabThickness = 16;
    static constexpr qreal tabLength = 56;
    static constexpr qreal tabTopOffset = 96;

    explicit ResizeGrip(QWidget *parent = nullptr);

    Edge edge() const { return m_edge; }
    void setEdge(Edge edge);

    // The width after dragging from `from` to `now` (screen coordinates) for a panel that
    // was `startSize` wide: growing away from the docked edge.
    static qreal size(Edge edge, qreal startSize, QPointF from, QPointF now);

    bool isHovered() const { return m_hovered; }
    bool isDragging() const { return m_dragging; }

signals:
    // The new width and whether the drag has finished.
    void resizeDragged(qreal width, bool finished);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Edge m_edge = Edge::right;
    qreal m_startSize = 0;
    QPointF m_startLocation;
    bool m_hovered = false;
    bool m_dragging = false;
};

} // namespace varnel
