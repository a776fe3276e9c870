/*
 * Keeps commands in an ordered vector and looks them up by linear search. Both ways of adding go
 * through insertBefore, whose clash check leaves a lookup by id, automation name or key at most
 * one match. The pointers handed out point into the vector, so a later insertion can invalidate
 * them.
 */
#include "panel/CommandTable.h"

#include <QDebug>
#include <QKeyEvent>
#include <algorithm>

namespace varnel {

bool CommandTable::isTaken(const Command &command) const
{
    // Automation name and key are compared only when the new command has them, so several commands
    // may go without either.
    return std::any_of(m_commands.begin(), m_commands.end(), [&command](const Command &other) {
        return other.id == command.id ||
               (command.automationName && other.automationName == command.automationName) ||
               (!command.key.isEmpty() && other.key == command.key);
    });
}

bool CommandTable::add(Command command)
{
    return insertBefore(QString(), std::move(command));
}

bool CommandTable::insertBefore(const QString &id, Command command)
{
    if (command.id.isEmpty() || isTaken(command)) {
        qWarning() << "Command refused, its id is empty or it clashes with one registered:" << command.id;
        return false;
    }
    // An unknown id, such as the empty one add() passes, gives end(), and inserting there appends.
    const auto before = std::find_if(m_commands.begin(), m_commands.end(),
                                     [&id](const Command &other) { return other.id == id; });
    m_commands.insert(before, std::move(command));
    return true;
}

const Command *CommandTable::find(const QString &id) const
{
    const auto found = std::find_if(m_commands.begin(), m_commands.end(),
                                    [&id](const Command &command) { return command.id == id; });
    return found == m_commands.end() ? nullptr : &*found;
}

const Command *CommandTable::findByAutomationName(const QString &name) const
{
    const auto found = std::find_if(m_commands.begin(), m_commands.end(), [&name](const Command &command) {
        return command.automationName == name;
    });
    return found == m_commands.end() ? nullptr : &*found;
}

const Command *CommandTable::findByKey(QKeyCombination key) const
{
    const auto found = std::find_if(m_commands.begin(), m_commands.end(), [key](const Command &command) {
        // Only single-chord sequences match; a key of two or more chords is not found here, nor is
        // an empty one.
        return command.keyInPanel && command.key.count() == 1 && command.key[0] == key;
    });
    return found == m_commands.end() ? nullptr : &*found;
}

const Command *CommandTable::findByKey(const QKeyEvent &event) const
{
    if (event.key() == 0 || event.key() == Qt::Key_unknown)
        return nullptr;
    // A keypad 5 arrives with KeypadModifier set, which would keep it from equalling a command's
    // plain 5.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return findByKey(QKeyCombination(modifiers, static_cast<Qt::Key>(event.key())));
}

} // namespace varnel
