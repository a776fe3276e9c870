#pragma once

#include "views/PaletteCommand.h"

#include <QString>
#include <optional>
#include <vector>

namespace varnel {

class CommandTable;
class PanelController;

// The panel's commands: showing and hiding it, pinning, moving between notes, creating,
// hiding, restoring, deleting and collapsing notes, resizing, the font size, search,
// timestamps, the preview, checkboxes, and Escape. Each reaches the controller weakly.
class PanelCommands {
public:
    static void add(PanelController &controller, CommandTable &table);

    // The commands of the table the palette offers, as it lists them (keys in the form the
    // user presses them).
    static std::vector<PaletteCommand> paletteCommands(const CommandTable &table);

    // The palette's place of its typed-text row, after every other command it lists.
    static constexpr int paletteLast = 1000;

    // The width resizing to a text asks for: the text when all of it is one finite number.
    static std::optional<double> panelWidth(const QString &argument);
};

} // namespace varnel
