#pragma once

#include <QGraphicsEffect>

namespace varnel {

// Draws a widget scaled about its centre, as a card being dragged is drawn slightly
// larger than its place on the sheet.
class LiftEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit LiftEffect(qreal scale, QObject *parent = nullptr);

    qreal scale() const { return m_scale; }
    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_scale;
};

} // namespace varnel
