/*
 * Rebuilds the tray menu from a state snapshot and the command table. fill() lays out the items in
 * order, addCommand() looks each command up by id and takes over its title and key, and addItem()
 * creates the action and wires it to the command. Problem items skip addCommand(), because their
 * titles come from the snapshot and they pass an argument.
 */
#include "app/StatusMenu.h"

#include "panel/CommandTable.h"

#include <QAction>
#include <QMenu>

namespace varnel {

namespace {

// The command may be null: the item then appears disabled and has no connection, but still gets
// its object name.
QAction *addItem(QMenu &menu, const QString &title, const QString &id, const Command *command,
                 const std::optional<QString> &argument = std::nullopt)
{
    QAction *action = menu.addAction(title);
    action->setObjectName(StatusMenu::itemName(id));
    action->setEnabled(command && command->isEnabled());
    if (command) {
        // The lambda holds its own copy of the command and of the argument, so neither the pointer
        // from the table nor the caller's reference has to outlive this call.
        QObject::connect(action, &QAction::triggered, &menu,
                         [command = *command, argument] { command.perform(argument); });
    }
    return action;
}

QAction *addCommand(QMenu &menu, const CommandTable &commands, const QString &id, const QString &suffix = {})
{
    const Command *command = commands.find(id);
    // An unregistered command leaves only the suffix as the title, which is empty for most items.
    QAction *action = addItem(menu, (command ? command->title : QString()) + suffix, id, command);
    if (command && !command->key.isEmpty()) {
        action->setShortcut(command->key);
        // Qt may leave shortcuts out of context menus, depending on platform and style, so showing
        // them is asked for explicitly.
        action->setShortcutVisibleInContextMenu(true);
    }
    return action;
}

} // namespace

QString StatusMenu::itemName(const QString &commandId)
{
    // The items of commands that are the panel's, or that open a window, say they come
    // from the menu.
    static const QStringList fromMenu{QStringLiteral("toggle"), QStringLiteral("togglePin"),
                                      QStringLiteral("newNote"), QStringLiteral("showPreferences"),
                                      QStringLiteral("runSetup")};
    // For example, "newNote" gives "newNoteFromMenu", while "quit" stays "quit".
    return fromMenu.contains(commandId) ? commandId + QStringLiteral("FromMenu") : commandId;
}

void StatusMenu::fill(QMenu &menu, const State &state, const CommandTable &commands)
{
    // Deletes the actions the menu owns, and their connections with them, so filling again neither
    // doubles items nor runs a command twice.
    menu.clear();
    menu.setToolTipsVisible(true);

    const QString explain = QStringLiteral("explainProblem");
    for (const ProblemEntry &problem : state.problems) {
        QAction *item =
            addItem(menu, QStringLiteral("\u26A0\uFE0E  ") + problem.title + QStringLiteral("\u2026"),
                    explain, commands.find(explain), rawValue(problem.kind));
        // All problem items share one object name, so the raw value kept here is what tells them
        // apart.
        item->setData(rawValue(problem.kind));
    }
    if (!state.problems.empty())
        menu.addSeparator();

    addCommand(menu, commands, QStringLiteral("toggle"), QStringLiteral("    ") + state.hotKeyDisplay);
    QAction *keepOpen = addCommand(menu, commands, QStringLiteral("togglePin"));
    keepOpen->setCheckable(true);
    // setChecked() emits toggled but not triggered, so showing the state does not run the command.
    keepOpen->setChecked(state.pinned);
    keepOpen->setToolTip(QStringLiteral("Stops the panel hiding when you click another app"));

    menu.addSeparator();
    addCommand(menu, commands, QStringLiteral("newNote"));

    menu.addSeparator();
    addCommand(menu, commands, QStringLiteral("openFolder"));
    addCommand(menu, commands, QStringLiteral("showPreferences"));
    addCommand(menu, commands, QStringLiteral("runSetup"));
    addCommand(menu, commands, QStringLiteral("openConfig"));
    addCommand(menu, commands, QStringLiteral("reloadConfiguration"));
    QAction *login = addCommand(menu, commands, QStringLiteral("toggleLaunchAtLogin"));
    login->setCheckable(true);
    login->setChecked(state.launchAtLogin);

    menu.addSeparator();
    // A plain label: it belongs to no command and gets no object name.
    menu.addAction(QStringLiteral("Varnel ") + state.versionDisplay)->setEnabled(false);
    addCommand(menu, commands, QStringLiteral("checkForUpdates"));
    addCommand(menu, commands, QStringLiteral("quit"));
}

} // namespace varnel
