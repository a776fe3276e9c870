#include "panel/PanelController.h"

#include "panel/NotePanel.h"

namespace varnel {

PanelController::PanelController(const Platform &, Clock now, QObject *parent)
    : QObject(parent), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    m_panel = new NotePanel;
}

PanelController::~PanelController()
{
    delete m_panel;
}

ToggleAction PanelController::toggleAction(bool isShown, const std::optional<QDateTime> &lastResignKeyHide,
                                           const QDateTime &now, double grace)
{
    if (isShown)
        return ToggleAction::hide;
    if (lastResignKeyHide && lastResignKeyHide->msecsTo(now) < grace * 1000.0)
        return ToggleAction::swallow;
    return ToggleAction::show;
}

PinnedHotKeyAction PanelController::pinnedHotKeyAction(bool isShown, bool pinned)
{
    if (!pinned)
        return PinnedHotKeyAction::pinAndShow;
    return isShown ? PinnedHotKeyAction::unpin : PinnedHotKeyAction::show;
}

} // namespace varnel
