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
// A helper is a static object of the test's source:
//
//   const pluvo::test::HelperProgram killer("killed-save", &KillerMain);
//   ...
//   const pid_t pid = killer.start({folder, QString::number(fd)}, {fd});
//
// The object's constructor only enters the helper in the program's list.
// The test programs' own main (TestMain.cpp) runs the helper the process
// was started for, once every static object of the program is made and
// before the test framework starts, and the process ends with the
// function's answer. Run from the constructor instead, the helper could
// start before the libraries' own statics are made: in one executable
// linking the libraries' archives, the test's objects come first.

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

    HelperProgram(const char *name, Main main) : m_name(name), m_main(main) { enlisted().push_back(this); }
    HelperProgram(const HelperProgram &) = delete;
    HelperProgram &operator=(const HelperProgram &) = delete;

    // Runs the helper this process was started as, if any: false when it
    // was started as none of the program's helpers (the tests run), else
    // true with the helper's answer in `code`.
    static bool runAsked(int &code)
    {
        const char *asked = std::getenv(kNameVariable);
        if (!asked)
            return false;
        for (const HelperProgram *helper : enlisted())
            if (std::strcmp(asked, helper->m_name) == 0) {
                const char *args = std::getenv(kArgsVariable);
                code = helper->m_main(QString::fromUtf8(args ? args : "").split(QLatin1Char('\n')));
                return true;
            }
        return false;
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
    // The helpers of the program, in the order their objects were made;
    // defined beside the test programs' main, once in the whole tree.
    static std::vector<const HelperProgram *> &enlisted();
    const char *m_name;
    Main m_main;
};

} // namespace pluvo::test
