#pragma once

#include <optional>

namespace varnel {

// `varnel post NAME [ARG]`: sends one automation command to the running program and
// exits, without starting the user interface.
class PostCommand {
public:
    // Nothing when the command line is not a post command (start normally); otherwise
    // the exit status: 0 sent, 1 no session bus, 2 bad arguments (usage printed).
    static std::optional<int> run(int argc, char **argv);
};

} // namespace varnel
