#pragma once

// One run of the program's work: a command the desktop hands to the main
// tool, or a script run. Answers that a user gives "for all" (such as
// "Ano všem" and "Ne všem") hold for the rest of the run they were given in
// and are forgotten when the next run starts: the modules that keep such
// answers register a hook that clears them, and the main tool opens a
// scope for each command and script. Scopes nest: a script started inside a
// command, or messages handled while a run pumps the queue, belong to the
// run around them, so only the outermost scope starts a run.

#include <functional>

namespace pluvo {

// Called at the start of every outermost run, in the order registered.
void AddRunStartHook(std::function<void()> hook);

class RunScope {
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

    // Whether a run is going on (some scope is open).
    static bool Active();
};

} // namespace pluvo
