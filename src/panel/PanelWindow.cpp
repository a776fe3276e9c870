#include "panel/PanelWindow.h"

#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "panel/PanelFrames.h"
#include "platform/Compositor.h"
#include "platform/Screens.h"
#include "views/Access.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

// The curve runs from (0, 0) to (1, 1); the arguments are the two control points between them.
QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

const QEasingCurve &easeOut()
{
    static const QEasingCurve curve = cubicBezier({0, 0}, {0.58, 1});
    return curve;
}

const QEasingCurve &easeIn()
{
    static const QEasingCurve curve = cubicBezier({0.42, 0}, {1, 1});
    return curve;
}

} // namespace

PanelWindow::PanelWindow(Screens *screens, QObject *parent)
    : QObject(parent), m_screens(screens), m_panel(new NotePanel(Compositor::active()))
{
    m_panel->setGeometry(0, 0, qRound(settings().panelSize), 600);
    apply(settings());
    m_slide = new QPropertyAnimation(m_panel, "pos", this);
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        hold(m_slide->endValue().toPoint());
        if (m_slidingOut)
            finishSlideOut();
    });
    m_panel->installEventFilter(this);
}

PanelWindow::~PanelWindow()
{
    // The application's event filter and the animation both refer to objects about to go, so they
    // are ended before the panel is deleted.
    stopWaitingForRelease();
    m_slide->stop();
    delete m_panel;
}

void PanelWindow::apply(const Settings &s)
{
    m_panel->setLevel(s.windowLevel());
    m_panel->setSticky(s.pinned);
    m_panel->setWindowOpacity(1.0);
}

std::optional<ScreenInfo> PanelWindow::targetScreen() const
{
    if (!m_screens)
        return std::nullopt;
    const QList<ScreenInfo> all = m_screens->screens();
    std::optional<ScreenInfo> fallback = m_screens->mainScreen();
    if (!fallback && !all.isEmpty())
        fallback = all.first();

    const QString &choice = settings().openOnScreen;
    if (choice == QLatin1String("main"))
        return fallback;
    if (choice == QLatin1String("lastUsed")) {
        if (!m_lastUsedScreenID)
            return fallback;
        const auto remembered = std::find_if(all.begin(), all.end(), [this](const ScreenInfo &screen) {
            return screen.displayID == m_lastUsedScreenID;
        });
        return remembered != all.end() ? *remembered : fallback;
    }
    // Reached for every setting other than "main" and "lastUsed"; with no screen under the pointer
    // the main or first screen serves.
    if (auto underPointer = m_screens->screenUnderPointer())
        return underPointer;
    return fallback;
}

std::optional<ScreenInfo> PanelWindow::currentScreen() const
{
    if (!m_screens)
        return std::nullopt;
    return PanelFrames::screenHolding(m_panel->geometry(), m_screens->screens());
}

void PanelWindow::rememberScreen(const ScreenInfo &screen)
{
    m_lastUsedScreenID = screen.displayID;
    m_shownScreenName = screen.name;
}

std::optional<ScreenInfo> PanelWindow::shownScreen() const
{
    if (m_screens) {
        // Looked up afresh by name, so the frames returned are the screen's present ones even if
        // its resolution has changed since the panel opened.
        for (const ScreenInfo &screen : m_screens->screens()) {
            if (screen.name == m_shownScreenName)
                return screen;
        }
    }
    return targetScreen();
}

QRect PanelWindow::shownFrame(const ScreenInfo &screen, double naturalHeight) const
{
    const Settings &s = settings();
    return PanelFrames::shownFrame(screen.visibleFrame, s.edge, s.panelSize, s.marginStart, s.marginEnd,
                                   naturalHeight);
}

QRect PanelWindow::hiddenFrame(const ScreenInfo &screen, double naturalHeight) const
{
    return PanelFrames::hiddenFrame(shownFrame(screen, naturalHeight), screen.frame, settings().edge);
}

void PanelWindow::placeOutside(const ScreenInfo &screen, const QRect &shown)
{
    const QRect hidden = PanelFrames::hiddenFrame(shown, screen.frame, settings().edge);
    m_slide->stop();
    stopWaitingForRelease();
    // Showing again during a slide-out: that slide ends here, and its completion sees the
    // panel shown and leaves the window up. On its way out from where it is going back to, the
    // panel turns round where it is.
    if (m_slidingOut) {
        finishSlideOut();
        if (m_panel->isVisible() && PanelFrames::isOnSlidePath(m_panel->geometry(), hidden, shown))
            return;
    }
    m_panel->setGeometry(hidden);
    hold(hidden.topLeft());
}

void PanelWindow::slide(const QRect &to, bool in)
{
    m_slide->stop();
    m_slidingOut = !in;
    const double seconds = Access::duration(settings().animationDuration);
    if (seconds <= 0) {
        m_panel->setGeometry(to);
        hold(to.topLeft());
        if (!in)
            finishSlideOut();
        return;
    }
    // The slide moves the window itself; it holds the place it ends at.
    m_heldAt.reset();
    // Only the position animates; a slide-out towards another screen takes that screen's
    // size at its start.
    if (m_panel->size() != to.size())
        m_panel->resize(to.size());
    m_slide->setDuration(int(std::lround(seconds * 1000)));
    m_slide->setEasingCurve(in ? easeOut() : easeIn());
    m_slide->setStartValue(m_panel->pos());
    m_slide->setEndValue(to.topLeft());
    m_slide->start();
}

void PanelWindow::stopSliding()
{
    // Emits nothing and leaves m_slidingOut as it was; announcing the end is left to
    // finishSlideOut().
    m_slide->stop();
}

void PanelWindow::placeAtOnce(const QRect &frame)
{
    m_slide->stop();
    m_panel->setGeometry(frame);
    hold(frame.topLeft());
}

void PanelWindow::hold(QPoint at)
{
    m_heldAt = at;
    m_corrections = 0;
}

void PanelWindow::keepHeldPlace()
{
    // A window manager may place a window it maps afresh by rules of its own (openbox puts one
    // that maps beyond every monitor onto the primary monitor), after the panel already asked
    // for its place. The panel goes back, a couple of times at most: a window manager that
    // insists has the last word.
    constexpr int maximumCorrections = 2;
    if (!m_heldAt || !m_panel->isVisible() || m_slide->state() == QAbstractAnimation::Running ||
        m_panel->pos() == *m_heldAt || m_corrections >= maximumCorrections)
        return;
    ++m_corrections;
    m_panel->move(*m_heldAt);
}

void PanelWindow::finishSlideOut()
{
    // Cleared before the signal, so a slot asking isSlidingOut() already hears false, and a later
    // finished from the animation does not report the same slide twice.
    m_slidingOut = false;
    emit slidOut();
}

void PanelWindow::orderOut()
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton || !m_panel->isVisible()) {
        stopWaitingForRelease();
        m_panel->hide();
        return;
    }
    // The window is beyond the screen's edge by now; it waits there.
    if (!m_orderOutOnRelease) {
        m_orderOutOnRelease = true;
        // Installed on the application, so a release is noticed whichever object receives it. The
        // flag keeps the filter from being installed again by a repeated call.
        qApp->installEventFilter(this);
    }
}

void PanelWindow::stopWaitingForRelease()
{
    if (!m_orderOutOnRelease)
        return;
    m_orderOutOnRelease = false;
    qApp->removeEventFilter(this);
}

bool PanelWindow::eventFilter(QObject *watched, QEvent *event)
{
    // After the move has been delivered everywhere, so the window's position is settled.
    if (watched == m_panel && event->type() == QEvent::Move)
        QMetaObject::invokeMethod(this, &PanelWindow::keepHeldPlace, Qt::QueuedConnection);
    // Once the release has been delivered, the toolkit's button state has it too.
    if (event->type() == QEvent::MouseButtonRelease) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_orderOutOnRelease)
                    orderOut();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varnel
