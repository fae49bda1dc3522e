// The unit export of a line network: 100,000 lines of 20 vertices
// (2,000,000 vertices) on a grid whose corners are nodes of two lines,
// copied, joined, thinned, connected and written as a TopoL block with an
// attribute record per line; the seconds are printed (goal ≤ 10 s). And a
// 20,000-vertex line thinned alone (goal ≤ 50 ms).

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/ExportRegistration.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/export/t_ExportToTopol.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace pluvo;

namespace {

constexpr int kGrid = 224; // nodes a side: 2 * 224 * 223 = 99,904 lines
constexpr int kVertices = 20;
// Also the length of every grid line, which unitExportLine relies on to get a normal of length 1.
constexpr double kCell = 100.0;

// Both benchmarks call this, since either may be run alone; the static makes the work happen once.
// The world class is looked up by name, so the registrations have to come first.
void unitExportStart()
{
    static bool done = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitJoiningModule();
        InitExchangeModule();
        InitDbaseModule();
        InitTopolModule();
        InitExportModule();
        auto *mainTool = new TOldMainTool;
        mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));
        return true;
    }();
    (void)done;
}

// A line from (x0, y0) to (x1, y1) whose inner vertices wiggle, every third
// beyond the thinning tolerance.
TPolyLineElement *unitExportLine(double x0, double y0, double x1, double y1, int seed)
{
    auto *line = new TPolyLineElement;
    line->ReserveVertices(kVertices);
    // The unit normal of the line, valid only for lines kCell long. A horizontal line gets (0, 1)
    // and its vertices shift in y; a vertical one gets (-1, 0) and they shift in x.
    const double nx = -(y1 - y0) / kCell, ny = (x1 - x0) / kCell;
    for (int k = 0; k < kVertices; ++k) {
        const double t = double(k) / (kVertices - 1);
        // The end vertices stay unshifted, so lines meeting at a grid corner have exactly equal
        // end coordinates. With seed 0 the vertices 3, 6, 9, 12, 15 and 18 move by 0.5 and the
        // other inner ones by 0.0004, on either side of the 0.001 tolerance; the seed shifts the
        // pattern from line to line.
        const double off = (k == 0 || k == kVertices - 1) ? 0 : ((k + seed) % 3 == 0 ? 0.5 : 0.0004);
        line->AddXY(x0 + t * (x1 - x0) + off * nx, y0 + t * (y1 - y0) + off * ny);
    }
    line->RecalculateRect();
    return line;
}

// The caller takes ownership of the returned collection.
TPolyLineCollection *unitExportNetwork()
{
    auto *lines = new TPolyLineCollection;
    const double ox = -700000, oy = -1100000;
    int n = 0;
    auto add = [&](double x0, double y0, double x1, double y1) {
        auto *e = new TTopolLineElement;
        e->SetGeometry(unitExportLine(x0, y0, x1, y1, n++));
        e->SetDruh(3);
        lines->AddAndUpdateRect(e);
    };
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i + 1 < kGrid; ++i) {
            // One pass adds a horizontal line in row j and, with the indexes swapped, a vertical
            // one in column j. Four line ends meet at an inner corner, three along the rim and two
            // at the four outer corners.
            add(ox + i * kCell, oy + j * kCell, ox + (i + 1) * kCell, oy + j * kCell);
            add(ox + j * kCell, oy + i * kCell, ox + j * kCell, oy + (i + 1) * kCell);
        }
    return lines;
}

void BM_UnitExportOfLines(benchmark::State &state)
{
    unitExportStart();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("ctl")));
        // Closed before the export starts, so that its buffered text is on disk when the control
        // folder is used.
        QFile crt(dir.filePath(QStringLiteral("ctl/L0003.CRT")));
        crt.open(QIODevice::WriteOnly);
        crt.write("(definice)\nCISLO N 8 0\nDRUH N 4 0\nDELKA N 12 2\n");
        crt.close();
        std::unique_ptr<TPolyLineCollection> lines(unitExportNetwork());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto lap = start;
        // The steps DoIt takes, each timed.
        auto phase = [&](const char *name) {
            // Each lap starts where the last one ended, so the printed phases together cover the
            // whole run.
            const auto now = std::chrono::steady_clock::now();
            std::printf("  %-10s %.2f s\n", name, std::chrono::duration<double>(now - lap).count());
            lap = now;
        };
        {
            // The inner block ends the lives of the exporter and then the tool before the "free"
            // lap is taken, so their clean-up is timed as a phase of its own.
            TExportLHCLines tool;
            tool.SetLinesEntity(lines.get());
            tool.SetBlockName(dir.filePath(QStringLiteral("UNIT.BLK")));
            tool.SetControlDIR(dir.filePath(QStringLiteral("ctl")));
            tool.SetCreateLinesCopy(true);
            tool.SetJoinLines(true);
            tool.SetGeneralizeLines(true);
            tool.SetGenerTolerance(0.001);
            tool.SetCreateTopology(true);
            // The order matters: each step works on the lines the one before it left, and the
            // nodes are made only once joining and thinning have settled the shapes.
            tool.DoCreateLinesCopy();
            phase("copy");
            tool.DoJoinLines();
            phase("join");
            tool.DoGeneralizeLines();
            phase("thin");
            tool.PrepareLines();
            phase("nodes");
            TExportLinesToTopol exporter;
            // Asked for after the steps, so the exporter gets the prepared lines and not the
            // source network.
            exporter.SetInput(tool.LinesEntity());
            exporter.SetBlockName(tool.BlockName());
            exporter.SetControlDir(tool.ControlDIR());
            exporter.SetRegisterObject(true);
            exporter.SetExportDBF(true);
            exporter.DoIt();
            phase("write");
        }
        phase("free");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Counts the source network, which outlives the tool: 99,904 lines of 20 vertices are
        // 1,998,080.
        std::printf("unit export of %d lines (%d vertices): %.2f s (goal <= 10 s)\n", lines->GetCount(),
                    lines->GetCount() * kVertices, seconds);
        state.counters["seconds"] = seconds;
        state.PauseTiming();
        // Freed while the timer is paused, as the network belongs to the set-up and not to the
        // export.
        lines.reset();
        state.ResumeTiming();
    }
}
// Real time is reported because the export writes files, and waiting for the disk would not show
// in processor time.
BENCHMARK(BM_UnitExportOfLines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ThinA20000VertexLine(benchmark::State &state)
{
    unitExportStart();
    for (auto _ : state) {
        state.PauseTiming();
        auto line = std::make_unique<TPolyLineElement>();
        line->ReserveVertices(20000);
        // The test for 3 comes first: k = 17 gives a spike of 0.3, but k = 51 only a ripple of at
        // most 0.0005, below the tolerance. That leaves 784 spikes along the line.
        for (int k = 0; k < 20000; ++k)
            line->AddXY(k * 0.5, (k % 3 == 0) ? 0.0005 * std::sin(k) : (k % 17 == 0 ? 0.3 : 0.0));
        state.ResumeTiming();
        // The line is built anew for every pass, so each one thins the same input.
        benchmark::DoNotOptimize(ThinLineVertices(*line, 0.001));
        state.PauseTiming();
        line.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThinA20000VertexLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
