#pragma once
// Starting a helper program (a Node server or client) with its stdin and stdout on pipes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace housie::testing {

struct PipedChild {
    pid_t pid = -1;
    int stdinFd = -1;   // write end of the child's stdin
    int stdoutFd = -1;  // read end of the child's stdout
};

// Starts args[0], looked up on PATH, with this process's environment plus `extraEnv`
// ("NAME=value" entries). The ends kept here are close-on-exec, so later children do not
// hold them open. Throws std::runtime_error when the pipes or the process cannot be made.
PipedChild SpawnPiped(std::vector<std::string> args, std::vector<std::string> extraEnv = {});

}  // namespace housie::testing
