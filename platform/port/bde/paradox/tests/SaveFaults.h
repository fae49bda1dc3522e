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

#include <sys/mount.h>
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

// The steps the save takes, run in a child process, so that this one stays
// as it was before the save (a map still edited); -1 when the child failed.
inline int CountWriteStepsInChild(const std::function<void()> &save)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::close(ends[0]);
        const int n = CountWriteSteps(save);
        (void)!::write(ends[1], &n, sizeof n);
        _exit(0);
    }
    ::close(ends[1]);
    int steps = -1;
    if (::read(ends[0], &steps, sizeof steps) != ssize_t(sizeof steps))
        steps = -1;
    ::close(ends[0]);
    return ExitCodeOf(child) == 0 ? steps : -1;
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

// Runs the save in a child process that stops before its `step`-th step
// until `meanwhile` has run in this process (a second program working in
// the same folder then); the child's exit code: 0 when the save answered
// true, 1 when false, -1 when it did not exit. A save with fewer steps runs
// through and `meanwhile` is not called.
inline int RunPausedAtStep(int step, const std::function<bool()> &save, const std::function<void()> &meanwhile)
{
    int toParent[2], toChild[2];
    if (::pipe(toParent) != 0)
        return -1;
    if (::pipe(toChild) != 0) {
        ::close(toParent[0]);
        ::close(toParent[1]);
        return -1;
    }
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        int n = 0;
        WriteJournal::setWriteHook([&] {
            char c = 'p';
            if (++n == step && ::write(toParent[1], &c, 1) == 1)
                (void)!::read(toChild[0], &c, 1);
        });
        _exit(save() ? 0 : 1);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    char c = 0;
    if (::read(toParent[0], &c, 1) == 1) {
        meanwhile();
        (void)!::write(toChild[1], &c, 1);
    }
    ::close(toParent[0]);
    ::close(toChild[1]);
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

// A small disk of its own (a tmpfs of `bytes`) mounted at a new folder, to
// fill up or to make read-only; mounting needs the right to (root in the
// test machine), ok() says whether it was given.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_ok = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_ok)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool ok() const { return m_ok; }
    QString folder() const { return m_folder; }
    // The disk read-only from now on, with its files as they are.
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) ==
               0;
    }

private:
    QString m_folder;
    bool m_ok = false;
};

// Makes the folder hold exactly these files with these bytes.
inline bool putFolderFiles(const QString &folder, const std::map<QString, QByteArray> &files)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (!QFile::remove(dir.filePath(name)))
            return false;
    for (const auto &[name, bytes] : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace bde::testing
