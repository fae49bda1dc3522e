#include "app/shell/controls/tests/ControlsTestSupport.h"

#include "app/shell/controls/ControlsRegistration.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/forms/FormsRegistration.h"

#include <QApplication>

namespace pluvo::test {

void EnsureControlsTestApplication()
{
    static int argc = 1;
    static char name[] = "test_shell_controls";
    static char *argv[] = {name, nullptr};
    // Made once and kept to the end of the process: Qt's own objects must
    // not outlive it at exit.
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

void ControlsTest::SetUpTestSuite()
{
    EnsureControlsTestApplication();
}

void ControlsTest::SetUp()
{
    ShellTest::SetUp();
    InitFormsModule();
    InitShellToolsModule();
    InitShellControlsModule();
}

} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
