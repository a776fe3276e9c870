#pragma once

#include <QWidget>
#include <optional>

namespace varnel {

// The card's reorder handle: a braille "⠿" the card fades in on hover. While fully
// transparent it is inert, so clicks reach the text beneath it.
class DragHandle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)
public:
    static constexpr int side = 20;

    explicit DragHandle(QWidget *parent = nullptr);

    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    bool isActive() const { return m_alpha > 0; }

    // Where the press that began the drag was, in the handle's coordinates; nothing outside
    // a drag.
    std::optional<QPointF> pressPosition() const;
    // Forgets the drag without ending it: the moves and the release that follow are ignored.
    void cancel();

    QSize sizeHint() const override { return {side, side}; }

signals:
    void dragBegan();
    // Distance the pointer moved since the press; positive when it moved down the screen.
    void dragMoved(qreal distance);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal m_alpha = 1;
    qreal m_startY = 0;
    QPointF m_pressPosition;
    bool m_pressed = false;
};

} // namespace varnel
