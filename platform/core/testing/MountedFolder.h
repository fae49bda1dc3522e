#pragma once

// A folder the test makes read-only, or small (a disk that fills), for the
// length of one piece of work: the work runs in a forked process with a
// mount namespace of its own, where the folder is bound read-only over
// itself or a small tmpfs is mounted on it. Permissions do not stop the
// superuser the tests often run as; a read-only mount does. Nothing is
// left mounted when the process ends, however it ends.
//
//   const auto said = pluvo::test::inMountedFolder(folder, ReadOnly, [&] {
//       return messagesOfTheSave();
//   });
//   if (!said) GTEST_SKIP() << "no mount namespace here";

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pluvo::test {

enum class FolderMount {
    ReadOnly, // the folder as it is, read-only
    Small     // an empty tmpfs of `smallBytes` bytes in its place
};

// Runs `work` in a forked process that sees `folder` mounted so; answers
// the text the work answered, or nothing when the mount could not be made
// (no privilege for it) or the process did not end by itself.
inline std::optional<QString> inMountedFolder(const QString &folder, FolderMount mount,
                                              const std::function<QString()> &work, qint64 smallBytes = 64 * 1024)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        const QByteArray path = QFile::encodeName(folder);
        const QByteArray size = "size=" + QByteArray::number(smallBytes);
        const bool mounted =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            (mount == FolderMount::ReadOnly
                 ? ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                       ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0
                 : ::mount("tmpfs", path.constData(), "tmpfs", 0, size.constData()) == 0);
        if (!mounted)
            ::_exit(3);
        const QByteArray text = work().toUtf8();
        qsizetype at = 0;
        while (at < text.size()) {
            const ssize_t n = ::write(pipeFds[1], text.constData() + at, size_t(text.size() - at));
            if (n <= 0)
                ::_exit(4);
            at += n;
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0)
        if (n > 0)
            text.append(buffer, n);
        else if (errno != EINTR)
            break;
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace pluvo::test
