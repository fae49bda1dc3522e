// BM_ToolBarOf200Actions: a window tool built from its tool model, whose
// one tool group lists 200 interface tools: the window and its form, the
// tool bar, and for each model a tool, its action (caption, hint, image
// index) and its check-style button. Goal: at most 50 ms per window.
// BM_OpenTreeNode: a node of the script-built element tree with 10,000
// children opened (each child gets its placeholder) and closed again.

#include "app/shell/controls/ControlsRegistration.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/controls/t_TreeListControls.h"
#include "app/shell/core/ShellRegistration.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

namespace {

pluvo::TToolModel *windowModel(int tools)
{
    auto *model = new pluvo::TToolModel;
    model->SetName(QStringLiteral("Okno"));
    model->SetElementClassName(QStringLiteral("TExtendedFormTool"));
    model->SetNewToolName(QStringLiteral("Nastroje"));
    pluvo::TToolModel *group = model->LastTool();
    group->SetElementClassName(QStringLiteral("TExtendedToolGroup"));
    for (int i = 0; i < tools; ++i) {
        group->SetNewToolName(QStringLiteral("N%1").arg(i));
        pluvo::TToolModel *tool = group->LastTool();
        tool->SetElementClassName(QStringLiteral("TInterfaceTool"));
        tool->SetAlias(QStringLiteral("Nástroj %1").arg(i));
        tool->SetComment(QStringLiteral("Nápověda nástroje %1").arg(i));
        tool->SetImageIndex(i % 8);
    }
    return model;
}

void ensureApplication()
{
    bench::StartOffscreenApplication<QApplication>("bench_shell_controls");
}

void BM_ToolBarOf200Actions(benchmark::State &state)
{
    ensureApplication();
    pluvo::RegisterCoreClasses();
    pluvo::InitScriptModule();
    pluvo::InitShellModule();
    pluvo::InitFormsModule();
    pluvo::InitShellToolsModule();
    pluvo::InitShellControlsModule();
    QTemporaryDir config;
    pluvo::SetUserConfigFolder(config.path() + QLatin1Char('/'));
    auto *mainTool = new pluvo::TMainTool;
    pluvo::TWorld *world = mainTool->CreateWorld();

    constexpr int kTools = 200;
    // The model belongs to the world; each window only refers to it and
    // lets it go when freed.
    pluvo::TToolModel *model = windowModel(kTools);
    world->AddElement(model);
    int actions = 0;
    for (auto _ : state) {
        auto *window = new pluvo::TExtendedFormTool;
        window->SetName(QStringLiteral("Okno"));
        window->SetSelfModel(model);
        window->CreateSelfByModel();
        auto *group =
            dynamic_cast<pluvo::TExtendedToolGroup *>(window->GetToolByName(QStringLiteral("Nastroje")));
        actions = group ? int(group->ToolBar()->actions().size()) : 0;
        state.PauseTiming();
        delete window;
        world->ProcessMessages();
        state.ResumeTiming();
    }
    if (actions != kTools)
        state.SkipWithError("the tool bar does not hold 200 actions");
    state.counters["actions"] = actions;
    delete world;
}
BENCHMARK(BM_ToolBarOf200Actions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenTreeNode(benchmark::State &state)
{
    ensureApplication();
    pluvo::RegisterCoreClasses();
    pluvo::InitScriptModule();
    pluvo::RegisterScriptControlClasses();
    QTemporaryDir config;
    pluvo::SetUserConfigFolder(config.path() + QLatin1Char('/'));
    auto *mainTool = new pluvo::TMainTool;
    pluvo::TWorld *world = mainTool->CreateWorld();
    auto *layer = new pluvo::TOwnerEntity;
    layer->SetName(QStringLiteral("Porosty"));
    world->AddElement(layer);
    for (int i = 0; i < 10000; ++i) {
        auto *stand = new pluvo::TOwnerEntity;
        stand->SetName(QString::number(i));
        stand->AddElement(new pluvo::TStringEntity);
        layer->AddElement(stand);
    }
    {
        pluvo::TPluvo_TreeView tree;
        tree.SetInput(layer);
        QTreeWidgetItem *top = tree.TreeView()->topLevelItem(0);
        for (auto _ : state) {
            top->setExpanded(true);
            top->setExpanded(false);
        }
    }
    delete world;
}
BENCHMARK(BM_OpenTreeNode)->Unit(benchmark::kMillisecond);

} // namespace
