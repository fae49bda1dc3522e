#pragma once

// A helper process of a test, started as a fresh program: the test
// executable itself, told by its environment to run the helper instead of
// its tests. A helper forked from the test process instead shares every
// page the test has touched (the sanitizer's allocator, its shadow, the
// test's own data): each page either process writes afterwards is copied
// first, and every process forked from the helper copies its page tables
// and writes its pages again. The tests that fork a process per kill point
// of a save fork them from such a fresh helper, whose memory holds only
// what the saves need.
//
// A helper is a static object of the test's source, defined after
// everything its function uses:
//
//   const pluvo::test::HelperProgram killer("killed-save", &KillerMain);
//   ...
//   const pid_t pid = killer.start({folder, QString::number(fd)}, {fd});
//
// In the helper's process the object's constructor runs the function while
// the program's static objects are made, and the process ends with the
// function's answer, before the test framework starts.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace pluvo::test {

class HelperProgram {
public:
    // The helper's function: its arguments as start() gave them; its answer
    // is the process's exit code.
    using Main = int (*)(const QStringList &args);

    HelperProgram(const char *name, Main main) : m_name(name)
    {
        const char *asked = std::getenv(kNameVariable);
        if (asked && std::strcmp(asked, name) == 0) {
            const char *args = std::getenv(kArgsVariable);
            ::_exit(main(QString::fromUtf8(args ? args : "").split(QLatin1Char('\n'))));
        }
    }

    // Starts the helper with `args` (no argument holds a line break); the
    // file descriptors `inherited` stay open in it, every other one opened
    // close-on-exec closes. The helper's process, -1 when none started.
    pid_t start(const QStringList &args, std::initializer_list<int> inherited = {}) const
    {
        std::vector<QByteArray> env;
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "VOREM_TEST_HELPER", 17) != 0)
                env.emplace_back(*e);
        env.push_back(QByteArray(kNameVariable) + '=' + m_name);
        env.push_back(QByteArray(kArgsVariable) + '=' + args.join(QLatin1Char('\n')).toUtf8());
        std::vector<char *> envp;
        for (QByteArray &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char *argv[] = {program_invocation_name, nullptr};
        std::vector<int> flags;
        for (int fd : inherited) {
            flags.push_back(::fcntl(fd, F_GETFD));
            ::fcntl(fd, F_SETFD, flags.back() & ~FD_CLOEXEC);
        }
        // posix_spawn starts the program without copying this process's
        // page tables, as fork would.
        pid_t pid = -1;
        if (::posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0)
            pid = -1;
        auto flag = flags.begin();
        for (int fd : inherited)
            ::fcntl(fd, F_SETFD, *flag++);
        return pid;
    }

private:
    static constexpr const char *kNameVariable = "VOREM_TEST_HELPER";
    static constexpr const char *kArgsVariable = "VOREM_TEST_HELPER_ARGS";
    const char *m_name;
};

} // namespace pluvo::test
