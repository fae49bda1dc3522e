#pragma once

// The shell's test world with an application object that shows widgets
// (on the offscreen platform in the tests) and the classes of the desktop's
// tool windows registered.

#include "app/shell/core/tests/ShellTestSupport.h"

namespace pluvo::test {

// The application object of the controls' tests (it shows widgets), made
// once and kept to the end of the process.
void EnsureControlsTestApplication();

class ControlsTest : public ShellTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

} // namespace pluvo::test
