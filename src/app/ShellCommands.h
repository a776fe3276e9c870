#pragma once

namespace varnel {

class AppDelegate;
class CommandTable;

// The shell's commands: reloading the configuration, autostart, the state report, the
// notes folder, config.json, updates, quitting and explaining a problem. Added to the
// panel's table after the panel's own; each reaches the delegate weakly.
class ShellCommands {
public:
    static void add(AppDelegate &delegate, CommandTable &table);
};

} // namespace varnel
