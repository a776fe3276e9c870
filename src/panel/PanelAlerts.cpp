#include "panel/PanelAlerts.h"

#include <QMessageBox>

namespace varnel {

void PanelAlerts::saveFailed(QWidget *panel, const QString &description, const QString &id)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"),
                                  QStringLiteral("Could not save ") + id + QStringLiteral(".md"),
                                  QMessageBox::Ok, panel);
    alert->setInformativeText(
        description + QStringLiteral("\n\nYour typing is still in the panel and will be retried on the next "
                                     "save. Copy it elsewhere if this keeps happening."));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

void PanelAlerts::structuralChangeRefused(QWidget *panel, bool changedNotesDirectory)
{
    const QString message = changedNotesDirectory ? QStringLiteral("Cannot switch folders yet")
                                                  : QStringLiteral("Cannot change the list style yet");
    const QString change = changedNotesDirectory ? QStringLiteral("switching folders")
                                                 : QStringLiteral("changing the list style");
    auto *alert =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"), message, QMessageBox::Ok, panel);
    alert->setObjectName(QStringLiteral("refusalAlert"));
    alert->setInformativeText(
        QStringLiteral("At least one note could not be saved, and ") + change +
        QStringLiteral(" would rebuild the panel and lose it.\n\nYour typing is still on "
                       "screen. Copy it somewhere safe, or fix what is stopping the save, "
                       "then try again."));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

} // namespace varnel
