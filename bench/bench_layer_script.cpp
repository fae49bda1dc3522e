// Map projects from layer scripts.
//
// Twenty TopoL blocks, each a grid of 50 × 50 square areas bordered by
// 5,100 lines of 5 vertices, lie side by side (five by four). A layer
// script names each block's areas and lines; the project is built from it
// and drawn once on a 1920 × 1080 bitmap. The reference in the same run:
// the same blocks read by the block reader directly (lines, then areas,
// one reader a block), which is the work the build cannot avoid; the
// script names each block's lines before its areas, as the reader reads
// them.
//
// The expansion: a layer line "+*.SHP" over a tree of 50 × 20 folders
// holding 50,000 files (one in five a shapefile), beside a QDirIterator
// listing of the same files.

#include "OffscreenApplication.h"
#include "TopolGridBlock.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace pluvo;
using namespace pluvo::topol;

namespace {

constexpr int kBlocksX = 5;
constexpr int kBlocksY = 4;
constexpr int kCells = 50;             // a block is kCells × kCells areas
constexpr int kVerticesPerLine = 5;
constexpr double kCell = 40;           // metres
constexpr double kGap = 200;           // metres between blocks

// One block's grid with its origin at (y0, x0) in the block's coordinates.
void writeGridBlock(const QString &folder, double y0, double x0)
{
    test::TopolBlockBuilder builder;
    bench::TopolGrid layout;
    layout.cellsY = layout.cellsX = kCells;
    layout.verticesPerLine = kVerticesPerLine;
    layout.cell = kCell;
    layout.y0 = y0;
    layout.x0 = x0;
    layout.lineColour = 2;
    layout.areaColour = 10;
    layout.AddTo(builder);
    builder.Write(folder);
}

struct Blocks {
    QTemporaryDir dir;
    QStringList blocks;
    QString script;
};

void registerClasses()
{
    static bool done = [] {
        bench::StartOffscreenApplication<QGuiApplication>("bench_layer_script");
        RegisterCoreClasses();
        InitGeometryModule();
        InitJoiningModule();
        InitDisplayModule();
        RegisterDisplayDrawingClasses();
        InitExchangeModule();
        InitDbaseModule();
        InitTopolModule();
        RegisterDisplayTopoLClasses();
        RegisterDisplayLinesClasses();
        InitDisplayScriptsModule();
        InitDisplayAnnotationsModule();
        auto *mainTool = new TOldMainTool;
        mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));
        return true;
    }();
    (void)done;
}

Blocks &blocks()
{
    static Blocks *made = [] {
        registerClasses();
        auto *b = new Blocks;
        QStringList script{QStringLiteral("; dvacet bloků mřížky")};
        const double span = kCells * kCell + kGap;
        for (int by = 0; by < kBlocksY; ++by)
            for (int bx = 0; bx < kBlocksX; ++bx) {
                const QString name = QStringLiteral("GRID%1.BLK").arg(by * kBlocksX + bx, 2, 10, QLatin1Char('0'));
                const QString folder = b->dir.filePath(name);
                writeGridBlock(folder, 600000 + by * span, 1100000 + bx * span);
                b->blocks << folder;
                script << QStringLiteral("LIN=") + name << QStringLiteral("ARE=") + name;
            }
        b->script = b->dir.filePath(QStringLiteral("Mrizka.lay"));
        QFile f(b->script);
        f.open(QIODevice::WriteOnly);
        f.write(script.join(QStringLiteral("\r\n")).toUtf8());
        return b;
    }();
    return *made;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// What the objects left in the world's register of blocks goes between
// runs, so each run starts as a fresh program does.
void forgetRegister()
{
    delete ObjectModelRegister(false);
}

void BM_LayerScriptProjectBuiltAndDrawn(benchmark::State &state)
{
    Blocks &b = blocks();
    double build = 0, draw = 0, direct = 0;
    int layers = 0, lines = 0, areas = 0;
    // One build and read first, untimed: the heap and the vertex pool
    // then stand as a running program has them, for both sides alike.
    {
        std::unique_ptr<TRectEntity> warm(BuildLayerScriptProject(b.script));
        warm.reset();
        forgetRegister();
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(b.script));
        build += seconds(start);
        start = std::chrono::steady_clock::now();
        const QImage picture = RenderLayerScriptProject(model.get(), 1920, 1080, 5000);
        draw += seconds(start);
        benchmark::DoNotOptimize(picture.constBits());
        layers = model ? model->GetCount() : 0;
        state.PauseTiming();
        model.reset();
        forgetRegister();
        state.ResumeTiming();

        start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<TRectEntity>> read;
        lines = areas = 0;
        for (const QString &block : b.blocks) {
            TTopoLBlokReader reader;
            reader.CreateBlock(block);
            std::unique_ptr<TPolyLineCollection> lin(reader.ReadLines());
            std::unique_ptr<TAreaCollection> are(reader.ReadAreas());
            lines += lin ? lin->GetCount() : 0;
            areas += are ? are->GetCount() : 0;
            read.push_back(std::move(lin));
            read.push_back(std::move(are));
        }
        direct += seconds(start);
        state.PauseTiming();
        read.clear();
        forgetRegister();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["layers"] = layers;
    state.counters["lines"] = lines;
    state.counters["areas"] = areas;
    state.counters["build_s"] = build / n;
    state.counters["draw_s"] = draw / n;
    state.counters["build_draw_s"] = (build + draw) / n;
    state.counters["direct_s"] = direct / n;
    state.counters["build_ratio"] = direct > 0 ? build / direct : 0;
    std::printf("layer-script project: build %.3f s + draw %.3f s = %.3f s (goal 2 s); direct read %.3f s; "
                "build / direct %.2f (goal 1.1)\n",
                build / n, draw / n, (build + draw) / n, direct / n, direct > 0 ? build / direct : 0.0);
}
BENCHMARK(BM_LayerScriptProjectBuiltAndDrawn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

struct FileTree {
    QTemporaryDir dir;
    int files = 0;
};

FileTree &fileTree()
{
    static FileTree *made = [] {
        auto *t = new FileTree;
        static const char *const extensions[] = {"SHP", "DBF", "SHX", "PRJ", "TXT"};
        for (int a = 0; a < 50; ++a)
            for (int s = 0; s < 20; ++s) {
                const QString folder = t->dir.filePath(QStringLiteral("oblast%1/cast%2").arg(a).arg(s));
                QDir().mkpath(folder);
                for (int k = 0; k < 50; ++k) {
                    QFile f(folder + QStringLiteral("/vrstva%1.%2").arg(k / 5).arg(QLatin1String(extensions[k % 5])));
                    f.open(QIODevice::WriteOnly);
                    ++t->files;
                }
            }
        return t;
    }();
    return *made;
}

void BM_LayerScriptExpansionBesideQDirIterator(benchmark::State &state)
{
    registerClasses();
    FileTree &t = fileTree();
    double ours = 0, theirs = 0;
    int found = 0, listed = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        TLayerScript layer;
        layer.SetName(QStringLiteral("ARE"));
        layer.SetDescription(QStringLiteral("+*.SHP"));
        layer.FillWildNames(t.dir.path(), nullptr);
        found = layer.GetCount();
        ours += seconds(start);

        start = std::chrono::steady_clock::now();
        QStringList paths;
        QDirIterator it(t.dir.path(), {QStringLiteral("*.SHP")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        listed = int(paths.size());
        theirs += seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["files"] = t.files;
    state.counters["found"] = found;
    state.counters["listed"] = listed;
    state.counters["ours_s"] = ours / n;
    state.counters["qdiriterator_s"] = theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    std::printf("expansion over %d files: %.3f s (goal 0.5 s), QDirIterator %.3f s, ratio %.2f (goal 1.1)\n", t.files,
                ours / n, theirs / n, theirs > 0 ? ours / theirs : 0.0);
}
BENCHMARK(BM_LayerScriptExpansionBesideQDirIterator)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
