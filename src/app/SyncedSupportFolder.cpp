#include "app/SyncedSupportFolder.h"

#include "platform/DesktopNotifications.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace varnel {

namespace {

const QString toldKey = QStringLiteral("syncedSettingsTold");

QString stateFile(const QString &supportDirectory)
{
    return QDir(supportDirectory).filePath(QStringLiteral("window-state.ini"));
}

} // namespace

std::optional<QString> SyncedSupportFolder::syncedFolder(const QString &notesDirectory,
                                                         const QString &supportDirectory, const QString &home)
{
    const QString support = QDir::cleanPath(QDir(supportDirectory).absolutePath());
    if (QDir::cleanPath(QDir(notesDirectory).absolutePath()) != support)
        return std::nullopt;
    const QString top = QDir::cleanPath(QDir(home).absolutePath());
    for (QString folder = support;; folder = QFileInfo(folder).path()) {
        if (QFileInfo(QDir(folder).filePath(QStringLiteral(".stfolder"))).exists())
            return folder;
        // Syncing the whole home folder is a choice of its own; no further than that.
        if (folder == top || !folder.startsWith(top + u'/'))
            return std::nullopt;
    }
}

QString SyncedSupportFolder::summary()
{
    return QStringLiteral("Varnel’s settings travel with your notes");
}

QString SyncedSupportFolder::body(const QString &syncedFolder)
{
    return QStringLiteral("The notes folder is kept in step with other machines (%1 holds .stfolder), and "
                          "config.json and the window state sit in it, so width, pin and font go to your "
                          "other machines too. To keep settings on each machine, sync another folder and set "
                          "\"notesDirectory\" in config.json to it on every machine.")
        .arg(QDir::toNativeSeparators(syncedFolder));
}

void SyncedSupportFolder::tellOnce(const QString &notesDirectory, const QString &supportDirectory)
{
    const std::optional<QString> folder = syncedFolder(notesDirectory, supportDirectory, QDir::homePath());
    if (!folder)
        return;
    QSettings state(stateFile(supportDirectory), QSettings::IniFormat);
    if (state.value(toldKey).toBool())
        return;
    state.setValue(toldKey, true);
    const QString text = body(*folder);
    DesktopNotifications::notify(summary(), text, [text](bool shown) {
        if (shown)
            return;
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Varnel"), summary());
        box->setInformativeText(text);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
}

} // namespace varnel
