#include "model/Config.h"
#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "panel/PanelController.h"
#include "platform/GlobalPointer.h"
#include "platform/Screens.h"
#include "views/Access.h"
#include "views/SlabView.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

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

// Geometry

QRect PanelController::shownFrame(const QRect &visibleFrame, Edge edge, double panelSize, double marginStart,
                                  double marginEnd, double naturalHeight)
{
    const double room = visibleFrame.height() - marginStart - marginEnd;
    // The room between the margins wins over the minimum; a window needs at least a pixel.
    const double height = std::max(1.0, std::min(std::max(naturalHeight, 200.0), room));
    const double x =
        edge == Edge::left ? visibleFrame.x() : visibleFrame.x() + visibleFrame.width() - panelSize;
    const double y = visibleFrame.y() + marginStart;
    return QRect(qRound(x), qRound(y), qRound(panelSize), qRound(height));
}

QRect PanelController::hiddenFrame(const QRect &shown, const QRect &screenFrame, Edge edge)
{
    const int x =
        edge == Edge::left ? screenFrame.x() - shown.width() - 4 : screenFrame.x() + screenFrame.width() + 4;
    return QRect(QPoint(x, shown.y()), shown.size());
}

QRect PanelController::shownFrame(const ScreenInfo &screen) const
{
    const Settings &s = settings();
    return shownFrame(screen.visibleFrame, s.edge, s.panelSize, s.marginStart, s.marginEnd, naturalHeight());
}

QRect PanelController::hiddenFrame(const ScreenInfo &screen) const
{
    return hiddenFrame(shownFrame(screen), screen.frame, settings().edge);
}

double PanelController::naturalHeight() const
{
    if (isPreviewShowing() || isSearchEngaged())
        return fullHeight;
    return sheetNaturalHeight().value_or(fullHeight);
}

std::optional<ScreenInfo> PanelController::targetScreen() const
{
    if (!m_platform.screens)
        return std::nullopt;
    const Screens &screens = *m_platform.screens;
    const QList<ScreenInfo> all = screens.screens();
    std::optional<ScreenInfo> fallback = screens.mainScreen();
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
    if (auto underPointer = screens.screenUnderPointer())
        return underPointer;
    return fallback;
}

std::optional<ScreenInfo> PanelController::currentScreen() const
{
    if (!m_platform.screens)
        return std::nullopt;
    const QRect window = m_panel->geometry();
    std::optional<ScreenInfo> best;
    qint64 bestArea = 0;
    for (const ScreenInfo &screen : m_platform.screens->screens()) {
        const QRect overlap = screen.frame.intersected(window);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// Showing and hiding

void PanelController::show(bool forDrag)
{
    if (m_isShown)
        return;
    // With no screen at all there is nowhere to put the panel; it stays hidden.
    if (!targetScreen())
        return;
    m_isShown = true;
    m_isPresenting = true;

    removeHotEdgeMonitor();

    reconcileWithDisk();
    reloadChangedOnDisk();
    refreshSections();

    const std::optional<ScreenInfo> screen = targetScreen();
    m_lastUsedScreenID = screen->displayID;
    const QRect shown = shownFrame(*screen);

    // Showing again during a slide-out: that slide ends here, and its completion sees the
    // panel shown and leaves the window up.
    if (m_slidingOut) {
        m_slide->stop();
        finishSlideOut();
    }
    m_slide->stop();
    m_panel->setGeometry(hiddenFrame(shown, screen->frame, settings().edge));

    if (forDrag) {
        // The drag goes on into the panel, so the application the drag came from keeps the
        // keyboard.
        removeDropWatch();
        armDropWatch();
        m_panel->present(false);
    } else {
        m_panel->present(true);
        if (QWidget *textView = focusedCardTextView())
            textView->setFocus(Qt::ActiveWindowFocusReason);
        else
            m_panel->setFocus(Qt::ActiveWindowFocusReason);
    }

    refreshChipColors();
    slide(shown, true);
    installEscapeMonitor();
    m_isPresenting = false;
}

void PanelController::hide()
{
    if (!m_isShown)
        return;
    m_isShown = false;

    removeHotEdgeMonitor();
    if (settings().hotEdgeEnabled)
        armHotEdgeMonitor();

    m_pointerExitTimer.stop();
    removeDropWatch();

    closePalette();
    if (isPreviewShowing())
        togglePreview();
    if (isSearchEngaged())
        closeSearch();

    removeEscapeMonitor();

    // Computed now, so the panel slides out towards the screen that holds the pointer now.
    const std::optional<ScreenInfo> screen = targetScreen();
    if (!screen) {
        m_slide->stop();
        finishSlideOut();
        return;
    }
    slide(hiddenFrame(*screen), false);
}

void PanelController::slide(const QRect &to, bool in)
{
    m_slide->stop();
    m_slidingOut = !in;
    const double seconds = Access::duration(settings().animationDuration);
    if (seconds <= 0) {
        m_panel->setGeometry(to);
        if (!in)
            finishSlideOut();
        return;
    }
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

void PanelController::finishSlideOut()
{
    m_slidingOut = false;
    flushAllSaves();
    if (!m_isShown)
        m_panel->hide();
}

void PanelController::placeAtOnce(const QRect &frame)
{
    m_slide->stop();
    m_panel->setGeometry(frame);
}

void PanelController::toggle()
{
    switch (toggleAction(m_isShown, m_lastResignKeyHide, m_now(), Config::resignKeyToggleGrace)) {
    case ToggleAction::hide:
        hide();
        break;
    case ToggleAction::swallow:
        m_lastResignKeyHide.reset();
        break;
    case ToggleAction::show:
        show(false);
        break;
    }
}

void PanelController::toggleFromHotKey()
{
    m_lastResignKeyHide.reset();
    toggle();
}

void PanelController::windowDidResignKey()
{
    if (!m_isShown || isPaletteOpen() || settings().pinned || m_isDropTargeted)
        return;
    // An alert on the panel is part of it: the user has to read it on the panel.
    const QWidget *active = QApplication::activeWindow();
    if (active && active->parentWidget() && active->parentWidget()->window() == m_panel)
        return;
    m_lastResignKeyHide = m_now();
    hide();
}

// Pinned mode

void PanelController::showPinned()
{
    switch (pinnedHotKeyAction(m_isShown, settings().pinned)) {
    case PinnedHotKeyAction::pinAndShow:
        setPinned(true);
        show(false);
        m_panel->raise();
        break;
    case PinnedHotKeyAction::unpin:
        setPinned(false);
        break;
    case PinnedHotKeyAction::show:
        show(false);
        m_panel->raise();
        break;
    }
}

void PanelController::togglePin()
{
    setPinned(!settings().pinned);
}

void PanelController::setPinned(bool pinned)
{
    if (pinned)
        m_pointerExitTimer.stop();
    const bool written = updateSettings([pinned](Settings &s) { s.pinned = pinned; });
    // A malformed or unwritable config.json keeps the pin for this run only.
    if (!written && settings().pinned != pinned) {
        Settings inMemory = settings();
        inMemory.pinned = pinned;
        setSettings(inMemory);
    }
    refreshPinButton();
}

// The pointer leaving the panel

bool PanelController::somethingHoldsPanelOpen() const
{
    return settings().pinned || isConfirmingDelete() || isPaletteOpen() || isSearchEngaged() ||
           isDraggingNote() || m_isDropTargeted;
}

void PanelController::pointerEntered()
{
    m_pointerInsidePanel = true;
    m_pointerExitTimer.stop();
}

void PanelController::pointerExited()
{
    m_pointerInsidePanel = false;
    pointerLeftPanel();
}

void PanelController::pointerLeftPanel()
{
    m_pointerExitTimer.stop();
    if (!m_isShown || m_isPresenting || somethingHoldsPanelOpen())
        return;
    // A panel the user is typing in does not close because the pointer wandered off; one
    // opened for a drag (not key) does.
    if (!settings().hideOnPointerExit && m_panel->isKey())
        return;
    m_pointerExitTimer.start();
}

void PanelController::pointerExitTimerFired()
{
    if (!m_isShown || somethingHoldsPanelOpen())
        return;
    if (settings().hideOnPointerExit || !m_panel->isKey())
        hide();
}

// Drops

void PanelController::setDropTargeted(bool targeted)
{
    m_isDropTargeted = targeted;
    if (targeted) {
        m_pointerExitTimer.stop();
        removeDropWatch();
        return;
    }
    if (m_isShown && !m_pointerInsidePanel)
        pointerLeftPanel();
}

void PanelController::armDropWatch()
{
    GlobalPointer *pointer = m_platform.pointer;
    if (!pointer || !pointer->startWatching())
        return;
    connect(pointer, &GlobalPointer::leftButtonReleased, this, &PanelController::dropWatchReleased,
            Qt::UniqueConnection);
    m_dropWatchArmed = true;
}

void PanelController::removeDropWatch()
{
    if (!m_dropWatchArmed)
        return;
    m_dropWatchArmed = false;
    if (GlobalPointer *pointer = m_platform.pointer) {
        disconnect(pointer, &GlobalPointer::leftButtonReleased, this, &PanelController::dropWatchReleased);
        pointer->stopWatching();
    }
}

void PanelController::dropWatchReleased()
{
    removeDropWatch();
    if (m_isShown && !m_isDropTargeted && !pointerIsOverPanel() && !somethingHoldsPanelOpen())
        hide();
}

bool PanelController::pointerIsOverPanel() const
{
    // The global release can overtake the window's enter event when the pointer reached the
    // panel just before, so the pointer's position counts too.
    if (m_pointerInsidePanel)
        return true;
    return m_platform.screens && m_panel->isVisible() &&
           m_panel->geometry().contains(m_platform.screens->pointerPosition());
}

// Keys while the panel is shown

void PanelController::installEscapeMonitor()
{
    if (m_escMonitorInstalled)
        return;
    qApp->installEventFilter(this);
    m_escMonitorInstalled = true;
}

void PanelController::removeEscapeMonitor()
{
    if (!m_escMonitorInstalled)
        return;
    qApp->removeEventFilter(this);
    m_escMonitorInstalled = false;
}

bool PanelController::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the application's filters twice, once for the window and once for
    // the focused widget; only the widget's delivery is offered. Keys typed into other windows
    // (the tray menu, a note's menu, an alert) are theirs: Escape there closes them, not the panel.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_panel)
        return handleKeyPress(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

// Every key press in the program while the panel is shown comes here first. True consumes the
// key. The panel's shortcut table plugs in here; until then only Escape is a panel key.
bool PanelController::handleKeyPress(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        hide();
        return true;
    }
    return false;
}

// Following the screens and the settings

void PanelController::retargetHeight()
{
    if (!m_isShown || m_isPresenting)
        return;
    std::optional<ScreenInfo> screen = currentScreen();
    if (!screen)
        screen = targetScreen();
    if (!screen)
        return;
    const QRect frame = shownFrame(*screen);
    if (std::abs(frame.height() - m_panel->height()) > 0.5)
        placeAtOnce(frame);
}

void PanelController::screensChanged()
{
    forgetHotEdgeLayout();
    if (!m_isShown)
        return;
    const std::optional<ScreenInfo> screen = targetScreen();
    if (!screen)
        return;
    m_lastUsedScreenID = screen->displayID;
    placeAtOnce(shownFrame(*screen));
}

void PanelController::terminate()
{
    flushAllSaves();
    removeHotEdgeMonitor();
    removeEscapeMonitor();
    removeDropWatch();
}

} // namespace varnel
