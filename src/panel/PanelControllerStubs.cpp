// The controller's calls into the note sheet, saving, search, the preview, the command
// palette, the chrome and the hot edge. Until those exist each of these does nothing and
// answers "nothing there", which leaves the panel an empty slab that takes the full height.

#include "panel/PanelController.h"

namespace varnel {

void PanelController::refreshChipColors() {}

// The status bar belongs to the chrome; until it is built there is nothing to refresh.
void PanelController::refreshStatusBar() {}

void PanelController::refreshPinButton() {}

bool PanelController::isPreviewShowing() const
{
    return false;
}

void PanelController::togglePreview() {}

bool PanelController::isSearchEngaged() const
{
    return false;
}

void PanelController::closeSearch() {}

bool PanelController::isPaletteOpen() const
{
    return false;
}

void PanelController::closePalette() {}

std::optional<double> PanelController::sheetNaturalHeight() const
{
    return std::nullopt;
}

void PanelController::armHotEdgeMonitor() {}

void PanelController::removeHotEdgeMonitor() {}

void PanelController::forgetHotEdgeLayout() {}

} // namespace varnel
