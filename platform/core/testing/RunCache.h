#pragma once

// Something a test makes once per CTest run instead of once per test
// process: a folder in the run's cache (the fixture "store_cache", whose
// folder CTest names in VOREM_FIXTURE_STORE_CACHE). The first process of
// the run that needs it makes it, under a lock the other processes wait
// for; a process run alone, without the cache, gets an empty answer and
// makes what it needs itself.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pluvo::test {

// The folder `name` of the run's cache, made by `make` (given an empty
// folder to fill) when no process of the run made it before; empty outside
// a run with the cache. The folder is made beside its place and renamed
// there whole, so that a process that died making it leaves no half folder.
inline QString FolderMadeOncePerRun(const QString &name, const std::function<void(const QString &)> &make)
{
    const QString cache = qEnvironmentVariable("VOREM_FIXTURE_STORE_CACHE");
    if (cache.isEmpty() || !QFileInfo(cache).isDir())
        return {};
    const QString shared = QDir(cache).filePath(name);
    const int lock =
        ::open(QFile::encodeName(shared + QStringLiteral(".lock")).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    if (!QFileInfo(shared).isDir()) {
        const QString part = shared + QStringLiteral(".part");
        QDir(part).removeRecursively();
        QDir().mkpath(part);
        make(part);
        QDir().rename(part, shared);
    }
    if (lock >= 0)
        ::close(lock);
    return shared;
}

// The folder `name` made once per run as above; a process outside such a
// run makes it for itself in a temporary folder that goes when the process
// ends. Callers keep the answer for the process, so `make` runs once.
inline QString FolderMadeOncePerRunOrProcess(const QString &name, const std::function<void(const QString &)> &make)
{
    const QString shared = FolderMadeOncePerRun(name, make);
    if (!shared.isEmpty())
        return shared;
    static std::mutex guard;
    static std::vector<std::unique_ptr<QTemporaryDir>> own;
    const std::lock_guard lock(guard);
    own.push_back(std::make_unique<QTemporaryDir>());
    make(own.back()->path());
    return own.back()->path();
}

} // namespace pluvo::test
