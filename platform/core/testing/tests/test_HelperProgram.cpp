// A test's helper program: the test executable started afresh runs the
// helper once every static object of the program is made, those of the
// libraries it links and those of its own sources defined after the
// helper's object, gets its arguments and inherited descriptors, and ends
// with the helper's answer.

#include "platform/core/elements/Reflection.h"
#include "platform/core/testing/HelperProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <sys/wait.h>

namespace {

bool helperProgramLaterStaticMade = false;

// Answers 0 when everything was made and the arguments came whole, and
// writes them to the descriptor it was given.
int helperProgramOrderMain(const QStringList &args)
{
    if (args.size() != 3)
        return 3;
    if (!helperProgramLaterStaticMade)
        return 1;
    // The element classes of the object model's library, entered by its
    // own static objects.
    const auto classes = pluvo::DefinedClasses();
    if (std::none_of(classes.begin(), classes.end(),
                     [](const pluvo::ClassInfo *c) { return c->name == QLatin1String("TEntity"); }))
        return 2;
    const QByteArray text = (args[0] + QLatin1Char('|') + args[1]).toUtf8();
    return ::write(args[2].toInt(), text.constData(), size_t(text.size())) == text.size() ? 0 : 4;
}

const pluvo::test::HelperProgram helperProgramOrder("static-order", &helperProgramOrderMain);

// Made after the helper's object: the helper must find it made.
const bool helperProgramMarked = [] {
    helperProgramLaterStaticMade = true;
    return true;
}();

TEST(HelperProgram, RunsOnceEveryStaticObjectIsMadeAndEndsWithItsAnswer)
{
    ASSERT_TRUE(helperProgramMarked);
    int answer[2];
    ASSERT_EQ(pipe2(answer, O_CLOEXEC), 0);
    const pid_t pid =
        helperProgramOrder.start({QStringLiteral("eins zwei"), QStringLiteral("Černá"), QString::number(answer[1])},
                                 {answer[1]});
    ASSERT_GT(pid, 0);
    ::close(answer[1]);
    char text[64] = {};
    const ssize_t got = ::read(answer[0], text, sizeof text - 1);
    ::close(answer[0]);
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a later static object not made, 2: the library's classes not entered";
    EXPECT_EQ(std::string(text, size_t(std::max<ssize_t>(got, 0))), "eins zwei|Černá");
}

} // namespace
