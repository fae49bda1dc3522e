#pragma once

// Running a script file from the command line, without a window: the way
// "vorem script.qex" runs a script against the world that start-up made.
// A text whose first line contains PROGRAM is compiled and run as a
// program; any other runs in line mode.
//
// - The protocol lines the script's work posts (message 8) are written to
//   `out` as they are handled, one per line, nothing added.
// - What start-up reported before the script goes to `err`, and so do the
//   message boxes shown while the script runs.
// - Every error a line-mode interpreter of the run reports (the script
//   file's own, or one a program runs through a tool) goes to `err` as
//   "file:line: ERROR n: text": the reporting script's file and line from
//   1, a function's line counted in its file; for a script that could not
//   be read, the line that asked for it (none when nothing did); for an
//   interpreter of a single line, its caller's line or the program
//   statement that ran it.
// - A program's compile error goes to `err` as "file:line:column: ERROR n:
//   text" (line and column counted from 1), a run-time error in the same
//   form with the place of the statement it left, and an error of another
//   kind (raised by a tool) as "file:line:column: ERROR: text".
// The answer is the process's exit code: 0 when the script ran to its end
// without an error report, 1 otherwise.

#include <QString>

class QTextStream;

namespace pluvo {

int RunScriptHeadless(const QString &scriptPath, QTextStream &out, QTextStream &err);

} // namespace pluvo
