#pragma once

#include "views/PaletteOffer.h"

#include <QString>

namespace varnel {

// A command as the palette lists it: the id it reports back when the command is chosen,
// how it is offered, and its key as the user presses it ("Ctrl+N"; empty for none).
struct PaletteCommand {
    QString id{};
    PaletteOffer offer{};
    QString shortcut{};
};

} // namespace varnel
