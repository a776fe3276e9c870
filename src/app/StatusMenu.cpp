#include "app/StatusMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace varnel {

namespace {

QAction *addCommand(QMenu &menu, const QString &title, StatusMenu::Command command,
                    const StatusMenu::Handler &handler)
{
    QAction *action = menu.addAction(title);
    action->setObjectName(StatusMenu::itemName(command));
    QObject::connect(action, &QAction::triggered, &menu, [handler, command] { handler(command, {}); });
    return action;
}

void setKey(QAction *action, const QKeySequence &key)
{
    action->setShortcut(key);
    action->setShortcutVisibleInContextMenu(true);
}

} // namespace

QString StatusMenu::itemName(Command command)
{
    switch (command) {
    case Command::explainProblem:
        return QStringLiteral("explainProblem");
    case Command::toggle:
        return QStringLiteral("toggleFromMenu");
    case Command::togglePin:
        return QStringLiteral("togglePinFromMenu");
    case Command::newNote:
        return QStringLiteral("newNoteFromMenu");
    case Command::openFolder:
        return QStringLiteral("openFolder");
    case Command::showPreferences:
        return QStringLiteral("showPreferencesFromMenu");
    case Command::runSetup:
        return QStringLiteral("runSetupFromMenu");
    case Command::openConfig:
        return QStringLiteral("openConfig");
    case Command::reloadConfiguration:
        return QStringLiteral("reloadConfiguration");
    case Command::toggleLaunchAtLogin:
        return QStringLiteral("toggleLaunchAtLogin");
    case Command::checkForUpdates:
        return QStringLiteral("checkForUpdates");
    case Command::quit:
        return QStringLiteral("quit");
    }
    return {};
}

void StatusMenu::fill(QMenu &menu, const State &state, const Handler &handler)
{
    menu.clear();
    menu.setToolTipsVisible(true);

    for (const ProblemEntry &problem : state.problems) {
        QAction *item =
            menu.addAction(QStringLiteral("\u26A0\uFE0E  ") + problem.title + QStringLiteral("\u2026"));
        item->setObjectName(itemName(Command::explainProblem));
        item->setData(rawValue(problem.kind));
        QObject::connect(item, &QAction::triggered, &menu,
                         [handler, raw = rawValue(problem.kind)] { handler(Command::explainProblem, raw); });
    }
    if (!state.problems.empty())
        menu.addSeparator();

    addCommand(menu, QStringLiteral("Show Notes    ") + state.hotKeyDisplay, Command::toggle, handler);

    QAction *keepOpen = addCommand(menu, QStringLiteral("Keep Panel Open"), Command::togglePin, handler);
    keepOpen->setCheckable(true);
    keepOpen->setChecked(state.pinned);
    keepOpen->setToolTip(QStringLiteral("Stops the panel hiding when you click another app"));

    menu.addSeparator();
    QAction *newNote = addCommand(menu, QStringLiteral("New Note"), Command::newNote, handler);
    setKey(newNote, QKeySequence(Qt::CTRL | Qt::Key_N));
    newNote->setEnabled(state.canCreateNote);

    menu.addSeparator();
    addCommand(menu, QStringLiteral("Open Notes Folder"), Command::openFolder, handler);
    QAction *preferences =
        addCommand(menu, QStringLiteral("Settings\u2026"), Command::showPreferences, handler);
    setKey(preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setEnabled(state.canShowPreferences);
    addCommand(menu, QStringLiteral("Run Setup Again\u2026"), Command::runSetup, handler)
        ->setEnabled(state.canRunSetup);
    addCommand(menu, QStringLiteral("Edit config.json\u2026"), Command::openConfig, handler);
    addCommand(menu, QStringLiteral("Reload Configuration"), Command::reloadConfiguration, handler);
    QAction *login = addCommand(menu, QStringLiteral("Open at Login"), Command::toggleLaunchAtLogin, handler);
    login->setCheckable(true);
    login->setChecked(state.launchAtLogin);

    menu.addSeparator();
    menu.addAction(QStringLiteral("Varnel ") + state.versionDisplay)->setEnabled(false);
    addCommand(menu, QStringLiteral("Check for Updates\u2026"), Command::checkForUpdates, handler);
    QAction *quit = addCommand(menu, QStringLiteral("Quit Varnel"), Command::quit, handler);
    setKey(quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

} // namespace varnel
