#pragma once

#include <QString>

class QWidget;

namespace varnel {

// The alerts the panel puts up over itself, window-modal and gone when answered.
class PanelAlerts {
public:
    PanelAlerts() = delete;

    // A note could not be written; its typing is kept and tried again.
    static void saveFailed(QWidget *panel, const QString &description, const QString &id);
    // Another notes folder or list style was refused: rebuilding the sheet would lose typing
    // that could not be saved.
    static void structuralChangeRefused(QWidget *panel, bool changedNotesDirectory);
};

} // namespace varnel
