#pragma once

// The fixture's start and end shared by the desktop tests of the installed
// program (test_installed_entries): the application with every module of
// the program, the projects a test wrote once copied beside the program
// with the menus and tool models installed there, and the desktop whose
// messages are delivered from the event loop, as the program starts it.

#include "app/sample/tests/SamplePlanOnce.h"
#include "app/shell/Desktop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/tests/entries/EntryCases.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {

class ProgramDesktopTest : public ShellTest {
protected:
    static void SetUpTestSuite() { vorem::shell::entries::StartProgramApplication("test_installed_entries"); }

    // The folders of `projects` and the installed files copied beside the
    // program, the desktop made; the caller's SetUp runs ShellTest::SetUp
    // first and wraps this in ASSERT_NO_FATAL_FAILURE.
    void startDesktop(const QString &projects)
    {
        ASSERT_TRUE(vorem::sample::test::CopySampleTree(projects, programFolder()));
        ASSERT_TRUE(CopyInstalledFiles(programFolder()));
        desktop = std::make_unique<vorem::shell::Desktop>(false);
        DeliverMessagesFromEventLoop(*World());
    }

    // Every shown window but the main window closed and their closing
    // run, then the desktop gone.
    void endDesktop()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (!desktop || w != desktop->Window()))
                w->close();
        QApplication::processEvents();
        desktop.reset();
    }

    std::unique_ptr<vorem::shell::Desktop> desktop;
};

} // namespace pluvo::test
