// The parcel inventory by cadastral area and parcel (TSoupisParcel) of the
// bench unit's map built into the forest model, 3,000 stand groups, with a
// generated parcel map of 5,000 parcels of one part each (100 × 50
// rectangles lying across the stand grid, each side in four lines: about
// 40,000 lines), beside TCreateOverlayAreas overlaying the same parcel parts
// and stand groups in the same run: both times, their ratio and the time
// per parcel.

#include "bench/BenchClock.h"
#include "bench/ForestBenchMap.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "gis/models/reports/t_SoupisParcel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/overlay/OverlayRegistration.h"
#include "platform/geometry/overlay/t_CreateOverlayAreas.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace pluvo;

namespace {

// Times two tools over one shared map and reports how they compare. The first call of parcelMap
// registers the classes, creates the world and builds the map; the benchmark makes that call
// before its loop, so none of it is timed. Every iteration runs the inventory, then the reference
// overlay, on new tools that get pointers into the map and are deleted once their result is read.
// The seconds are summed apart, while the row and piece counts are those of the last iteration.
constexpr int kParcelColumns = 100, kParcelRows = 50; // 5,000 parcels
constexpr int kSideLines = 4;                         // lines a parcel side

// The tools get the addresses of these members, so the object has to stay in place while they run.
// The same part objects are reached through parcels by the inventory and through parts by the
// overlay.
struct ParcelMap {
    Tgis_ForestModel forest;
    TRectEntity groupAreas, groupLines;
    Tgis_ParcelModel parcels;
    std::unique_ptr<TAreaCollection> parts = std::make_unique<TAreaCollection>();
    std::unique_ptr<TPolyLineCollection> lines = std::make_unique<TPolyLineCollection>();

    ParcelMap()
    {
        bench::buildForestBenchModel(bench::makeForestBenchMap(), forest, groupAreas, groupLines);
        // Rectangles over the map grown by 7 m on every side, so that no
        // parcel border runs along the map's outer border.
        const double x0 = -700000.0 - 7, y0 = -1100000.0 - 7;
        const double w = (bench::kMapCellsX * 40.0 + 14) / kParcelColumns;
        const double h = (bench::kMapCellsY * 40.0 + 14) / kParcelRows;
        // A corner is worked out from its indices alone, not by adding widths up, so rings and
        // lines that meet there get exactly the same coordinates.
        auto node = [&](int i, int j) { return TDoubleCoord{x0 + i * w, y0 + j * h}; };
        auto side = [&](TDoubleCoord a, TDoubleCoord b) {
            for (int k = 0; k < kSideLines; ++k) {
                auto *l = new TPolyLineElement;
                // Multiplying first keeps the division in floating point; k / kSideLines alone
                // would be cut to 0. A side 8 m long gives pieces 0-2, 2-4, 4-6 and 6-8, and the
                // end of one uses the same expression as the start of the next.
                l->AddXY(a.X + (b.X - a.X) * k / kSideLines, a.Y + (b.Y - a.Y) * k / kSideLines);
                l->AddXY(a.X + (b.X - a.X) * (k + 1) / kSideLines, a.Y + (b.Y - a.Y) * (k + 1) / kSideLines);
                l->RecalculateRect();
                lines->AddAndUpdateRect(l);
            }
        };
        // A grid edge is added once even where two parcels share it: 51 × 100 sides along X and
        // 101 × 50 along Y make 10,150 sides, or 40,600 lines.
        for (int j = 0; j <= kParcelRows; ++j)
            for (int i = 0; i < kParcelColumns; ++i)
                side(node(i, j), node(i + 1, j));
        for (int i = 0; i <= kParcelColumns; ++i)
            for (int j = 0; j < kParcelRows; ++j)
                side(node(i, j), node(i, j + 1));
        Tgis_Katastr *area = parcels.CreateKatastrCislo(600001);
        Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(1);
        for (int j = 0; j < kParcelRows; ++j)
            for (int i = 0; i < kParcelColumns; ++i) {
                // Numbers run row by row from 1 to 5,000 without a repeat: j = 2, i = 5 gives 206.
                Tgis_Parcela *parcel = area->CreateParcelaCislo(1 + j * kParcelColumns + i, 0, 0, group);
                auto *ring = new TAreaElement;
                for (const TDoubleCoord &p :
                     {node(i, j), node(i, j + 1), node(i + 1, j + 1), node(i + 1, j), node(i, j)})
                    ring->AddXY(p.X, p.Y);
                ring->RecalculateRect();
                Tgis_ParcelaCast *part = parcel->CreateParCast();
                part->SetGeometry(ring);
                parts->AddAndUpdateRect(part);
            }
        parcels.SetUpdateAll(true);
    }
};

ParcelMap &parcelMap()
{
    // Built once, at the first call. The world's class is looked up by name, so the registrations
    // come before it.
    static ParcelMap *made = [] {
        bench::registerMapClasses();
        InitJoiningModule();
        InitCleaningModule();
        InitOverlayModule();
        InitGisReportsModule();
        auto *mainTool = new TOldMainTool;
        mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));
        return new ParcelMap;
    }();
    return *made;
}

void BM_SoupisParcelBesideOverlay(benchmark::State &state)
{
    ParcelMap &map = parcelMap();
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // Relative file names now lead into the temporary folder, which is removed with its contents
    // when it goes out of scope.
    QDir::setCurrent(folder.path());
    double ours = 0, overlay = 0;
    int rows = 0, pieces = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        auto *tool = new TSoupisParcel;
        tool->SetNoProgress(true);
        tool->SetByPAR(true);
        tool->SetParcelModel(&map.parcels);
        tool->SetForestModel(&map.forest);
        tool->SetDETLines(&map.groupLines);
        tool->SetPARLines(map.lines.get());
        tool->DoIt();
        // Creating and setting up the tool is timed with the run; reading the row count and
        // deleting the tool are not.
        ours += bench::SecondsSince(t);
        rows = tool->LastRow();
        delete tool;

        t = std::chrono::steady_clock::now();
        auto *reference = new TCreateOverlayAreas;
        reference->SetNoProgress(true);
        reference->SetA1_Areas(&map.groupAreas);
        reference->SetA1_Lines(&map.groupLines);
        reference->SetA2_Areas(map.parts.get());
        reference->SetA2_Lines(map.lines.get());
        reference->DoIt();
        overlay += bench::SecondsSince(t);
        auto *made = dynamic_cast<TEntity *>(reference->Output());
        pieces = made ? made->GetCount() : 0;
        delete reference;
    }
    // Done before the folder is destroyed, as some platforms refuse to remove a process's current
    // directory.
    QDir::setCurrent(previous);
    const double n = double(state.iterations());
    const int parcelCount = kParcelColumns * kParcelRows;
    state.counters["parcels"] = parcelCount;
    state.counters["parcel_lines"] = double(map.lines->GetCount());
    state.counters["inventory_s"] = ours / n;
    state.counters["overlay_s"] = overlay / n;
    state.counters["inventory_vs_overlay"] = ours / overlay;
    // A mean of 30 s would give 30 × 1000 / 5,000 = 6 ms.
    state.counters["ms_per_parcel"] = ours / n * 1000.0 / parcelCount;
    std::printf(
        "parcel inventory %.3f s (%d rows written), overlay %.3f s (%d pieces), ratio %.2f (goal <= 3, "
        "<= 60 s); %.3f ms per parcel, %d parcel lines\n",
        ours / n, rows, overlay / n, pieces, ours / overlay, ours / n * 1000.0 / parcelCount,
        map.lines->GetCount());
}
BENCHMARK(BM_SoupisParcelBesideOverlay)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
