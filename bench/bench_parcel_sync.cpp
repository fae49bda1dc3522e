// A dBASE table of 50,000 rows carried into a parcel model of 50,000
// parcels (one part each) in one cadastral area, the rows in random order
// (target: at most 5 s a run). The reference, in the same run, is the
// model's own first-match look-up (Tgis_Katastr::GetParcelaCislo) for an
// even sample of the rows, scaled to the whole table: what the walk would
// cost scanning. Writing the table and building the model are not timed.
// Prints the seconds and the ratio.

#include "bench/BenchClock.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/sync/ParcelTableSync.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/port/bde/Table.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

using namespace pluvo;

namespace {

constexpr int kRows = 50000;
constexpr int kSample = 1000;
constexpr int kArea = 600001;

void psRegister()
{
    static const bool done = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitFormsModule();
        InitGisParcelsModule();
        return true;
    }();
    (void)done;
}

// Parcel numbers 1 to kRows, subdivisions 1 and 2 alternating.
void psWriteTable(const QString &path, const std::vector<int> &order)
{
    bde::TableSchema schema;
    for (const char *name : {"KU_KOD", "PARCIS", "PARPOD", "LV"})
        schema.fields.push_back({QString::fromLatin1(name), bde::FieldType::Float, 8, 0, false});
    schema.fields.push_back({QStringLiteral("VYMERA"), bde::FieldType::Float, 12, 4, false});
    bde::Table table;
    table.setTableName(path);
    table.setSchema(schema);
    table.createTable();
    table.open();
    table.setWriteInBlocks(true);
    for (int n : order) {
        table.append();
        table.setValue(QStringLiteral("KU_KOD"), kArea);
        table.setValue(QStringLiteral("PARCIS"), n);
        table.setValue(QStringLiteral("PARPOD"), 1 + n % 2);
        table.setValue(QStringLiteral("LV"), n % 700);
        table.setValue(QStringLiteral("VYMERA"), n * 0.001);
        table.post();
    }
    table.close();
}

void BM_ParcelTableSync(benchmark::State &state)
{
    psRegister();
    QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    std::vector<int> order(kRows);
    for (int i = 0; i < kRows; ++i)
        order[size_t(i)] = i + 1;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    const QString path = dir.filePath(QStringLiteral("parcely.dbf"));
    psWriteTable(path, order);

    Tgis_ParcelModel model;
    Tgis_Majitele owners;
    Tgis_Katastr *area = model.CreateKatastrCislo(kArea);
    for (int n = 1; n <= kRows; ++n)
        area->CreateParcelaCislo(n, 1 + n % 2, 0, nullptr)->CreateParCast();

    ParcelSyncSettings settings;
    settings.columns.katastr = QStringLiteral("KU_KOD");
    settings.columns.parcis = QStringLiteral("PARCIS");
    settings.columns.parpod = QStringLiteral("PARPOD");
    settings.columns.lv = QStringLiteral("LV");
    settings.columns.vymera = QStringLiteral("VYMERA");
    settings.protocol = true;

    double ours = 0, scan = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bde::Table table;
        table.setTableName(path);
        table.setReadOnly(true);
        table.open();
        // The reference: first-match look-ups of an even sample of rows.
        auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (int i = 0; i < kRows; i += kRows / kSample) {
            const int n = order[size_t(i)];
            found += area->GetParcelaCislo(n, 1 + n % 2, -1) != nullptr;
        }
        scan += bench::SecondsSince(start) * (double(kRows) / kSample);
        if (found != kSample)
            std::abort();
        state.ResumeTiming();

        start = std::chrono::steady_clock::now();
        int lines = 0;
        const ParcelSyncResult r =
            ParcelTableSync::Run(table, model, &owners, settings, [&lines](const QString &) { ++lines; });
        ours += bench::SecondsSince(start);
        if (r.missingParcels != 0 || lines != 5)
            std::abort();
        ++rounds;
    }
    Tgis_Parcela *last = area->GetParcelaCislo(kRows, 1 + kRows % 2, -1);
    if (!last || last->LV() != kRows % 700)
        std::abort();
    const double mean = ours / rounds, ratio = ours / scan;
    state.counters["sync_s"] = mean;
    state.counters["scan_s"] = scan / rounds;
    state.counters["ratio"] = ratio;
    std::printf(
        "parcel sync of %d rows into %d parcels: %.3f s a run (target 5 s); the first-match look-ups alone "
        "%.1f s; ratio %.3f\n",
        kRows, kRows, mean, scan / rounds, ratio);
}
BENCHMARK(BM_ParcelTableSync)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
