#pragma once

// Starting another program (start-up's companion, the About action, the
// run-process script tool).

#include <QString>

namespace pluvo {

// Starts the program file, detached, in the caller's environment and
// current folder; with a non-empty argument the program gets it as its one
// argument, otherwise none. Answers the new process's id, 0 when it could
// not be started. Nobody waits for the process.
qint64 StartProgram(const QString &programFile, const QString &argument);

} // namespace pluvo
