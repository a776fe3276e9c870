#pragma once

#include <QColor>
#include <QWidget>

namespace varnel {

// A one-point rule, vertical or horizontal, in one colour.
class RuleView : public QWidget {
    Q_OBJECT
public:
    RuleView(bool vertical, const QColor &color, QWidget *parent = nullptr);

    bool isVertical() const { return m_vertical; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_vertical;
    QColor m_color;
};

} // namespace varnel
