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
