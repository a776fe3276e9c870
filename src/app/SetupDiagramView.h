#pragma once

#include "model/Edge.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace varnel {

// The setup wizard's picture of a screen: a top bar, and either the strip along the
// chosen edge with the part that reacts to the pointer in the accent colour, or (without
// a span) the panel hanging at that edge with a few lines of text.
class SetupDiagramView : public QWidget {
    Q_OBJECT

public:
    explicit SetupDiagramView(QWidget *parent = nullptr);

    Edge edge() const { return m_edge; }
    void setEdge(Edge edge);
    const std::optional<QString> &span() const { return m_span; }
    void setSpan(const std::optional<QString> &span);

    QSize sizeHint() const override { return {220, 138}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The parts of the edge strip drawn in the accent colour, in widget coordinates;
    // none without a span.
    QList<QRectF> highlightedSegments() const;
    // The panel drawn without a span, and nothing with one.
    std::optional<QRectF> panelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF screenRect() const;
    // The screen below its top bar.
    QRectF workArea() const;

    Edge m_edge = Edge::right;
    std::optional<QString> m_span;
};

} // namespace varnel
