#pragma once

// A save killed at one of its steps, as a power cut or a killed program
// would leave it: the write journal's hook (called before every write,
// rename and removal of a journalled save) ends a child process there.

#include "platform/port/bde/paradox/WriteJournal.h"

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace bde::testing {

// The steps the save takes, run in this process.
inline int CountWriteSteps(const std::function<void()> &save)
{
    int steps = 0;
    WriteJournal::setWriteHook([&] { ++steps; });
    save();
    WriteJournal::setWriteHook({});
    return steps;
}

// Runs the save in a child process ended (exit code 77) before its
// `kill`-th step; the child's exit code, -1 when it did not exit.
inline int RunKilledAtStep(int kill, const std::function<void()> &save)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int n = 0;
        WriteJournal::setWriteHook([&] {
            if (++n == kill)
                _exit(77);
        });
        save();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace bde::testing
