#pragma once

// The faults a save meets, made in a child process: killed at one of its
// steps, as a power cut or a killed program would leave it (the write
// journal's hook, called before every write, rename and removal of a
// journalled save, ends the child there), or writing into files that may
// not grow beyond a size, as on a small disk.

#include "platform/port/bde/paradox/WriteJournal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <functional>
#include <map>

#include <sys/resource.h>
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

// The exit code of the child process; -1 when it did not exit.
inline int ExitCodeOf(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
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
    return ExitCodeOf(child);
}

// Runs the work in a child process whose files may not grow beyond `limit`
// bytes (a write past it fails with EFBIG); the child's exit code, 0 when
// the work answered true.
inline int RunWithFileSizeLimit(rlim_t limit, const std::function<bool()> &work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        _exit(work() ? 0 : 1);
    }
    return ExitCodeOf(child);
}

// Every file of a folder with its bytes.
inline std::map<QString, QByteArray> FolderFiles(const QString &folder)
{
    std::map<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out[name] = f.readAll();
    }
    return out;
}

} // namespace bde::testing
