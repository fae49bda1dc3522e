// A generated parcel map of 20,000 parcel parts in 50 cadastral areas (400
// parts an area: 200 parcels of two parts, ten parcel groups, owner
// numbers and forest managers) built into the parcel model by
// TCreateParcelModel, beside the builders' base TCreateModelFromLayer
// copying the same read layers into target layers without building, in the
// same run, alternating (targets: at most 1.5 × the base, at most 2 s);
// then the built model sorted (target: at most 0.2 s). Making the map is
// not timed. Each prints its seconds and the ratio.

#include "ForestBenchMap.h"

#include "gis/models/parcels/build/ParcelsBuildRegistration.h"
#include "gis/models/parcels/build/t_CreateParcelModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace pluvo;

namespace {

constexpr int kAreas = 50;
constexpr int kPartsPerArea = 400;
constexpr int kParts = kAreas * kPartsPerArea;

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

TOwnerEntity *readLayer(const char *kind, TEntity *collection)
{
    auto *layer = new TOwnerEntity;
    layer->SetName(QLatin1String(kind));
    layer->AddElement(collection);
    return layer;
}

// The read layers: parts as 10 m squares in rows of 400, one line a row.
TRectEntity *makeParcelMap()
{
    auto *areas = new TAreaCollection;
    auto *lines = new TPolyLineCollection;
    for (int a = 0; a < kAreas; ++a) {
        const double y = a * 10.0;
        auto *line = new TTopolLineElement;
        auto *shape = new TPolyLineElement;
        shape->AddXY(0, y);
        shape->AddXY(kPartsPerArea * 10.0, y);
        shape->RecalculateRect();
        line->SetGeometry(shape);
        lines->AddElement(line);
        for (int j = 0; j < kPartsPerArea; ++j) {
            const double x = j * 10.0;
            auto *square = new TAreaElement;
            for (const auto &[px, py] : {std::pair{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}})
                square->AddXY(px, py);
            square->RecalculateRect();
            auto *object = new TTopolAreaElement;
            object->SetGeometry(square);
            object->SetDruh(3);
            object->SetAbsRefX(x + 5);
            object->SetAbsRefY(y + 5);
            auto *values = new TDynamicProperties;
            const int parcel = j / 2 + 1;
            values->SetPropertyStringByName(QStringLiteral("KU"), QString::number(600000 + a));
            values->SetPropertyStringByName(QStringLiteral("SKP"), QString::number(j / 40 + 1));
            values->SetPropertyStringByName(QStringLiteral("PAR"), parcel % 7 == 0 ? QStringLiteral("*%1").arg(parcel)
                                                                                   : QStringLiteral("%1/%2").arg(parcel).arg(j % 2));
            values->SetPropertyStringByName(QStringLiteral("VYM"), QStringLiteral("0.01"));
            values->SetPropertyStringByName(QStringLiteral("VLAST"), QString::number(100 + parcel % 30));
            values->SetPropertyStringByName(QStringLiteral("OLH"), QStringLiteral("L%1").arg(a % 5));
            object->SetProperties(values);
            areas->AddElement(object);
        }
    }
    auto *data = new TRectEntity;
    data->AddElement(readLayer("LIN", lines));
    data->AddElement(readLayer("ARE", areas));
    return data;
}

struct Run {
    double build = 0, sort = 0;
};

// The base copying the same layers into target layers: seconds.
double baseRun()
{
    TRectEntity areasLayer, linesLayer;
    TCreateModelFromLayer tool;
    tool.TransferModel()->AddNameIsValue(QStringLiteral("VYM=VYMERA"));
    tool.SetAreasLayer(&areasLayer);
    tool.SetLinesLayer(&linesLayer);
    tool.SetData(makeParcelMap());
    const auto start = std::chrono::steady_clock::now();
    tool.CreateModel();
    const double seconds = secondsSince(start);
    if (areasLayer.GetCount() != kParts) {
        std::fprintf(stderr, "base: %d areas of %d\n", areasLayer.GetCount(), kParts);
        std::abort();
    }
    areasLayer.Clear();
    linesLayer.Clear();
    return seconds;
}

Run builderRun()
{
    Tgis_ParcelModel model;
    Tgis_Majitele owners;
    TGis_OLHs managers;
    TRectEntity areasLayer, linesLayer;
    TCreateParcelModel tool;
    tool.SetParcelModel(&model);
    tool.SetMajitele(&owners);
    tool.SetOLHs(&managers);
    tool.SetKatastrGroup(1);
    tool.SetSkupinaParcelGroup(2);
    tool.SetParcelaGroup(3);
    tool.SetKatastrPropertyName(QStringLiteral("KU"));
    tool.SetSkupinaParcelPropertyName(QStringLiteral("SKP"));
    tool.SetParcisPropertyName(QStringLiteral("PAR"));
    tool.SetParcisPodInOne(true);
    tool.SetVlastnikPropertyName(QStringLiteral("VLAST"));
    tool.SetOLHPropertyName(QStringLiteral("OLH"));
    tool.TransferModel()->AddNameIsValue(QStringLiteral("VYM=Vymera"));
    tool.SetAreasLayer(&areasLayer);
    tool.SetLinesLayer(&linesLayer);
    tool.SetData(makeParcelMap());
    Run run;
    auto start = std::chrono::steady_clock::now();
    tool.CreateModel();
    run.build = secondsSince(start);
    if (tool.Error() != 0 || areasLayer.GetCount() != kParts || model.GetCount() != kAreas) {
        std::fprintf(stderr, "parcel model: error %d, %d parts of %d, %d areas\n", tool.Error(), areasLayer.GetCount(),
                     kParts, model.GetCount());
        std::abort();
    }
    start = std::chrono::steady_clock::now();
    model.SetSort(true);
    run.sort = secondsSince(start);
    areasLayer.Clear();
    linesLayer.Clear();
    model.FreeAll();
    tool.SetData(nullptr);
    return run;
}

void BM_ParcelModelFromLayers(benchmark::State &state)
{
    bench::registerMapClasses();
    InitParcelsBuildModule();
    double ours = 0, reference = 0, sort = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reference += baseRun();
        state.ResumeTiming();
        const Run run = builderRun();
        ours += run.build;
        sort += run.sort;
        ++rounds;
    }
    const double mean = ours / rounds, ratio = ours / reference;
    state.counters["model_s"] = mean;
    state.counters["base_s"] = reference / rounds;
    state.counters["ratio"] = ratio;
    state.counters["sort_s"] = sort / rounds;
    std::printf("parcel model of %d parts: %.3f s a build, %.2f × the base copying the layers (targets: 2 s, 1.5 ×); "
                "sort %.3f s (target 0.2 s)\n",
                kParts, mean, ratio, sort / rounds);
}
BENCHMARK(BM_ParcelModelFromLayers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
