// A generated parcel map of 20,000 parcel parts in 50 cadastral areas (400
// parts an area: 200 parcels of two parts, ten parcel groups, owner
// numbers and forest managers), written once as a TopoL block with its
// attribute table, then read from the block and built into the parcel
// model by TCreateParcelModel, beside the builders' base
// TCreateModelFromLayer reading the same block into target layers without
// building, in the same run, alternating (targets: at most 1.5 × the base,
// at most 2 s); the built model sorted (target: at most 0.2 s); and the
// parcel dialog opened on one of the model's parts (target: at most
// 100 ms). Writing the block is not timed. Each prints its seconds and the
// ratio.

#include "BenchClock.h"
#include "ForestBenchMap.h"

#include "OffscreenApplication.h"

#include "gis/models/parcels/build/ParcelsBuildRegistration.h"
#include "gis/models/parcels/build/t_CreateParcelModel.h"
#include "gis/models/parcels/ui/ParcelsUiRegistration.h"
#include "gis/models/parcels/ui/t_KatastrPDialog.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace pluvo;
using vorem::shell::TKatastrPDialog;
using vorem::shell::TKatastrPDialog_Form;

namespace {

// The grid, the numbering and the checks of both runs follow these constants. The steps of 2 parts
// a parcel number and 40 parts a group are literals in writeParcelBlock, so 800 parts an area
// would give 20 groups instead of 10.
constexpr int kAreas = 50;
constexpr int kPartsPerArea = 400;
constexpr int kParts = kAreas * kPartsPerArea;

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The parts' attribute table (kind 3) and what the block reader copies
// from it into each part's values.
const char kPartTable[] = "(definice)\r\n"
                          "CISLO N 8 0\r\n"
                          "DRUH N 4 0\r\n"
                          "DISP_BARVA N 4 0\r\n"
                          "DISP_ZNAC N 4 0\r\n"
                          "PLOCHA N 14 4\r\n"
                          "KU N 6 0\r\n"
                          "SKP N 4 0\r\n"
                          "PAR C 12 0\r\n"
                          "VLAST C 10 0\r\n"
                          "OLH C 10 0\r\n"
                          "VYM N 10 4\r\n";
// The names here must match the columns of kPartTable, the values set in writeParcelBlock and the
// property names builderRun gives the tool; rename them together.
const char kPartTransfer[] = "*KU KU\r\n*SKP SKP\r\n*PAR PAR\r\n*VLAST VLAST\r\n*OLH OLH\r\n*VYM VYM\r\n";

// Returns a new line that the caller has to place in a collection. The shape's rectangle is
// recalculated once both ends are in, before the line reaches AddAndUpdateRect.
TTopolLineElement *borderLine(double xa, double ya, double xb, double yb)
{
    auto *line = new TTopolLineElement;
    auto *shape = new TPolyLineElement;
    shape->AddXY(xa, ya);
    shape->AddXY(xb, yb);
    shape->RecalculateRect();
    line->SetGeometry(shape);
    return line;
}

// The block "PARCELY.BLK" in the folder: parts as 10 m squares in 50 rows
// of 400, one cadastral area a row, bordered by the grid's lines.
bool writeParcelBlock(const QDir &folder)
{
    auto *areas = new TAreaCollection;
    auto *lines = new TPolyLineCollection;
    // These own the collections on every way out, the early return included. They are declared
    // before export_, so the exporter, which is given the raw pointers, is destroyed first.
    std::unique_ptr<TAreaCollection> heldAreas(areas);
    std::unique_ptr<TPolyLineCollection> heldLines(lines);
    // Horizontal borders: 51 rows of 400 pieces, 20,400 lines. Each piece is one side of a square
    // and is added once, though two neighbours share it.
    for (int a = 0; a <= kAreas; ++a)
        for (int j = 0; j < kPartsPerArea; ++j)
            lines->AddAndUpdateRect(borderLine(j * 10.0, a * 10.0, (j + 1) * 10.0, a * 10.0));
    // Vertical borders: 50 rows of 401 pieces, 20,050 lines.
    for (int a = 0; a < kAreas; ++a)
        for (int j = 0; j <= kPartsPerArea; ++j)
            lines->AddAndUpdateRect(borderLine(j * 10.0, a * 10.0, j * 10.0, (a + 1) * 10.0));
    for (int a = 0; a < kAreas; ++a) {
        const double y = a * 10.0;
        for (int j = 0; j < kPartsPerArea; ++j) {
            const double x = j * 10.0;
            auto *square = new TAreaElement;
            // The ring is closed by repeating its first corner, so a square has five points.
            for (const auto &[px, py] : {std::pair{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}})
                square->AddXY(px, py);
            square->RecalculateRect();
            auto *object = new TTopolAreaElement;
            object->SetGeometry(square);
            // The same 3 goes to SetAreaGroup below and to SetParcelaGroup in builderRun, and
            // stands in the names of the P0003 files; they change together.
            object->SetDruh(3);
            // A running number from 1 to kParts, unique in the block: a = 2, j = 5 gives 2 * 400 +
            // 5 + 1 = 806.
            object->SetCislo(a * kPartsPerArea + j + 1);
            // The reference point is the centre of the square, 5 m from each side, so it lies
            // inside its own part and no other.
            object->SetAbsRefX(x + 5);
            object->SetAbsRefY(y + 5);
            auto *values = new TDynamicProperties;
            // Integer division pairs the parts: j = 12 and 13 both give 7.
            const int parcel = j / 2 + 1;
            values->SetPropertyStringByName(QStringLiteral("KU"), QString::number(600000 + a));
            // Groups run from 1 to 10 within each area: j = 85 gives 85 / 40 + 1 = 3.
            values->SetPropertyStringByName(QStringLiteral("SKP"), QString::number(j / 40 + 1));
            // Two spellings occur: j = 12 and 13 both give "*7", while j = 14 and 15 give "8/0"
            // and "8/1".
            values->SetPropertyStringByName(QStringLiteral("PAR"), parcel % 7 == 0 ? QStringLiteral("*%1").arg(parcel)
                                                                                   : QStringLiteral("%1/%2").arg(parcel).arg(j % 2));
            values->SetPropertyStringByName(QStringLiteral("VYM"), QStringLiteral("0.01"));
            // 30 owner numbers, 100 to 129, recur in each area; the managers L0 to L4 change by
            // area, so each has ten areas.
            values->SetPropertyStringByName(QStringLiteral("VLAST"), QString::number(100 + parcel % 30));
            values->SetPropertyStringByName(QStringLiteral("OLH"), QStringLiteral("L%1").arg(a % 5));
            object->SetProperties(values);
            areas->AddAndUpdateRect(object);
        }
    }
    const QString definitions = folder.filePath(QStringLiteral("DEF"));
    QDir().mkpath(definitions);
    for (const auto &[name, text] : {std::pair{"P0003.CRT", kPartTable}, {"P0003.TDS", kPartTransfer}}) {
        // Opened without text mode, so the \r\n line ends are written as they stand. The file
        // closes at the end of each turn, so both definitions are complete on disk before the
        // exporter gets their folder.
        QFile file(QDir(definitions).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != qint64(qstrlen(text)))
            return false;
    }
    // The trailing underscore is needed because export is a C++ keyword.
    TExportLHCLinesAndAreas export_;
    export_.SetControlDIR(definitions);
    export_.SetAreaGroup(3);
    export_.SetLinesEntity(lines);
    export_.SetAreasEntity(areas);
    export_.SetBlockName(folder.filePath(QStringLiteral("PARCELY.BLK")));
    export_.SetFreeRegisterIfPossible(true);
    export_.DoIt();
    // Success is judged by the result on disk: the block is a folder, so the test is for a
    // directory of that name.
    return QDir(folder.filePath(QStringLiteral("PARCELY.BLK"))).exists();
}

// The layer lines of the block for the builders.
void readBlock(TCreateModelFromLayer &tool, TStringListElement &layers, const QDir &folder)
{
    // Areas and lines come from the same block, named relative to the folder set below. The tool
    // is given the address of layers, so callers declare layers before the tool and it outlives
    // it.
    layers.AddNameIsValue(QStringLiteral("ARE=PARCELY.BLK"));
    layers.AddNameIsValue(QStringLiteral("LIN=PARCELY.BLK"));
    tool.SetDataModel(&layers);
    tool.SetDirectory(folder.path());
}

// All values are seconds of one round, the dialog's too; only the report turns that into
// milliseconds.
struct Run {
    double build = 0, buildCpu = 0, sort = 0, dialog = 0;
};

// The base reading the block into target layers: seconds, and the
// thread's processor seconds in cpu.
double baseRun(const QDir &folder, double &cpu)
{
    TRectEntity areasLayer, linesLayer;
    TStringListElement layers;
    TCreateModelFromLayer tool;
    readBlock(tool, layers, folder);
    tool.TransferModel()->AddNameIsValue(QStringLiteral("VYM=VYMERA"));
    tool.SetAreasLayer(&areasLayer);
    tool.SetLinesLayer(&linesLayer);
    const double cpuStart = bench::ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    tool.DoIt();
    const double seconds = secondsSince(start);
    cpu = bench::ThreadCpuSeconds() - cpuStart;
    // A base that read fewer parts would look faster and spoil the ratio, so the run stops instead
    // of reporting it.
    if (areasLayer.GetCount() != kParts) {
        std::fprintf(stderr, "base: %d areas of %d\n", areasLayer.GetCount(), kParts);
        std::abort();
    }
    // Emptied after the seconds are taken, so this does not count.
    areasLayer.Clear();
    linesLayer.Clear();
    return seconds;
}

// The parcel dialog on the part: seconds from its start until its window
// is shown and answered, closed with "&Storno".
double dialogRun(Tgis_ParcelaCast *part)
{
    auto *dialog = new TKatastrPDialog;
    dialog->SetPAR(true);
    dialog->SetOldObjectText(QStringLiteral("Část parcely "));
    // From here the dialog belongs to the world's object model, so it is released through
    // FreeElement below and not with delete.
    World()->ObjectModel()->AddElement(dialog);
    std::chrono::steady_clock::time_point start;
    // Negative means that no window was ever shown; a real reading cannot be below zero.
    double shown = -1;
    // Stands in for the user when the form is shown modally. The clock is read first, so neither
    // the check nor the click is counted. An empty number field stops the run, as the dialog then
    // shows no part.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        shown = secondsSince(start);
        auto *form = dynamic_cast<TKatastrPDialog_Form *>(&f);
        if (!form || form->ed_Cislo->text().isEmpty())
            std::abort();
        form->StornoButton()->click();
        return 0;
    });
    dialog->SetInput(part->Geometry());
    dialog->SetOutput(part);
    // Set last, so that preparing the dialog is not counted; the answerer holds start by reference
    // and sees this value.
    start = std::chrono::steady_clock::now();
    dialog->DoIt();
    // The answerer refers to locals of this function, so it must be removed before they go out of
    // scope.
    TPLUVOForm::SetModalAnswerer({});
    World()->ObjectModel()->FreeElement(dialog);
    if (shown < 0)
        std::abort();
    return shown;
}

// The block read and built into a parcel model under the project's DATA,
// the model sorted and the dialog opened on a part of it.
Run builderRun(const QDir &folder, TEntity &data, int round)
{
    // New collections each round, so no build adds to the results of the one before. They are
    // handed to data, which also frees them at the end.
    auto *model = new Tgis_ParcelModel;
    auto *owners = new Tgis_Majitele;
    auto *managers = new TGis_OLHs;
    data.AddElement(model);
    data.AddElement(owners);
    data.AddElement(managers);
    TRectEntity areasLayer, linesLayer;
    TStringListElement layers;
    TCreateParcelModel tool;
    readBlock(tool, layers, folder);
    tool.SetParcelModel(model);
    tool.SetMajitele(owners);
    tool.SetOLHs(managers);
    tool.SetKatastrGroup(1);
    tool.SetSkupinaParcelGroup(2);
    tool.SetParcelaGroup(3);
    tool.SetKatastrPropertyName(QStringLiteral("KU"));
    tool.SetSkupinaParcelPropertyName(QStringLiteral("SKP"));
    tool.SetParcisPropertyName(QStringLiteral("PAR"));
    // Number and subdivision stand together in PAR, as in "8/1", so no second property is named.
    tool.SetParcisPodInOne(true);
    tool.SetVlastnikPropertyName(QStringLiteral("VLAST"));
    tool.SetOLHPropertyName(QStringLiteral("OLH"));
    tool.TransferModel()->AddNameIsValue(QStringLiteral("VYM=Vymera"));
    tool.SetAreasLayer(&areasLayer);
    tool.SetLinesLayer(&linesLayer);
    Run run;
    const double cpuStart = bench::ThreadCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    tool.DoIt();
    run.build = secondsSince(start);
    run.buildCpu = bench::ThreadCpuSeconds() - cpuStart;
    // The KU values 600000 to 600049 must come out as exactly kAreas areas, and no part may be
    // lost; otherwise the times below would describe a smaller model.
    if (tool.Error() != 0 || areasLayer.GetCount() != kParts || model->GetCount() != kAreas) {
        std::fprintf(stderr, "parcel model: error %d, %d parts of %d, %d areas\n", tool.Error(), areasLayer.GetCount(),
                     kParts, model->GetCount());
        std::abort();
    }
    start = std::chrono::steady_clock::now();
    model->SetSort(true);
    run.sort = secondsSince(start);
    // Picks a different part each round, spread over the map: rounds 0, 1 and 2 give parts 0, 7919
    // and 15838. The remainder keeps the index below kParts.
    auto *part = ElementAs<Tgis_ParcelaCast>(areasLayer.Get((round * 7919) % kParts));
    if (!part)
        std::abort();
    run.dialog = dialogRun(part);
    areasLayer.Clear();
    linesLayer.Clear();
    for (TElement *e : {static_cast<TElement *>(model), static_cast<TElement *>(owners), static_cast<TElement *>(managers)})
        data.FreeElement(e);
    return run;
}

// Registers the classes and installs a world before anything is built, writes the block once, then
// runs base and builder in turn on it. The printed figures come from the functions' own clocks,
// not from the library's.
void BM_ParcelModelFromLayers(benchmark::State &state)
{
    bench::StartOffscreenApplication<QApplication>("bench_parcel_model");
    bench::registerMapClasses();
    InitParcelsBuildModule();
    InitExchangeModule();
    InitTopolModule();
    vorem::shell::RegisterParcelsUiClasses();
    SetWorld(new TWorld);
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    World()->ObjectModel()->AddElement(data);
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    if (!temporary.isValid() || !writeParcelBlock(folder)) {
        std::fprintf(stderr, "the parcel block was not written\n");
        std::abort();
    }
    double ours = 0, reference = 0, oursCpu = 0, referenceCpu = 0, sort = 0, dialog = 0, worstDialog = 0;
    int rounds = 0;
    for (auto _ : state) {
        // The base runs with the library's clock stopped, so the time the library reports covers
        // builderRun alone, with its sort and dialog.
        state.PauseTiming();
        double cpu = 0;
        reference += baseRun(folder, cpu);
        referenceCpu += cpu;
        state.ResumeTiming();
        const Run run = builderRun(folder, *data, rounds);
        ours += run.build;
        oursCpu += run.buildCpu;
        sort += run.sort;
        dialog += run.dialog;
        worstDialog = std::max(worstDialog, run.dialog);
        ++rounds;
    }
    // Both sums cover the same rounds, so dividing them gives the ratio of the means.
    const double mean = ours / rounds, ratio = ours / reference;
    state.counters["model_s"] = mean;
    state.counters["base_s"] = reference / rounds;
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = oursCpu / referenceCpu;
    state.counters["sort_s"] = sort / rounds;
    state.counters["dialog_ms"] = dialog / rounds * 1e3;
    std::printf("parcel model of %d parts read from a block: %.3f s a build, base reading the block %.3f s, "
                "ratio %.2f (targets: 2 s, 1.5 x); sort %.3f s (target 0.2 s); parcel dialog opened on a part "
                "%.1f ms, slowest %.1f ms (target 100 ms); processor time of a build %.3f s, of the base %.3f s, "
                "ratio %.2f\n",
                kParts, mean, reference / rounds, ratio, sort / rounds, dialog / rounds * 1e3, worstDialog * 1e3,
                oursCpu / rounds, referenceCpu / rounds, oursCpu / referenceCpu);
    TWorld *world = World();
    // The world is taken out of use before it is deleted, so World() does not return it during its
    // destruction.
    SetWorld(nullptr);
    delete world;
}
// Three fixed rounds, measured by elapsed time instead of processor time.
BENCHMARK(BM_ParcelModelFromLayers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
