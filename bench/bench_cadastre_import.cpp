// The exchange-file import of a whole municipality: a generated file of
// about 100,000 parcels with their points, boundary lines, labels, deeds,
// shares and persons is read into a parcel model (areas built from the
// lines, parts placed by their labels, owners joined). The reference is
// GDAL's ogr2ogr converting the same file to SQLite in the same run (its
// VFK driver builds the parcel polygons from the same lines); the ratio
// is ours over theirs.

#include "bench/BenchClock.h"
#include "gis/models/cadastre/CadastreRegistration.h"
#include "gis/models/cadastre/t_CreateParcelModelFromISKN.h"
#include "gis/models/cadastre/t_ParcelGroupTools.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/cad/CadRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace pluvo;

namespace {

struct BenchFile {
    QTemporaryDir dir;
    QString path;
    int parcels = 0;
};

// The body of the lambda runs once, on the first call, and later calls return the same object.
// Both benchmarks call this before touching any model class, because the registrations and the
// world are set up here as well as the file.
BenchFile &benchFile()
{
    static BenchFile *made = [] {
        // Registration comes first because the world's class is looked up by its name further
        // down.
        RegisterCoreClasses();
        InitGeometryModule();
        InitAreasModule();
        InitGisParcelsModule();
        InitCadModule();
        InitCadastreModule();
        auto *mainTool = new TOldMainTool;
        mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));
        auto *f = new BenchFile;
        f->path = f->dir.filePath(QStringLiteral("obec.vfk"));
        cadastretest::ExchangeFileOptions options;
        // 317 columns by 316 rows give 100,172 grid cells; the count reported later is taken from
        // what the generator returns, not from this product.
        options.columns = 317;
        options.rows = 316;
        options.areas = 4;
        f->parcels = int(cadastretest::WriteExchangeFile(f->path, options).parcels.size());
        return f;
    }();
    return *made;
}

void BM_ExchangeImportBesideOgr2Ogr(benchmark::State &state)
{
    BenchFile &f = benchFile();
    // Without ogr2ogr on the search path the import is still measured; the reference time then
    // stays 0.
    const bool haveOgr = !QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty();
    double ours = 0, theirs = 0;
    int parts = 0, lines = 0;
    for (auto _ : state) {
        // The import and the reference are clocked separately here, since the benchmark's own time
        // covers both in one figure.
        auto start = std::chrono::steady_clock::now();
        {
            // Each pass fills a fresh model and fresh collections, so nothing from an earlier pass
            // is counted or searched again.
            Tgis_ParcelModel model;
            TAreaCollection arePar;
            TPolyLineCollection linPar, linParSlu;
            Tgis_Majitele owners;
            Tgis_People people;
            TCreateParcelModelFromISKN tool;
            tool.SetNoProgress(true);
            tool.SetParcelModel(&model);
            tool.SetARE_PAR(&arePar);
            tool.SetLIN_PAR(&linPar);
            tool.SetLIN_PARSLU(&linParSlu);
            tool.SetMajitele(&owners);
            tool.SetLide(&people);
            tool.SetFileName(f.path);
            tool.DoIt();
            parts = arePar.GetCount();
            lines = linPar.GetCount();
            ours += bench::SecondsSince(start);
            // The clock value is already taken and the benchmark's timer stands still until the
            // block has closed, so neither figure includes freeing the model or destroying the
            // collections.
            state.PauseTiming();
            model.FreeAll();
        }
        state.ResumeTiming();
        if (haveOgr) {
            const QString db = f.dir.filePath(QStringLiteral("ogr.sqlite"));
            // Both databases of the previous pass go before the clock starts: ogr2ogr would not
            // create its output over an existing file, and the VFK driver could reuse its working
            // database instead of reading the exchange file again.
            QFile::remove(db);
            QFile::remove(f.dir.filePath(QStringLiteral("vfk.db")));
            start = std::chrono::steady_clock::now();
            QProcess ogr;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Naming the driver's working database gives it a known path, which the removal above
            // relies on.
            env.insert(QStringLiteral("OGR_VFK_DB_NAME"), f.dir.filePath(QStringLiteral("vfk.db")));
            ogr.setProcessEnvironment(env);
            ogr.setStandardOutputFile(QProcess::nullDevice());
            ogr.setStandardErrorFile(QProcess::nullDevice());
            ogr.start(QStringLiteral("ogr2ogr"),
                      {QStringLiteral("-f"), QStringLiteral("SQLite"), db, f.path});
            // -1 waits without a limit; the default would give up after 30 seconds.
            ogr.waitForFinished(-1);
            theirs += bench::SecondsSince(start);
        }
    }
    const double n = double(state.iterations());
    state.counters["parcels"] = f.parcels;
    state.counters["parts"] = parts;
    state.counters["lines"] = lines;
    state.counters["ours_s"] = ours / n;
    state.counters["ogr_s"] = theirs / n;
    // Below 1 the import is faster than the reference; 0 means that no reference was measured.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
// Real time is needed because ogr2ogr works in a child process, whose processor time would not be
// counted here.
BENCHMARK(BM_ExchangeImportBesideOgr2Ogr)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 20,000 imported parts regrouped into 500 groups of 40 (blocks of 10 x 4
// parcels), their geometry built from the group borders. Goal: 10 s.
void BM_CreateSKPfromPAR(benchmark::State &state)
{
    // Called for its registrations and world; the returned file is not used.
    benchFile();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skp.vfk"));
    cadastretest::ExchangeFileOptions options;
    options.columns = 200;
    options.rows = 100;
    options.areas = 1;
    const cadastretest::GeneratedExchangeFile made = cadastretest::WriteExchangeFile(path, options);
    Tgis_ParcelModel model;
    TAreaCollection arePar, areSkp;
    TPolyLineCollection linPar, linSkp;
    TCreateParcelModelFromISKN import;
    import.SetNoProgress(true);
    import.SetParcelModel(&model);
    import.SetARE_PAR(&arePar);
    import.SetLIN_PAR(&linPar);
    import.SetFileName(path);
    import.DoIt();
    // The block of each parcel, by its place in the grid.
    QHash<QString, QString> block;
    for (std::size_t k = 0; k < made.parcels.size(); ++k) {
        // The generator's list is taken as running row by row. Parcel 4321 of 200 columns lies in
        // column 121, row 21.
        const int c = int(k) % options.columns, r = int(k) / options.columns;
        // Parcel 4321 gets 12 * 100 + 5 = "1205". With 100 rows, r / 4 stays below 25, so two
        // blocks cannot share a number; 20 by 25 blocks make the 500 groups.
        block.insert(made.parcels[k].id, QString::number((c / 10) * 100 + r / 4));
    }
    // The block number travels in the part's Poznamka, the property the regrouping is told to
    // group by. A part whose id is not in the table gets an empty string.
    for (TElement *e : arePar.Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            part->SetPoznamka(block.value(part->aID()));
    int groups = 0;
    // The import stays outside the loop, so only the regrouping is timed.
    for (auto _ : state) {
        TCreateSKPfromPAR tool;
        tool.SetNoProgress(true);
        tool.SetParcelModel(&model);
        tool.SetARE_PAR(&arePar);
        tool.SetLIN_PAR(&linPar);
        tool.SetARE_SKP(&areSkp);
        tool.SetLIN_SKP(&linSkp);
        tool.SetSimpleKatparMode(true);
        tool.SetByPropertyList(QStringLiteral("Poznamka"));
        tool.DoIt();
        groups = areSkp.GetCount();
    }
    // Counts are read before FreeAll empties the model.
    state.counters["parts"] = arePar.GetCount();
    state.counters["groups"] = groups;
    model.FreeAll();
}
BENCHMARK(BM_CreateSKPfromPAR)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
