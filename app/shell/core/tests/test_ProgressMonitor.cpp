// The progress monitor: one panel per running process, the window's height
// by the number of panels, the bar hidden without a range, and the monitor
// freed when its last process ends.

#include "app/shell/core/t_ProgressMonitor.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/world/e_World.h"

namespace pluvo::test {
namespace {

using ProgressMonitorTest = ShellTest;

TEST_F(ProgressMonitorTest, OverlappingProcessesShareOneWindow)
{
    auto *first = new TTool;
    auto *second = new TTool;
    mainTool->AddTool(first);
    mainTool->AddTool(second);
    first->StartProgress("První", 0, 100);
    second->StartProgress("Druhý", 0, 10);
    pump();
    TProgressMonitor *monitor = mainTool->ProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->ToolCount(), 2);
    EXPECT_EQ(monitor->ClientHeight(), 210);
    EXPECT_TRUE(monitor->WindowVisible());
    first->SetProgress(40);
    second->SetProgressText("polovina");
    pump();
    TProcessMonitor *a = monitor->ProcessOf(ElementHandles::refOf(first));
    TProcessMonitor *b = monitor->ProcessOf(ElementHandles::refOf(second));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ProcessName(), "První");
    EXPECT_EQ(a->Progress(), 40);
    EXPECT_EQ(a->Text(), "...");
    EXPECT_EQ(b->Text(), "polovina");

    first->EndProgress();
    pump();
    EXPECT_EQ(monitor->ClientHeight(), 105);
    EXPECT_EQ(monitor->ProcessOf(ElementHandles::refOf(first)), nullptr);
    const qint32 monitorRef = ElementHandles::refOf(monitor);
    second->EndProgress();
    pump();
    EXPECT_EQ(mainTool->ProgressMonitor(), nullptr);
    EXPECT_EQ(ElementHandles::elementOf(monitorRef), nullptr) << "the monitor is freed";

    // The next start makes a new monitor.
    first->StartProgress("Znovu", 0, 5);
    pump();
    EXPECT_NE(mainTool->ProgressMonitor(), nullptr);
    first->EndProgress();
    pump();
}

// A tool freed while its progress runs takes its panel with it, also when
// another process still runs; the last one gone frees the monitor.
TEST_F(ProgressMonitorTest, AProcessFreedInTheMiddleLeavesNoPanel)
{
    auto *staying = new TTool;
    auto *going = new TTool;
    mainTool->AddTool(staying);
    mainTool->AddTool(going);
    staying->StartProgress("Zůstává", 0, 10);
    going->StartProgress("Odchází", 0, 100);
    going->SetProgress(40);
    pump();
    TProgressMonitor *monitor = mainTool->ProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    ASSERT_EQ(monitor->ToolCount(), 2);
    mainTool->FreeTool(going);
    pump();
    EXPECT_EQ(monitor->ToolCount(), 1);
    EXPECT_EQ(monitor->ClientHeight(), 105);
    EXPECT_NE(monitor->ProcessOf(ElementHandles::refOf(staying)), nullptr);
    mainTool->FreeTool(staying);
    pump();
    EXPECT_EQ(mainTool->ProgressMonitor(), nullptr);
}

// A tool's progress inside its own (the save of the project open before,
// inside the opening of another) is a panel of its own over the outer
// one: its texts and end are its own, the outer panel stays until its own
// end, and then the window goes. A tool freed inside nested progresses
// takes both panels, and the next start opens a window afresh.
TEST_F(ProgressMonitorTest, NestedProgressesOfOneToolEndInnermostFirst)
{
    auto *tool = new TTool;
    mainTool->AddTool(tool);
    const qint32 ref = ElementHandles::refOf(tool);
    tool->StartProgress("Otevírání projektu", 0, 0);
    tool->SetProgressText("Čtení projektového souboru ...");
    tool->StartProgress("Ukládání projektu", 0, 0);
    tool->SetProgressText("Zápis datového souboru ...");
    pump();
    TProgressMonitor *monitor = mainTool->ProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    ASSERT_EQ(monitor->ToolCount(), 2);
    EXPECT_EQ(monitor->ClientHeight(), 210);
    EXPECT_EQ(monitor->ProcessOf(ref)->ProcessName(), "Ukládání projektu");
    tool->EndProgress();
    pump();
    ASSERT_EQ(monitor->ToolCount(), 1);
    TProcessMonitor *outer = monitor->ProcessOf(ref);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->ProcessName(), "Otevírání projektu");
    EXPECT_EQ(outer->Text(), "Čtení projektového souboru ...");
    EXPECT_TRUE(monitor->WindowVisible());
    tool->SetProgressText("Rušení stávajícího modelu...");
    pump();
    EXPECT_EQ(outer->Text(), "Rušení stávajícího modelu...");
    tool->EndProgress();
    pump();
    EXPECT_EQ(mainTool->ProgressMonitor(), nullptr) << "a panel outlived its progress";

    auto *going = new TTool;
    mainTool->AddTool(going);
    going->StartProgress("Vnější", 0, 0);
    going->StartProgress("Vnitřní", 0, 0);
    pump();
    ASSERT_NE(mainTool->ProgressMonitor(), nullptr);
    mainTool->FreeTool(going);
    pump();
    EXPECT_EQ(mainTool->ProgressMonitor(), nullptr);
    tool->StartProgress("Znovu", 0, 5);
    pump();
    ASSERT_NE(mainTool->ProgressMonitor(), nullptr);
    EXPECT_EQ(mainTool->ProgressMonitor()->ToolCount(), 1);
    EXPECT_TRUE(mainTool->ProgressMonitor()->WindowVisible());
    tool->EndProgress();
    pump();
    EXPECT_EQ(mainTool->ProgressMonitor(), nullptr);
}

TEST_F(ProgressMonitorTest, BarFollowsTheRangeAndStrangersAreIgnored)
{
    auto *tool = new TTool;
    auto *stranger = new TTool;
    mainTool->AddTool(tool);
    mainTool->AddTool(stranger);
    // Messages of a process nobody started make no window.
    stranger->SetInProgress(true);
    stranger->SetProgress(3);
    pump();
    EXPECT_EQ(mainTool->ProgressMonitor(), nullptr);

    tool->StartProgress("Bez rozsahu", 0, 0);
    pump();
    TProgressMonitor *monitor = mainTool->ProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    TProcessMonitor *panel = monitor->ProcessOf(ElementHandles::refOf(tool));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->BarVisible());
    tool->SetMaxProgress(50);
    pump();
    EXPECT_TRUE(panel->BarVisible());
    EXPECT_EQ(panel->MaxProgress(), 50);
    stranger->SetProgress(7);
    stranger->SetInProgress(false);
    pump();
    EXPECT_EQ(monitor->ToolCount(), 1);
    tool->EndProgress();
    pump();
    EXPECT_EQ(mainTool->ProgressMonitor(), nullptr);
}

} // namespace
} // namespace pluvo::test
