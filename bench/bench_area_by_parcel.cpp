// The area-by-parcel report of the 300-compartment bench unit
// (bench/Gen98BenchStore.h) with its map (bench/ForestBenchMap.h: 3,000
// stand groups) built into the forest model and a generated parcel map:
// 2,000 parcels of one part each, and the parcel overlays "OverlayPAR"
// over the stand groups, three or four pieces a group (10,500 in all),
// made beforehand and not timed.
//
// In the same run, alternating: the report's computation (the store read
// compartment by compartment, every element matched in the map with its
// parcels, the rows sorted), and the same road without the map (the store
// opened and read compartment by compartment, nothing done with them);
// printing the ratio (target at most 2 ×).

#include "bench/BenchClock.h"
#include "ForestBenchMap.h"
#include "Gen98BenchStore.h"

#include "forest/stores/paradox/JoqIni.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/reports/plan/PlochovkaParcely.h"
#include "platform/core/text/IniFile.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace pluvo;

namespace {

constexpr int kParcels = 2000;

struct MapWithParcels {
    Tgis_ForestModel model;
    TRectEntity areasLayer, linesLayer;
    // A named collection: the look-up finds the overlays by its name.
    TOwnerEntity overlays;
    TEntity parcels;
    std::vector<Tgis_ParcelaCast *> parts;
    int pieces = 0;

    MapWithParcels()
    {
        bench::buildForestBenchModel(bench::makeForestBenchMap(), model, areasLayer, linesLayer);
        for (int p = 0; p < kParcels; ++p) {
            auto *parcel = new Tgis_Parcela;
            parcel->SetPARCIS(100 + p);
            parcel->SetPARPOD(p % 3);
            parcel->SetLV(1000 + p % 50);
            parcel->SetKultura(10);
            parcels.AddElement(parcel);
            parts.push_back(parcel->CreateParCast());
        }
        overlays.SetName(QStringLiteral("OverlayPAR"));
        int group = 0;
        bench::forEachForestBenchGroup(model, [&](TElement *g) { addPieces(g, group++); });
        if (pieces < 10000) {
            std::fprintf(stderr, "parcel overlay: %d pieces\n", pieces);
            std::abort();
        }
    }

    // Three or four strips of the group's 40 m cell, each on a parcel.
    void addPieces(TElement *group, int index)
    {
        const int n = 3 + index % 2;
        for (int k = 0; k < n; ++k) {
            auto *area = new TAreaElement;
            const double x0 = 40.0 * k / n, x1 = 40.0 * (k + 1) / n;
            for (auto [x, y] : {std::pair{x0, 0.0}, {x1, 0.0}, {x1, 40.0}, {x0, 40.0}, {x0, 0.0}})
                area->AddXY(x, y);
            area->RecalculateRect();
            auto *piece = new TOverlayGeometryElement;
            piece->SetGeometry(area);
            piece->SetA1(group);
            piece->SetA2(parts[size_t((index * 4 + k) % kParcels)]);
            overlays.AddElement(piece);
            ++pieces;
        }
    }
};

MapWithParcels &mapWithParcels()
{
    static MapWithParcels map;
    return map;
}

// The bench store as the source the report asks for, without asking.
void pointAtBenchStore()
{
    const QString program = bench::benchStore().folder.program();
    IniFile joq(JoqIniPath(program));
    joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("DataNacist"),
                    QStringLiteral("PATH=") + bench::benchStore().folder.source());
    joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("MANAGER"), QStringLiteral("NE"));
    joq.save();
}

double reportRun(int &rows)
{
    TLesniCelek unit;
    unit.SetProgramovyAdresar(bench::benchStore().folder.program());
    const auto start = std::chrono::steady_clock::now();
    TPlochovkaParcelyVOREMmn *set = ComputeAreaByParcelReport(unit, PrubehSestavy{}, &mapWithParcels().model);
    const double seconds = bench::SecondsSince(start);
    // Every element lies on three or four parcels.
    if (!set || !set->Poznamky().isEmpty() || set->GetPocetPrvku() < 3 * 8 * 2 * bench::kCompartments) {
        std::fprintf(stderr, "report: %s\n%s\n", set ? qPrintable(set->Poznamky().value(0)) : "no set",
                     qPrintable(bench::benchStore().host.messages().join(QLatin1Char('\n'))));
        std::abort();
    }
    rows = set->GetPocetPrvku();
    return seconds;
}

double loadRun()
{
    TLesniCelek unit;
    unit.SetProgramovyAdresar(bench::benchStore().folder.program());
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    if (!OtevriZdrojPlanu(unit, QStringLiteral("načtení")) ||
        !ProjdiOddeleniZdroje(unit, PrubehSestavy{}, [&](TOddeleni &) { ++n; }))
        std::abort();
    const double seconds = bench::SecondsSince(start);
    if (n != bench::kCompartments)
        std::abort();
    return seconds;
}

void BM_AreaByParcelBesideLoading(benchmark::State &state)
{
    bench::benchStore();
    mapWithParcels();
    RegisterPlochovkaParcelyClasses();
    pointAtBenchStore();
    double report = 0, load = 0;
    int rounds = 0, rows = 0;
    for (auto _ : state) {
        report += reportRun(rows);
        load += loadRun();
        ++rounds;
    }
    state.counters["report_s"] = report / rounds;
    state.counters["load_s"] = load / rounds;
    state.counters["ratio"] = report / load;
    std::printf("area-by-parcel report of %d compartments, %d overlay pieces, %d rows: %.3f s, loading alone "
                "%.3f s, %.2f × (target 2 ×)\n",
                bench::kCompartments, mapWithParcels().pieces, rows, report / rounds, load / rounds, report / load);
}
BENCHMARK(BM_AreaByParcelBesideLoading)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
