// BM_OpenSampleProject: the sample project (as the build writes it beside
// the program) opened the way the program opens it at the start: the
// project file read, a fresh object model, the map data loaded, a map
// window with its monitors opened on it; timed until its first full
// drawing has finished. Reported: milliseconds per opening. Goal: at most
// 1 s.
//
// BM_PanByOneScreen: a shown map window (1024 × 768 pixels of picture) over
// a map of 3,000 stands (60 × 50 irregular hexagons, each filled in its own
// colour with a black outline). Each pan moves the view by one screen to
// the right or back and asks for a redraw the way the window's view changes
// do (tm_BreakAndReview); the messages then run until the picture is
// drawn. 100 pans per iteration. Reported: milliseconds per redraw and the
// drawings the window ran (one per pan). Goal: at most 50 ms per redraw.
//
// BM_OpenLargeMapProject: a project of 150,000 map objects (50,000 areas
// and 100,000 lines, app/shell/map/tests/LargeMapProject.h) opened as the
// program opens it: the project file, a fresh object model, the data file
// read giving the windows their turns, a map window on it, until its first
// drawing has finished. A timer of 1 ms in the event loop stands for the
// person's input. Reported: the whole opening, the time the data was in
// the object model, the time to the first picture with something drawn on
// it (the window's image painted), and the longest gap between two
// answered timer events (goal: at most 200 ms), also in the main thread's
// processor time (what the gap costs on a loaded machine's own share).
//
// BM_OpenLargeLayerScript: the same map as `vorem --map Velka.lay` opens
// it: a layer script whose layers are read from a model file, the map
// window on what was read; timed and reported the same way (goal: longest
// gap at most 200 ms).
//
// BM_OpenLargeTopolLayerScript: a TopoL block of 250 × 200 square areas
// bordered by 100,450 shared lines of ten vertices (bench/TopolGridBlock.h)
// opened as `vorem --map Mrizka.lay` opens a layer script naming its lines
// and areas ("LIN=MRIZKA.BLK", "ARE=MRIZKA.BLK"): the block read, the
// areas assembled from their lines, the map window on them; timed and
// reported the same way. With VOREM_BENCH_ON_DISPLAY set the windows are
// shown on the display (run under xvfb-run with a window manager, as
// scripts/bench-map-on-display does), else on the offscreen platform.
// Both large openings also report where their longest gap began
// (ms_longest_gap_from); with VOREM_BENCH_GAPS set every gap above 50 ms
// and the openings' times are written to the error output. With
// VOREM_BENCH_MAP_FOLDER set the two layer scripts and their files are
// written into that folder and left there, for the program itself to open
// (`vorem --map FOLDER/Mrizka.lay`, as scripts/bench-map-on-display does).

#include "app/shell/controls/ControlsRegistration.h"
#include "app/shell/core/ShellRegistration.h"
#include "app/sample/SampleProject.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/areas/AreaInterprets.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/script/run/ScriptRegistration.h"

#include "app/shell/map/tests/LargeMapProject.h"
#include "platform/core/elements/WindowEvents.h"

#include "BenchClock.h"
#include "OffscreenApplication.h"
#include "TopolGridBlock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace pluvo {

// A stand of the forest map as its renderer sees it.
class Tgis_Porost : public TGeometryElement {
    PLUVO_CLASS(Tgis_Porost, TGeometryElement)
public:
    int Barva = 0;
    int Znacka = 0;
};
PLUVO_DEFINE_CLASS(Tgis_Porost, TGeometryElement, "bench_shell_map")
void Tgis_Porost::declareProperties(PropertyTable<Tgis_Porost> &t)
{
    t.field("Barva", &Self::Barva);
    t.field("Znacka", &Self::Znacka);
}

} // namespace pluvo

namespace {

using namespace pluvo;

TRectEntity *standsLayer(int columns, int rows, double cell)
{
    auto *layer = new TRectEntity;
    for (int i = 0; i < columns * rows; ++i) {
        const double x = (i % columns) * cell, y = (i / columns) * cell;
        auto *a = new TAreaElement;
        for (auto [dx, dy] : {std::pair{0.02, 0.3}, {0.05, 0.75}, {0.45, 0.98}, {0.97, 0.7}, {0.95, 0.25}, {0.55, 0.03}})
            a->AddXY(x + dx * cell, y + dy * cell);
        a->RecalculateRect();
        auto *stand = new Tgis_Porost;
        stand->SetGeometry(a);
        stand->Barva = RGBToColor15(quint32((i * 47) % 200 + 40) | (quint32((i * 89) % 200 + 40) << 8) |
                                    (quint32((i * 13) % 200 + 40) << 16));
        stand->Znacka = 1;
        layer->AddAndUpdateRect(stand);
    }
    return layer;
}

// The program's classes, a main tool and its world, made once.
TMainTool *benchMainTool()
{
    static TMainTool *mainTool = nullptr;
    if (mainTool)
        return mainTool;
    bench::StartOffscreenApplication<QApplication>("bench_shell_map");
    RegisterCoreClasses();
    InitScriptModule();
    InitShellModule();
    RegisterDisplayDrawingClasses();
    RegisterDisplayAreasClasses();
    InitFormsModule();
    InitShellToolsModule();
    InitShellControlsModule();
    InitShellMapModule();
    vorem::sample::RegisterSampleClasses();
    static QTemporaryDir config;
    SetUserConfigFolder(config.path() + QLatin1Char('/'));
    mainTool = new TMainTool;
    mainTool->CreateWorld();
    SetMessagePump([] {
        if (World())
            World()->ProcessMessages();
    });
    // The desktop's turns: what a drawing or a load gives the windows.
    SetWindowEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    return mainTool;
}

void drainMessages()
{
    for (int i = 0; i < 1000 && World()->Queue().PendingCount() > 0; ++i)
        World()->ProcessMessages();
}

void BM_OpenSampleProject(benchmark::State &state)
{
    TMainTool *mainTool = benchMainTool();
    QTemporaryDir sample;
    if (!vorem::sample::WriteSampleProject(sample.path())) {
        state.SkipWithError("the sample could not be written");
        return;
    }
    TVOZIRUVEProject project;
    project.SetName(QString::fromLatin1(vorem::sample::kProjectName));
    SaveModelFile(&project, QDir(sample.path()).filePath(project.GetName() + QStringLiteral(".ZPR")));
    double seconds = 0;
    int stillDrawing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TGraphicForm *window = vorem::shell::OpenSampleProject(*mainTool, sample.path());
        if (!window) {
            state.SkipWithError("the sample did not open");
            return;
        }
        drainMessages();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        stillDrawing += window->Drawing() || window->Drawings() == 0;
        delete window;
        drainMessages();
        // The next opening reads the project again.
        mainTool->SetProject(nullptr);
        state.ResumeTiming();
    }
    state.counters["ms_per_opening"] = seconds * 1000 / double(state.iterations());
    state.counters["unfinished_drawings"] = stillDrawing;
}
BENCHMARK(BM_OpenSampleProject)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PanByOneScreen(benchmark::State &state)
{
    benchMainTool();
    TWorld *world = World();
    const auto drain = [] { drainMessages(); };

    // 60 × 50 stands of 100 m: 6 × 5 km.
    TRectEntity *layer = standsLayer(60, 50, 100);
    world->ObjectModel()->AddElement(layer);
    auto *script = new TInterpretScript;
    script->SetPassesCount(1);
    script->SetPass(0);
    script->CreateAndAddClass(&Tgis_Porost::staticClass(), new Tgis_PorostInterpret);

    auto *window = new TGraphicForm;
    world->AddElement(window);
    window->SetInterpretScript(script);
    window->SetWidth(1024);
    window->SetHeight(840);
    window->SetVisible(true);
    drain();
    window->ImageDevice()->ResizeBitmap(1024, 768);
    window->SetInput(layer);
    // A view of about 2 × 1.5 km, a quarter of the map.
    window->SetScale(7500);
    window->Projection()->SetCenter_X(1500);
    window->Projection()->SetCenter_Y(1500);
    window->DoIt();
    drain();

    constexpr int kPans = 100;
    const int drawingsBefore = window->Drawings();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPans; ++i) {
            TPageProjection *projection = window->Projection();
            const TDoubleRect view = projection->GetModelView();
            const double width = view.MaxX - view.MinX;
            projection->SetCenter_X(projection->Center_X() + ((i / 2) % 2 ? -width : width));
            window->PostMsg(tm_BreakAndReview, window, nullptr, false);
            drain();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double redraws = double(state.iterations()) * kPans;
    state.counters["ms_per_redraw"] = seconds * 1000 / redraws;
    state.counters["drawings_per_pan"] = (window->Drawings() - drawingsBefore) / redraws;
    state.counters["stands"] = layer->GetCount();
    delete window;
    drain();
}
BENCHMARK(BM_PanByOneScreen)->Unit(benchmark::kMillisecond)->Iterations(2);

// The window's image painted with something the drawing drew.
class FirstPictureWatch : public QObject {
public:
    WeakRef<TGraphicForm> window;
    QElapsedTimer *clock = nullptr;
    qint64 at = -1;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at < 0 && window && window->ImageDevice() &&
            window->ImageDevice()->DrawnSinceReset())
            at = clock->elapsed();
        return false;
    }
};

// Opens a map of 150,000 objects the way `open` does (answering its map
// window, with `loaded` set to the time its data was in the object model)
// while a timer of 1 ms in the event loop stands for the person's input;
// reports the times and the longest gap between two answered timer events.
void timeLargeMapOpening(benchmark::State &state,
                         const std::function<TGraphicForm *(const QElapsedTimer &clock, qint64 &loaded)> &open,
                         const std::function<void()> &close)
{
    double wholeMs = 0, loadedMs = 0, firstPictureMs = 0, longestGapMs = 0, longestGapFromMs = 0, longestGapCpuMs = 0;
    int turns = 0;
    for (auto _ : state) {
        // The event loop's answers: the longest time between two of them.
        QElapsedTimer clock;
        qint64 last = 0, longest = 0, longestFrom = 0;
        const bool gapsShown = qEnvironmentVariableIsSet("VOREM_BENCH_GAPS");
        // The same in the main thread's processor time: on a loaded
        // machine the wall clock also counts the time others had it.
        double lastCpu = bench::ThreadCpuSeconds(), longestCpu = 0;
        int answered = 0;
        QTimer input;
        input.setTimerType(Qt::PreciseTimer);
        input.setInterval(1);
        QObject::connect(&input, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            const double cpu = bench::ThreadCpuSeconds();
            if (now - last > longest)
                longestFrom = last;
            longest = std::max(longest, now - last);
            if (gapsShown && now - last > 50)
                std::fprintf(stderr, "gap %lld ms from %lld ms\n", qlonglong(now - last), qlonglong(last));
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
            ++answered;
        });
        clock.start();
        input.start();
        qint64 loaded = 0;
        TGraphicForm *window = open(clock, loaded);
        if (!window) {
            state.SkipWithError("the map window did not open");
            return;
        }
        FirstPictureWatch watch;
        watch.window = window;
        watch.clock = &clock;
        window->GraphicForm()->Image()->installEventFilter(&watch);
        for (int i = 0; i < 1000 && (window->Drawings() == 0 || window->Drawing()); ++i) {
            drainMessages();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        const qint64 whole = clock.elapsed();
        // The end of the opening is the last gap.
        if (whole - last > longest)
            longestFrom = last;
        longest = std::max(longest, whole - last);
        if (gapsShown)
            std::fprintf(stderr, "loaded at %lld ms, first picture at %lld ms, whole %lld ms\n", qlonglong(loaded),
                         qlonglong(watch.at), qlonglong(whole));
        longestCpu = std::max(longestCpu, bench::ThreadCpuSeconds() - lastCpu);
        input.stop();
        // The finished picture painted, when no turn of the drawing did.
        for (int i = 0; i < 10 && watch.at < 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        wholeMs += double(whole);
        loadedMs += double(loaded);
        firstPictureMs += double(watch.at < 0 ? whole : watch.at);
        if (double(longest) > longestGapMs)
            longestGapFromMs = double(longestFrom);
        longestGapMs = std::max(longestGapMs, double(longest));
        longestGapCpuMs = std::max(longestGapCpuMs, longestCpu * 1000);
        turns += answered;
        window->GraphicForm()->Image()->removeEventFilter(&watch);
        delete window;
        drainMessages();
        close();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["ms_whole_opening"] = wholeMs / n;
    state.counters["ms_data_loaded"] = loadedMs / n;
    state.counters["ms_first_picture"] = firstPictureMs / n;
    state.counters["ms_longest_gap"] = longestGapMs;
    state.counters["ms_longest_gap_from"] = longestGapFromMs;
    state.counters["ms_longest_gap_cpu"] = longestGapCpuMs;
    state.counters["answered_events"] = turns / n;
    state.counters["objects"] = 150000;
}

void BM_OpenLargeMapProject(benchmark::State &state)
{
    TMainTool *mainTool = benchMainTool();
    QTemporaryDir folder;
    const QString file = vorem::shell::test::WriteLargeMapProject(folder.path(), 250, 200);
    timeLargeMapOpening(
        state,
        [&](const QElapsedTimer &clock, qint64 &loaded) -> TGraphicForm * {
            if (!mainTool->LoadProjectFromFile(file))
                return nullptr;
            loaded = clock.elapsed();
            TUniversalTopolScriptCreator scripts;
            scripts.DoIt();
            return vorem::shell::OpenProjectMapWindow(*mainTool, ElementAs<TInterpretScript>(scripts.Output()), 0);
        },
        [&] { mainTool->SetProject(nullptr); });
}
BENCHMARK(BM_OpenLargeMapProject)->Unit(benchmark::kMillisecond)->Iterations(2);

// After a layer script's opening: the next one starts as the program's
// start does, with no map data (an old one would be freed at once before
// the new is shown) and with its files read again.
void forgetLayerScriptMap()
{
    TObjectModel *model = World()->ObjectModel();
    for (const char *name : {"PROJECTS", "DATA"})
        if (TElement *element = model->FindElementName(QString::fromLatin1(name)))
            model->FreeElement(element);
    delete ObjectModelRegister(false);
    drainMessages();
}

// Opens the layer script `write` puts into a folder (the one
// VOREM_BENCH_MAP_FOLDER names, where it is left, else a temporary one) as
// `vorem --map` opens it, each opening starting as the program's start does,
// and reports it as timeLargeMapOpening does.
void timeLayerScriptOpening(benchmark::State &state, const std::function<QString(const QString &folder)> &write)
{
    TMainTool *mainTool = benchMainTool();
    QTemporaryDir folder;
    const QString kept = qEnvironmentVariable("VOREM_BENCH_MAP_FOLDER");
    const QString script = write(kept.isEmpty() ? folder.path() : kept);
    forgetLayerScriptMap();
    timeLargeMapOpening(
        state,
        [&](const QElapsedTimer &clock, qint64 &loaded) -> TGraphicForm * {
            TGraphicForm *window = vorem::shell::OpenLayerScriptProject(*mainTool, script, 0);
            loaded = clock.elapsed();
            return window;
        },
        [] { forgetLayerScriptMap(); });
}

// What `vorem --map Velka.lay` does: the same map as a layer script (its
// layers read from a model file), read into the object model and shown in
// a map window, timed the same way.
void BM_OpenLargeLayerScript(benchmark::State &state)
{
    timeLayerScriptOpening(state, [](const QString &folder) {
        return vorem::shell::test::WriteLargeMapLayerScript(folder, 250, 200);
    });
}
BENCHMARK(BM_OpenLargeLayerScript)->Unit(benchmark::kMillisecond)->Iterations(2);

// The TopoL grid of 250 × 200 areas and their 100,450 lines of ten
// vertices as the block "MRIZKA.BLK" and the layer script "Mrizka.lay"
// naming its lines and areas; answers the script's path.
QString writeLargeTopolLayerScript(const QString &folder)
{
    pluvo::topol::test::TopolBlockBuilder builder;
    bench::TopolGrid grid;
    grid.cellsY = 250;
    grid.cellsX = 200;
    grid.verticesPerLine = 10;
    grid.cell = 50;
    grid.y0 = 600000;
    grid.x0 = 1100000;
    grid.lineColour = 2;
    grid.areaColour = 10;
    grid.AddTo(builder);
    const QDir dir(folder);
    builder.Write(dir.filePath(QStringLiteral("MRIZKA.BLK")));
    const QString script = dir.filePath(QStringLiteral("Mrizka.lay"));
    QFile out(script);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write("LIN=MRIZKA.BLK\r\nARE=MRIZKA.BLK\r\n");
    return script;
}

void BM_OpenLargeTopolLayerScript(benchmark::State &state)
{
    timeLayerScriptOpening(state, writeLargeTopolLayerScript);
}
BENCHMARK(BM_OpenLargeTopolLayerScript)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace


