#pragma once

// For the tests that kill a program while it replaces tables: the work run
// in a forked process killed before a step of its replacements, and the
// files of folders with their bytes, so that what a kill left is compared
// with what stood before or after (the time a Paradox file was last changed
// aside) and the folders are put back as they were before the next kill.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "platform/port/bde/paradox/WriteJournal.h"

#include <functional>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace bde::testing {

// Every file of the folders (not their subfolders), by path.
using FolderBytes = std::map<QString, QByteArray>;

inline FolderBytes folderBytes(const QStringList &folders)
{
    FolderBytes out;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out[dir.filePath(name)] = f.readAll();
        }
    }
    return out;
}

// Puts the folders' files back as `files` holds them: each rewritten, those
// made since removed. False when a file cannot be written.
inline bool putFolderBytes(const QStringList &folders, const FolderBytes &files)
{
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            if (!files.count(dir.filePath(name)))
                QFile::remove(dir.filePath(name));
    }
    for (const auto &[path, bytes] : files) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Whether two versions of the file at `path` hold the same: a Paradox
// table or secondary index (".X02", or ".XG0" of a group index) differs in
// the time of its last change (4 bytes at 0x60 of its header) when the same
// was written in another second.
inline bool sameFile(const QString &path, const QByteArray &a, const QByteArray &b)
{
    static const QRegularExpression paradox(QStringLiteral("\\.(DB|[XY](G[0-9A-F]+|[0-9A-F]{2}))$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (a.size() != b.size() || !paradox.match(path).hasMatch() || a.size() < 0x64)
        return a == b;
    return a.left(0x60) == b.left(0x60) && a.mid(0x64) == b.mid(0x64);
}

// The paths of the files that differ between two states of the folders.
inline QStringList differingFiles(const FolderBytes &a, const FolderBytes &b)
{
    QStringList out;
    for (const auto &[path, bytes] : a)
        if (!b.count(path) || !sameFile(path, bytes, b.at(path)))
            out << path;
    for (const auto &[path, bytes] : b)
        if (!a.count(path))
            out << path;
    return out;
}

// Runs `work` in a forked process that ends with status 77 before step
// `kill` of its replacements (a rename, a commit, a removal: a kill there);
// else with 0 when `work` answered true, 2 when it answered false or threw.
// Answers the exit status, -1 when the process did not end by itself.
inline int forkKilledAtRename(int kill, const std::function<bool()> &work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int steps = 0;
        WriteJournal::setRenameHook([&] {
            if (++steps == kill)
                _exit(77);
        });
        bool done = false;
        try {
            done = work();
        } catch (...) {
        }
        _exit(done ? 0 : 2);
    }
    int status = -1;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace bde::testing
