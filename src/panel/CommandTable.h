#pragma once

#include "panel/Command.h"

#include <QKeyCombination>
#include <vector>

class QKeyEvent;

namespace varnel {

// The program's commands in registration order. An id, an automation name and a key
// each name at most one command, so every way of asking for a command reaches the same
// one.
class CommandTable {
public:
    // Appends the command; refuses it (false) when its id, automation name or key is
    // already taken or its id is empty.
    bool add(Command command);
    // Puts the command before the one with that id, or last when there is none.
    bool insertBefore(const QString &id, Command command);

    const Command *find(const QString &id) const;
    const Command *findByAutomationName(const QString &name) const;
    // The command the panel runs for a key. Keys that only work in menus find nothing.
    const Command *findByKey(QKeyCombination key) const;
    // As above, for a key press; modifiers other than Shift, Ctrl, Alt and Super are
    // ignored (a keypad key is its key).
    const Command *findByKey(const QKeyEvent &event) const;

    const std::vector<Command> &commands() const { return m_commands; }

private:
    bool isTaken(const Command &command) const;

    std::vector<Command> m_commands;
};

} // namespace varnel
