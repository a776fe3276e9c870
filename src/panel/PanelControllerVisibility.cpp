#include "panel/NotePanel.h"
#include "panel/PanelController.h"

namespace varnel {

void PanelController::show(bool)
{
    m_isShown = true;
}

void PanelController::hide()
{
    m_isShown = false;
}

void PanelController::toggle()
{
    if (m_isShown)
        hide();
    else
        show(false);
}

void PanelController::toggleFromHotKey()
{
    m_lastResignKeyHide.reset();
    toggle();
}

void PanelController::showPinned()
{
    show(false);
}

void PanelController::togglePin() {}

void PanelController::screensChanged() {}

void PanelController::retargetHeight() {}

void PanelController::terminate() {}

void PanelController::applySettings(bool, bool) {}

} // namespace varnel
