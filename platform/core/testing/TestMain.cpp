// The main of every GoogleTest program of the tree. A process started as
// one of the program's helpers (HelperProgram.h) runs that helper and ends
// with its answer; any other runs the tests. Both start here, after every
// static object of the program is made, whatever order the linker gave
// the objects of the test and of the libraries it links.

#include "platform/core/testing/HelperProgram.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pluvo::test {

std::vector<const HelperProgram *> &HelperProgram::enlisted()
{
    // Made on first use: the helpers' objects enter it while the statics
    // are made, in any order.
    static std::vector<const HelperProgram *> helpers;
    return helpers;
}

} // namespace pluvo::test

int main(int argc, char **argv)
{
    int code = 0;
    if (pluvo::test::HelperProgram::runAsked(code)) {
        // The helper's process ends as it did when the helper ran before
        // main: without the static objects' destructors, which the test
        // process runs on its own.
        std::fflush(nullptr);
        ::_exit(code);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
