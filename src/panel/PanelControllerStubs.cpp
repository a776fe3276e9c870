// The controller's calls into the note sheet, saving, search, the preview, the command
// palette, the chrome and the hot edge. Until those exist each of these does nothing and
// answers "nothing there", which leaves the panel an empty slab that takes the full height.

#include "panel/PanelController.h"

namespace varnel {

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

void PanelController::armHotEdgeMonitor() {}

void PanelController::removeHotEdgeMonitor() {}

void PanelController::forgetHotEdgeLayout() {}

QWidget *PanelController::searchFieldView() const
{
    return nullptr;
}

QString PanelController::searchQuery() const
{
    return {};
}

std::pair<qsizetype, qsizetype> PanelController::searchHitCounts() const
{
    return {0, 0};
}

} // namespace varnel
