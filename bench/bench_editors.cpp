// The layer line editor on a layer of 100,000 lines of 20 vertices
// (2,000,000 vertices), the edited lines also its snap targets: the
// activation that builds its quadtrees (goal: at most 1 s), and a drag of
// one vertex over 1,000 moves with snapping on, each move answered within
// a frame (goal: the worst move at most 16 ms). The worst move and the
// ratio of each to its goal are printed. Then the installed editors' bar
// on a map window over that layer as the stand-group lines: the window
// builds the installed tool groups and the line editor is chosen by its
// button until it is active on the layer (goal: at most 1 s, printed).

#include "app/ProgramModules.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/EditorTools.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "bench/OffscreenApplication.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/startup/Startup.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_MapView.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace pluvo;

namespace {

constexpr int kLines = 100000;
constexpr int kVertices = 20;

// 100,000 lines in 250 rows of 400, each a zigzag of 20 vertices across a
// cell of 100 × 40 m.
TRectEntity *benchEditorsLayer()
{
    auto *layer = new TRectEntity;
    layer->SetName(QStringLiteral("Linie"));
    for (int k = 0; k < kLines; ++k) {
        const double x0 = (k % 400) * 100.0, y0 = (k / 400) * 40.0;
        auto *line = new TPolyLineElement;
        line->ReserveVertices(kVertices);
        for (int i = 0; i < kVertices; ++i)
            line->AddXY(x0 + i * 5.0, y0 + ((i % 2) ? 15.0 : 5.0));
        line->RecalculateRect();
        layer->AddAndUpdateRect(line);
    }
    return layer;
}

struct BenchEditorsMap {
    std::unique_ptr<TRectEntity> layer;
    TImageCanvasDevice *device = nullptr;
    TOwnerEntity *keeper = nullptr;
};

BenchEditorsMap &benchEditorsMap()
{
    static BenchEditorsMap map = [] {
        bench::StartOffscreenApplication<QApplication>("bench_editors");
        RegisterCoreClasses();
        InitGeometryModule();
        InitFormsModule();
        InitEditorsModule();
        BenchEditorsMap m;
        m.layer.reset(benchEditorsLayer());
        m.device = new TImageCanvasDevice;
        // Kept by the map as by a window: the editors only share it.
        m.keeper = new TOwnerEntity;
        m.keeper->AddElement(m.device);
        m.device->ResizeBitmap(1000, 800);
        // 1 m a pixel around the middle of the layer.
        m.device->Projection()->ChangeProjectionByRect(TDoubleRect{20000, 5000, 21000, 5800}, m.device->Page());
        return m;
    }();
    return map;
}

TPolyLineEditorNoFrame *benchEditorsEditor(BenchEditorsMap &map)
{
    auto *editor = new TPolyLineEditorNoFrame;
    editor->SetPixelTolerance(3);
    editor->SetLevel(map.layer.get());
    auto *snap = new TPointLineSnapTool;
    snap->SetSnapToLine(true);
    snap->SetSnapToLinePoint(true);
    snap->SetSnapToLineBody(true);
    snap->SetSnapDistance(3);
    editor->SetSnapTool(snap);
    editor->SetDevice(map.device);
    return editor;
}

void benchEditorsMouse(TPolyLineEditorNoFrame *editor, int code, QPoint at, int button = mbLeft)
{
    TPluvoMessage *event = TPluvoMouseEvent::Create(code, nullptr, editor, button, 0, at.x(), at.y(), true);
    bool handled = false;
    editor->HandleMessage(event, handled);
    delete event;
}

void BM_LineEditorActivation(benchmark::State &state)
{
    BenchEditorsMap &map = benchEditorsMap();
    double worst = 0;
    for (auto _ : state) {
        std::unique_ptr<TPolyLineEditorNoFrame> editor(benchEditorsEditor(map));
        const auto start = std::chrono::steady_clock::now();
        editor->On_Activate();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, s);
        benchmark::DoNotOptimize(editor->LevelQT());
        state.SetIterationTime(s);
    }
    state.counters["worst_s"] = worst;
    std::printf("activation on %d lines: worst %.3f s, ratio to the 1 s goal %.2fx\n", kLines, worst, worst / 1.0);
}
BENCHMARK(BM_LineEditorActivation)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LineEditorVertexDrag(benchmark::State &state)
{
    BenchEditorsMap &map = benchEditorsMap();
    std::unique_ptr<TPolyLineEditorNoFrame> editor(benchEditorsEditor(map));
    editor->On_Activate();
    TPageProjection *p = map.device->Projection();
    // A line in the middle of the view: its second vertex is dragged.
    const double x0 = 20400, y0 = 5400;
    const QPoint on = p->GetPagePoint(x0 + 2.5, y0 + 10);
    benchEditorsMouse(editor.get(), tm_MouseMove, on);
    benchEditorsMouse(editor.get(), tm_MouseUp, on);
    if (!editor->PolyElement()) {
        state.SkipWithError("no line was chosen");
        return;
    }
    TPolyElement *line = editor->PolyElement();
    const QPoint vertex = p->GetPagePoint(line->GetX(1), line->GetY(1));
    benchEditorsMouse(editor.get(), tm_MouseMove, vertex);
    benchEditorsMouse(editor.get(), tm_MouseDown, vertex);
    benchEditorsMouse(editor.get(), tm_StartDrag, QPoint());
    double worst = 0;
    for (auto _ : state) {
        worst = 0;
        const auto all = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            const QPoint at = vertex + QPoint((i * 7) % 300 - 150, (i * 13) % 200 - 100);
            const auto start = std::chrono::steady_clock::now();
            benchEditorsMouse(editor.get(), tm_DragOver, at);
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - all).count());
    }
    state.counters["worst_ms"] = worst * 1000;
    std::printf("1000 drag moves with snapping: worst move %.3f ms, ratio to the 16 ms goal %.2fx\n", worst * 1000,
                worst * 1000 / 16.0);
}
BENCHMARK(BM_LineEditorVertexDrag)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_EditorsBarActivation(benchmark::State &state)
{
    benchEditorsMap();
    // The program's modules, its main tool and its installed start script
    // in a program folder of the benchmark.
    static QTemporaryDir program, config;
    SetProgramFolder(program.path() + QLatin1Char('/'));
    SetUserConfigFolder(config.path() + QLatin1Char('/'));
    vorem::AddProgramModules();
    RunModuleInitialisations();
    auto *mainTool = new TMainTool;
    mainTool->CreateWorld();
    const auto drain = [] {
        for (int i = 0; i < 100 && World()->Queue().PendingCount() > 0; ++i)
            World()->ProcessMessages();
    };
    if (!test::InstallProgramTools(program.path()) || !mainTool->EditorModel()) {
        state.SkipWithError("the installed tool groups were not made");
        return;
    }
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    World()->ObjectModel()->AddElement(data);
    TRectEntity *lines = benchEditorsLayer();
    lines->SetName(QStringLiteral("SkupinyLinie"));
    data->AddElement(lines);
    vorem::shell::SetLayerRolePaths({{QStringLiteral("LinieSkupin"), QStringLiteral("ObjectModel.DATA.SkupinyLinie")}});
    double worst = 0;
    for (auto _ : state) {
        auto *window = new TGraphicForm;
        mainTool->AddTool(window);
        window->SetWidth(1000);
        window->SetHeight(800);
        window->SetVisible(true);
        drain();
        window->ImageDevice()->ResizeBitmap(1000, 800);
        window->Projection()->ChangeProjectionByRect(TDoubleRect{20000, 5000, 21000, 5800},
                                                     window->ImageDevice()->Page());
        const auto start = std::chrono::steady_clock::now();
        vorem::shell::InstallEditorTools(window);
        window->SetActiveToolName(QStringLiteral("EditorLinii"));
        drain();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(window->GetActiveTool());
        if (!editor || editor->Level() != lines || !editor->LevelQT()) {
            state.SkipWithError("the line editor is not active on the layer");
            break;
        }
        worst = std::max(worst, s);
        state.SetIterationTime(s);
        mainTool->FreeTool(window);
        drain();
    }
    state.counters["worst_s"] = worst;
    std::printf("editors' bar built and the line editor chosen on %d lines: worst %.3f s, ratio to the 1 s goal %.2fx\n",
                kLines, worst, worst / 1.0);
}
BENCHMARK(BM_EditorsBarActivation)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
