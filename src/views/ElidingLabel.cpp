#include "views/ElidingLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>

namespace varnel {

ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    updateGeometry();
    elide();
}

QSize ElidingLabel::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

QSize ElidingLabel::sizeHint() const
{
    // Measured on the whole text, whatever is shown now, so the row does not shrink the
    // label because it was cut once.
    // Rounded up with a pixel to spare: eliding measures in fractions, and a label exactly as
    // wide as the rounded advance would cut its last letter.
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    const int width = m_fullText.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(m_fullText))) + 1;
    return QSize(width + margins.left() + margins.right(),
                 int(std::ceil(metrics.height())) + margins.top() + margins.bottom());
}

void ElidingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidingLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
    if (shown != text())
        setText(shown);
}

} // namespace varnel
