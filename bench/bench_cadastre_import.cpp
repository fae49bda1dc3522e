// The exchange-file import of a whole municipality: a generated file of
// about 100,000 parcels with their points, boundary lines, labels, deeds,
// shares and persons is read into a parcel model (areas built from the
// lines, parts placed by their labels, owners joined). The reference is
// GDAL's ogr2ogr converting the same file to SQLite in the same run (its
// VFK driver builds the parcel polygons from the same lines); the ratio
// is ours over theirs.

#include "gis/models/cadastre/CadastreRegistration.h"
#include "gis/models/cadastre/t_CreateParcelModelFromISKN.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/cad/CadRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QFile>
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

BenchFile &benchFile()
{
    static BenchFile *made = [] {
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
        options.columns = 317;
        options.rows = 316;
        options.areas = 4;
        f->parcels = int(cadastretest::WriteExchangeFile(f->path, options).parcels.size());
        return f;
    }();
    return *made;
}

double benchSeconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ExchangeImportBesideOgr2Ogr(benchmark::State &state)
{
    BenchFile &f = benchFile();
    const bool haveOgr = !QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty();
    double ours = 0, theirs = 0;
    int parts = 0, lines = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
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
            ours += benchSeconds(start);
            state.PauseTiming();
            model.FreeAll();
        }
        state.ResumeTiming();
        if (haveOgr) {
            const QString db = f.dir.filePath(QStringLiteral("ogr.sqlite"));
            QFile::remove(db);
            QFile::remove(f.dir.filePath(QStringLiteral("vfk.db")));
            start = std::chrono::steady_clock::now();
            QProcess ogr;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("OGR_VFK_DB_NAME"), f.dir.filePath(QStringLiteral("vfk.db")));
            ogr.setProcessEnvironment(env);
            ogr.setStandardOutputFile(QProcess::nullDevice());
            ogr.setStandardErrorFile(QProcess::nullDevice());
            ogr.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("SQLite"), db, f.path});
            ogr.waitForFinished(-1);
            theirs += benchSeconds(start);
        }
    }
    const double n = double(state.iterations());
    state.counters["parcels"] = f.parcels;
    state.counters["parts"] = parts;
    state.counters["lines"] = lines;
    state.counters["ours_s"] = ours / n;
    state.counters["ogr_s"] = theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_ExchangeImportBesideOgr2Ogr)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
