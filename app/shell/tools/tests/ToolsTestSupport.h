#pragma once

// The fixture of the tool-window tests: the shell's world with the widget
// application (off screen), the forms and the shell's tools registered,
// and modal forms answered by the test.

#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_FormTool.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace pluvo::test {

// One widget application for a whole test run, freed at its end so that
// the font libraries let go of what they hold. A test program installs it
// once with ::testing::AddGlobalTestEnvironment.
class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "vorem_widget_test";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

// The dialog tests know it by this name.
using DialogApplication = WidgetApplicationEnvironment;

class ToolWindowsTest : public ShellTest {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_shell_tools";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        InitFormsModule();
        InitShellToolsModule();
    }
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        ShellTest::TearDown();
    }
    // Keeps a tool made in the test in the world, which frees it.
    template <typename T> T *keep(T *tool)
    {
        mainTool->AddTool(tool);
        return tool;
    }
    // The next modal form is answered from inside its modal run.
    void answerWith(std::function<int(TPLUVOForm &)> answer) { TPLUVOForm::SetModalAnswerer(std::move(answer)); }
};

} // namespace pluvo::test
