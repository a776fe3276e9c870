/*
 * Draws the palette's rounded body and reports when the window loses activation. Whether the host
 * is translucent is read once, in the constructor, and settles how the corners are made: by
 * painting with alpha, or by a mask rebuilt on each resize.
 */
#include "views/PaletteWindow.h"

#include "views/Access.h"
#include "views/UI.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace varnel {

namespace {

// How much of the slab colour the translucent body keeps; what is behind shows through
// the rest.
constexpr double bodyAlpha = 0.94;

} // namespace

PaletteWindow::PaletteWindow(QWidget *host)
    : QWidget(host, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_translucent(host && host->testAttribute(Qt::WA_TranslucentBackground))
{
    setObjectName(QStringLiteral("commandPalette"));
    if (m_translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    // Closing only hides the window, so the object can be shown again, and it does not count
    // towards quitting the application.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAccessibleName(QStringLiteral("Command palette"));
}

void PaletteWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = UI::slabOpaque().resolved();
    if (m_translucent)
        fill.setAlphaF(float(Access::opacity(bodyAlpha)));
    QPainterPath body;
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // window.
    body.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(body, fill);
    painter.setPen(QPen(UI::paletteBorder().resolved(), 1));
    painter.drawPath(body);
}

void PaletteWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_translucent)
        return;
    // A mask does not follow the window's size, so it is cut anew here.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void PaletteWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    if (event->type() != QEvent::ActivationChange)
        return;
    const bool key = QApplication::activeWindow() == this;
    // The flag is cleared before the signal, so a nested activation change during it cannot emit a
    // second time.
    if (m_wasKey && !key) {
        m_wasKey = false;
        emit resignedKey();
    }
    m_wasKey = key;
}

} // namespace varnel
