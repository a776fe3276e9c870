#include "panel/DismissalPolicy.h"

#include "model/Config.h"
#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "platform/GlobalPointer.h"
#include "platform/Screens.h"

#include <QApplication>
#include <algorithm>

namespace varnel {

DismissalPolicy::DismissalPolicy(NotePanel *panel, Screens *screens, GlobalPointer *pointer, Clock now,
                                 QObject *parent)
    : QObject(parent), m_panel(panel), m_screens(screens), m_pointer(pointer), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    m_pointerExitTimer.setSingleShot(true);
    m_pointerExitTimer.setInterval(Config::pointerExitGrace);
    connect(&m_pointerExitTimer, &QTimer::timeout, this, &DismissalPolicy::pointerExitTimerFired);
}

DismissalPolicy::~DismissalPolicy()
{
    removeDropWatch();
}

ToggleAction DismissalPolicy::toggleAction(bool isShown, const std::optional<QDateTime> &lastResignKeyHide,
                                           const QDateTime &now, std::chrono::milliseconds grace)
{
    if (isShown)
        return ToggleAction::hide;
    if (lastResignKeyHide && lastResignKeyHide->msecsTo(now) < grace.count())
        return ToggleAction::swallow;
    return ToggleAction::show;
}

PinnedHotKeyAction DismissalPolicy::pinnedHotKeyAction(bool isShown, bool pinned)
{
    if (!pinned)
        return PinnedHotKeyAction::pinAndShow;
    return isShown ? PinnedHotKeyAction::unpin : PinnedHotKeyAction::show;
}

ToggleAction DismissalPolicy::nextToggle()
{
    const ToggleAction action =
        toggleAction(m_isShown, m_lastResignKeyHide, m_now(), Config::resignKeyToggleGrace);
    if (action == ToggleAction::swallow)
        m_lastResignKeyHide.reset();
    return action;
}

bool DismissalPolicy::holdsOpen() const
{
    return settings().pinned || m_isDropTargeted || heldByHolders();
}

bool DismissalPolicy::heldByHolders() const
{
    return std::any_of(m_holders.begin(), m_holders.end(),
                       [](const Holder &holder) { return holder.owner && holder.holdsOpen(); });
}

void DismissalPolicy::holdersChanged()
{
    const bool wasHeld = m_wasHeld;
    m_wasHeld = heldByHolders();
    if (holdsOpen()) {
        m_pointerExitTimer.stop();
        return;
    }
    // The pointer may have left while the panel was held (onto a menu, out of the panel
    // with a dragged card): letting go outside the panel is that exit, now.
    if (wasHeld && m_isShown && !m_isPresenting && pointerIsOutsidePanel()) {
        m_pointerInsidePanel = false;
        pointerLeftPanel();
    }
}

void DismissalPolicy::panelShowing()
{
    m_isShown = true;
    m_isPresenting = true;
}

void DismissalPolicy::panelShown()
{
    m_isPresenting = false;
}

void DismissalPolicy::panelHiding()
{
    m_isShown = false;
    m_pointerExitTimer.stop();
    removeDropWatch();
}

// Pinned mode

void DismissalPolicy::togglePin()
{
    setPinned(!settings().pinned);
}

void DismissalPolicy::setPinned(bool pinned)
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
}

// The keyboard going elsewhere

void DismissalPolicy::windowResignedKey()
{
    if (!m_isShown || settings().pinned || m_isDropTargeted)
        return;
    // An alert on the panel is part of it: the user has to read it on the panel.
    const QWidget *active = QApplication::activeWindow();
    if (active && active->parentWidget() && active->parentWidget()->window() == m_panel)
        return;
    m_lastResignKeyHide = m_now();
    emit dismiss();
}

// The pointer leaving the panel

void DismissalPolicy::pointerEntered()
{
    m_pointerInsidePanel = true;
    m_pointerExitTimer.stop();
}

void DismissalPolicy::pointerExited()
{
    m_pointerInsidePanel = false;
    pointerLeftPanel();
}

void DismissalPolicy::pointerLeftPanel()
{
    m_pointerExitTimer.stop();
    if (!m_isShown || m_isPresenting || holdsOpen())
        return;
    // A panel the user is typing in does not close because the pointer wandered off; one
    // opened for a drag (not key) does.
    if (!settings().hideOnPointerExit && m_panel->isKey())
        return;
    m_pointerExitTimer.start();
}

void DismissalPolicy::pointerExitTimerFired()
{
    if (!m_isShown || holdsOpen())
        return;
    if (settings().hideOnPointerExit || !m_panel->isKey())
        emit dismiss();
}

// Drops

void DismissalPolicy::setDropTargeted(bool targeted)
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

void DismissalPolicy::armDropWatch()
{
    removeDropWatch();
    if (!m_pointer || !m_pointer->startWatching())
        return;
    connect(m_pointer, &GlobalPointer::leftButtonReleased, this, &DismissalPolicy::dropWatchReleased,
            Qt::UniqueConnection);
    m_dropWatchArmed = true;
}

void DismissalPolicy::removeDropWatch()
{
    if (!m_dropWatchArmed)
        return;
    m_dropWatchArmed = false;
    if (m_pointer) {
        disconnect(m_pointer, &GlobalPointer::leftButtonReleased, this, &DismissalPolicy::dropWatchReleased);
        m_pointer->stopWatching();
    }
}

void DismissalPolicy::dropWatchReleased()
{
    removeDropWatch();
    if (m_isShown && !m_isDropTargeted && !pointerIsOverPanel() && !holdsOpen())
        emit dismiss();
}

bool DismissalPolicy::pointerIsOutsidePanel() const
{
    // While a menu or a drag had the pointer, the window's enter and leave events may not
    // have followed it; its position tells.
    if (!m_screens)
        return !m_pointerInsidePanel;
    return !m_panel->geometry().contains(m_screens->pointerPosition());
}

bool DismissalPolicy::pointerIsOverPanel() const
{
    // The global release can overtake the window's enter event when the pointer reached the
    // panel just before, so the pointer's position counts too.
    if (m_pointerInsidePanel)
        return true;
    return m_screens && m_panel->isVisible() && m_panel->geometry().contains(m_screens->pointerPosition());
}

} // namespace varnel
