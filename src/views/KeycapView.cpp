/*
 * Draws a bordered, rounded cap behind a child label that gives the widget its size. The fill and
 * border colours are resolved at each paint, but the label keeps its colour in its palette, so
 * refreshColors() has to set that again whenever the palette changes.
 */
#include "views/KeycapView.h"

#include "views/UI.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace varnel {

KeycapView::KeycapView(const QString &text, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(text, this))
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    m_label->setFont(font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 1, 5, 1);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshColors();
}

void KeycapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(UI::hairline().resolved(), 1));
    painter.setBrush(UI::keycapFill().resolved());
    // Inset by half a pixel so the 1 pixel pen covers whole pixels and stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void KeycapView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        refreshColors();
}

void KeycapView::refreshColors()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, UI::secondaryText().resolved());
    m_label->setPalette(palette);
    update();
}

} // namespace varnel
