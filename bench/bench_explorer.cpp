// BM_ExplorerOn100000Children: the explorer opened on an entity of 100,000
// children: the window made, the root node with its placeholder, the list
// of the children (a virtual list: only the rows shown are read) and the
// first paint of the window. Goal: at most 100 ms per opening.

#include "app/shell/core/ShellRegistration.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/explore/t_Explorer.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/script/run/ScriptRegistration.h"

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

namespace {

void BM_ExplorerOn100000Children(benchmark::State &state)
{
    bench::StartOffscreenApplication<QApplication>("bench_explorer");
    pluvo::RegisterCoreClasses();
    pluvo::InitScriptModule();
    pluvo::InitShellModule();
    pluvo::InitShellExploreModule();
    QTemporaryDir config;
    pluvo::SetUserConfigFolder(config.path() + QLatin1Char('/'));
    auto *mainTool = new pluvo::TMainTool;
    pluvo::TWorld *world = mainTool->CreateWorld();
    constexpr int kChildren = 100000;
    auto *layer = new pluvo::TOwnerEntity;
    layer->SetName(QStringLiteral("DATA"));
    world->AddElement(layer);
    for (int i = 0; i < kChildren; ++i) {
        auto *stand = new pluvo::TStringEntity;
        stand->SetName(QString::number(i));
        stand->SetValue(QStringLiteral("smrk"));
        layer->AddElement(stand);
    }
    int rows = 0;
    for (auto _ : state) {
        auto *explorer = new pluvo::TExplorer;
        explorer->SetInput(layer);
        explorer->DoIt();
        pluvo::TExplorerForm *form = explorer->FormIfAny();
        // The first paint, so that the rows shown are read.
        form->Report()->viewport()->repaint();
        QApplication::processEvents();
        rows = form->ListModel()->rowCount();
        state.PauseTiming();
        delete explorer;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (rows != kChildren)
        state.SkipWithError("the list does not hold every child");
    state.counters["rows"] = rows;
    delete world;
}
BENCHMARK(BM_ExplorerOn100000Children)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
