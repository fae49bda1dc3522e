// The map-to-plan transfer of the 300-compartment bench unit
// (bench/Gen98BenchStore.h) with its map (bench/ForestBenchMap.h: 3,000
// stand groups) built into the forest model, and an overlay of forest types
// and natural-forest regions with one piece per stand group, both made
// beforehand and not timed. Options 0, 1, 34, 44 and 46.
//
// In the same run, alternating:
//  - the transfer, store to store through the driver (working copy of the
//    target, swap at the end);
//  - loading and saving the same compartments without the fill, into a
//    copy of the same target;
// printing the ratio (target at most 1.2 ×), and the fill pass alone over
// the 300 compartments held in memory (target at most 1 s).

#include "ForestBenchMap.h"
#include "Gen98BenchStore.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/unit/NacteniZKyru.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "xml/transfer/LoadKyrIntoQob.h"

#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/text/IniFile.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <chrono>
#include <cstdio>

using namespace pluvo;

namespace {

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The bench map in the forest model, with the overlay "OVERLAY": one
// piece of 1,600 m² per stand group, its A2 carrying a forest type and a
// natural-forest region.
struct MapWithOverlays {
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    Tgis_ForestModel model;
    TRectEntity areasLayer, linesLayer;
    // Named collections: the fill finds a stand group's overlays by the
    // name of the collection that owns them, which a plain TEntity does
    // not keep.
    TOwnerEntity overlays;
    TOwnerEntity forestTypes;
    int pieces = 0;

    MapWithOverlays()
    {
        bench::buildForestBenchModel(std::move(map), model, areasLayer, linesLayer);
        overlays.SetName(QStringLiteral("OVERLAY"));
        bench::forEachForestBenchGroup(model, [this](TElement *group) { addPiece(group); });
        if (pieces != bench::kMapGroupAreas) {
            std::fprintf(stderr, "overlay: %d pieces\n", pieces);
            std::abort();
        }
        // The fill must see the overlays, or their work is not measured:
        // every stand group tallies its piece's forest type.
        int seen = 0;
        bench::forEachForestBenchGroup(model, [&seen](TElement *group) {
            TPoleOvrl tally;
            TallyOverlaysByA2Property(group, QStringLiteral("LT"), tally, nullptr);
            seen += tally.A.size() == 1 && tally.A.front().NAZEV == QLatin1String("3B2");
        });
        if (seen != pieces) {
            std::fprintf(stderr, "overlay: the fill sees %d of %d pieces\n", seen, pieces);
            std::abort();
        }
    }

    void addPiece(TElement *group)
    {
        auto *type = new TPropertyGeometryElement;
        auto *values = new TDynamicProperties;
        values->SetPropertyStringByName(QStringLiteral("LT"), QStringLiteral("3B2"));
        values->SetPropertyStringByName(QStringLiteral("SLT"), QStringLiteral("3B"));
        values->SetPropertyStringByName(QStringLiteral("LES_OBL"), QStringLiteral("40"));
        values->SetPropertyStringByName(QStringLiteral("LO_CAST"), QStringLiteral("40a"));
        type->SetProperties(values);
        forestTypes.AddElement(type);
        auto *area = new TAreaElement;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 40.0}, {0.0, 40.0}, {0.0, 0.0}})
            area->AddXY(x, y);
        area->RecalculateRect();
        auto *piece = new TOverlayGeometryElement;
        piece->SetGeometry(area);
        piece->SetA1(group);
        piece->SetA2(type);
        overlays.AddElement(piece);
        ++pieces;
    }
};

MapWithOverlays &mapWithOverlays()
{
    static MapWithOverlays map;
    return map;
}

KyrFillSettings benchSettings()
{
    KyrFillSettings settings;
    for (SPozadovaneNacteniZKyru option :
         {PLOCHAdoPlocha0PSK, VYMERAdoVymeraPSK, LTdoLTPSK, LES_OBLDoLES_OBL, PocetCastiDoPocetCasti})
        settings.options.nastav(option, true);
    settings.forestModel = &mapWithOverlays().model;
    return settings;
}

// A copy of the bench store to be written over.
QString freshTarget(const QString &root, int round)
{
    const QString target = root + QStringLiteral("/cil%1").arg(round);
    QDir(target).removeRecursively();
    gen98::testing::copyTree(bench::benchStore().folder.source(), target + QStringLiteral("/zdroj"));
    const QString phs = QFileInfo(bench::benchStore().folder.source()).absolutePath() + QStringLiteral("/PHS");
    gen98::testing::copyTree(phs, target + QStringLiteral("/PHS"));
    return target + QStringLiteral("/zdroj");
}

double transferRun(const QString &target)
{
    const QString program = bench::benchStore().folder.program();
    IniFile joq(JoqIniPath(program));
    joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("DataNacist"),
                    QStringLiteral("PATH=") + bench::benchStore().folder.source());
    joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("DATA"), QStringLiteral("PATH=") + target);
    joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("MANAGER"), QStringLiteral("NE"));
    joq.save();
    bench::benchStore().host.answers = {port::MsgButton::Yes};
    TLesniCelek unit;
    unit.SetProgramovyAdresar(program);
    std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> errors;
    const KyrFillSettings settings = benchSettings();
    const auto start = std::chrono::steady_clock::now();
    const KyrTransferResult r = LoadKyrIntoQob(unit, errors, KyrTransferOutput{}, settings);
    const double seconds = secondsSince(start);
    if (!r.done || r.compartments != bench::kCompartments) {
        std::fprintf(stderr, "transfer: %d compartments, %s\n%s\n", r.compartments, qPrintable(r.failure),
                     qPrintable(bench::benchStore().host.messages().join(QLatin1Char('\n'))));
        std::abort();
    }
    return seconds;
}

// Loading and saving the same compartments without the fill: the target's
// copy emptied, every compartment read and written.
double loadSaveRun(const QString &target)
{
    const QString program = bench::benchStore().folder.program();
    const auto start = std::chrono::steady_clock::now();
    TOvr98 source(program), into(program);
    source.openSource(bench::benchStore().folder.source());
    into.openSource(target);
    into.SmazVse(false);
    source.TB_ODD.first();
    Gen98CompartmentReader reader(source, VcetneBarvy1);
    int n = 0;
    while (auto odd = reader.next()) {
        if (!UlozOddeleni_DB98(*odd, into, VcetneBarvy1))
            std::abort();
        ++n;
    }
    const double seconds = secondsSince(start);
    if (n != bench::kCompartments)
        std::abort();
    return seconds;
}

void BM_TransferBesideLoadAndSave(benchmark::State &state)
{
    bench::benchStore();
    mapWithOverlays();
    QTemporaryDir work;
    double transfer = 0, loadSave = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString a = freshTarget(work.path(), 2 * rounds);
        const QString b = freshTarget(work.path(), 2 * rounds + 1);
        state.ResumeTiming();
        transfer += transferRun(a);
        loadSave += loadSaveRun(b);
        ++rounds;
    }
    state.counters["transfer_s"] = transfer / rounds;
    state.counters["load_save_s"] = loadSave / rounds;
    state.counters["ratio"] = transfer / loadSave;
    std::printf("transfer of %d compartments: %.3f s, load and save without the fill %.3f s, %.2f × (target 1.2 ×)\n",
                bench::kCompartments, transfer / rounds, loadSave / rounds, transfer / loadSave);
}
BENCHMARK(BM_TransferBesideLoadAndSave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_FillPassAlone(benchmark::State &state)
{
    bench::benchStore();
    mapWithOverlays();
    const KyrFillSettings settings = benchSettings();
    TOvr98 source(bench::benchStore().folder.program());
    source.openSource(bench::benchStore().folder.source());
    source.TB_ODD.first();
    std::vector<std::unique_ptr<TOddeleni>> held;
    {
        Gen98CompartmentReader reader(source, VcetneBarvy1);
        while (auto odd = reader.next())
            held.push_back(std::move(odd));
    }
    TOznaceniPorSkupinyHlaskaChybyMN errors;
    double seconds = 0;
    int rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (auto &odd : held)
            FillCompartmentFromKyr(*odd, errors, KyrFillOutput{}, settings);
        seconds += secondsSince(start);
        ++rounds;
    }
    state.counters["fill_s"] = seconds / rounds;
    std::printf("fill pass over %zu compartments: %.3f s (target 1 s), %d error rows\n", held.size(),
                seconds / rounds, errors.GetCount());
}
BENCHMARK(BM_FillPassAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
