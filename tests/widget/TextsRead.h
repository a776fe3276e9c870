#pragma once

#include "panel/NoteSheet.h"
#include "panel/PanelController.h"

#include <QTest>

// The panel reads its notes' texts on a thread of its own at start; a test begins once they
// are all in, as a user's first look at the panel does.
inline bool textsRead(varnel::PanelController *controller)
{
    return controller &&
           QTest::qWaitFor([controller] { return !controller->sheet().isReadingTexts(); }, 5000);
}
