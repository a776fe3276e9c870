#include "panel/SheetDrag.h"

#include "views/NoteCard.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace varnel {

namespace {

// How often the auto-scroll steps, how far from the edge it starts, and its largest step (at
// the edge and beyond, about 1,500 points a second).
constexpr std::chrono::milliseconds autoScrollInterval(16);
constexpr double autoScrollBand = 48;
constexpr double autoScrollFastest = 24;

} // namespace

SheetDrag::SheetDrag(QAbstractScrollArea *scroll, QObject *parent) : QObject(parent), m_scroll(scroll)
{
    m_autoScrollTimer.setInterval(autoScrollInterval);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &SheetDrag::autoScroll);
}

void SheetDrag::begin(const Start &start)
{
    m_drag = Drag{start};
}

bool SheetDrag::isDragging(const NoteCard *card) const
{
    return m_drag && m_drag->card == card;
}

void SheetDrag::setDistance(double distance)
{
    if (!m_drag)
        return;
    m_drag->distance = distance;
}

int SheetDrag::scrolled() const
{
    return m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
}

double SheetDrag::target() const
{
    return m_drag ? m_drag->originCenterY + m_drag->distance + (scrolled() - m_drag->scrolledAtStart) : 0;
}

std::optional<SheetDrag::Start> SheetDrag::finish()
{
    m_autoScrollTimer.stop();
    if (!m_drag)
        return std::nullopt;
    const Start start = *m_drag;
    m_drag.reset();
    return start;
}

int SheetDrag::autoScrollStep(double y, double height)
{
    // In a short viewport the two bands leave the middle free.
    const double band = std::min(autoScrollBand, height / 4);
    if (band <= 0)
        return 0;
    double depth = 0;
    int direction = 0;
    if (y < band) {
        depth = band - y;
        direction = -1;
    } else if (y > height - band) {
        depth = y - (height - band);
        direction = 1;
    } else {
        return 0;
    }
    const double closeness = std::min(1.0, depth / band);
    return direction * std::max(1, int(std::ceil(autoScrollFastest * closeness)));
}

int SheetDrag::step() const
{
    return autoScrollStep(m_drag->pointerAtStart + m_drag->distance, m_scroll->viewport()->height());
}

void SheetDrag::updateAutoScroll()
{
    if (!m_drag || !m_scroll) {
        m_autoScrollTimer.stop();
        return;
    }
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const int by = step();
    const bool canMove = by < 0 ? bar->value() > bar->minimum() : by > 0 && bar->value() < bar->maximum();
    if (!canMove)
        m_autoScrollTimer.stop();
    else if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start();
}

void SheetDrag::autoScroll()
{
    if (!m_drag || !m_scroll) {
        m_autoScrollTimer.stop();
        return;
    }
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->value() + step());
    updateAutoScroll();
}

} // namespace varnel
