// A unit's map of 50,000 stand groups (the irregular hexagons of the large
// map of app/shell/map/tests/LargeMapProject.h, 250 × 200 cells of 50 m,
// each a stand group with its keys and designation) stored into the
// central database's PostGIS tables on a PostgreSQL server of the
// benchmark's own ("Ulož mapu LHC": one transaction, the unit locked, the
// old rows deleted, one bulk load, the version raised), beside the
// reference in the same run: the same areas with the same fields written
// as a shapefile first (not timed) and loaded by ogr2ogr -f PostgreSQL
// (GDALVectorTranslate, in this process, so no program start is counted)
// into a new table of the same server with its GIST index. Goal: ours at
// most 1.5 times the reference.

#include "BenchClock.h"

#include "forest/stores/central/CentralMapRows.h"
#include "forest/stores/central/CentralTables.h"
#include "gis/models/forest/central/CentralMapStore.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/sql/testing/PgTestServer.h"
#include "platform/port/ui/ScriptedHost.h"

#include <benchmark/benchmark.h>

#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace pluvo;

constexpr int kColumns = 250, kRows = 200;
constexpr double kCell = 50.0;
// The hexagon of a cell, as the large map draws it (its first vertex again
// at the end).
constexpr std::pair<double, double> kRing[] = {{0.02, 0.3},  {0.05, 0.75}, {0.45, 0.98}, {0.97, 0.7},
                                               {0.95, 0.25}, {0.55, 0.03}, {0.02, 0.3}};

struct Designation {
    int odd;
    QString dil, por, psk;
};

// 100 compartments of 10 sub-compartments of 10 stands of 5 groups.
Designation designationOf(int i)
{
    return {1 + i / 500, QString(QChar(u'A' + (i / 50) % 10)), QString::number(1 + (i / 5) % 10),
            QString::number(1 + i % 5)};
}

struct MapBench {
    sql::testing::PgTestServer &server = sql::testing::PgTestServer::shared();
    std::unique_ptr<sql::PgConnection> db;
    Tgis_ForestModel model;
    QTemporaryDir dir;
    QString shapefile;
    port::ScriptedHost host;

    MapBench()
    {
        if (!server.running()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.error()));
            std::abort();
        }
        server.createDatabase(QStringLiteral("mapy_bench"));
        db = server.connect(QStringLiteral("mapy_bench"));
        central::createSchema(*db);
        central::createMapSchema(*db);
        for (int i = 0; i < kColumns * kRows; ++i) {
            const double x = -700000.0 + (i % kColumns) * kCell, y = -1100000.0 + (i / kColumns) * kCell;
            auto *ring = new TAreaElement;
            for (auto [dx, dy] : kRing)
                ring->AddXY(x + dx * kCell, y + dy * kCell);
            ring->RecalculateRect();
            const Designation d = designationOf(i);
            model.CreateSkupina(1, 1, d.odd, d.dil, d.por, d.psk)->SetGeometry(ring);
        }
        writeShapefile();
    }

    // The same areas and fields as a shapefile, through OGR.
    void writeShapefile()
    {
        GDALAllRegister();
        shapefile = dir.filePath(QStringLiteral("plochy.shp"));
        GDALDatasetH ds = GDALCreate(GDALGetDriverByName("ESRI Shapefile"), shapefile.toUtf8().constData(), 0,
                                     0, 0, GDT_Unknown, nullptr);
        OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(srs, 5514);
        OGRLayerH layer = GDALDatasetCreateLayer(ds, "plochy", srs, wkbMultiPolygon, nullptr);
        const std::vector<std::pair<const char *, OGRFieldType>> fields{
            {"LHC_KOD", OFTInteger}, {"LHC_KOD_ID", OFTInteger}, {"PORADI", OFTInteger},
            {"UROVEN", OFTString},   {"LS", OFTInteger},         {"ODD", OFTInteger},
            {"DIL", OFTString},      {"POR", OFTString},         {"PSK", OFTString},
            {"OZNACENI", OFTString}};
        for (const auto &[name, type] : fields) {
            OGRFieldDefnH f = OGR_Fld_Create(name, type);
            OGR_L_CreateField(layer, f, TRUE);
            OGR_Fld_Destroy(f);
        }
        for (int i = 0; i < kColumns * kRows; ++i) {
            const double x = -700000.0 + (i % kColumns) * kCell, y = -1100000.0 + (i / kColumns) * kCell;
            const Designation d = designationOf(i);
            OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
            OGR_F_SetFieldInteger(feature, 0, 1);
            OGR_F_SetFieldInteger(feature, 1, 0);
            OGR_F_SetFieldInteger(feature, 2, i + 1);
            OGR_F_SetFieldString(feature, 3, "PSK");
            OGR_F_SetFieldInteger(feature, 4, 1);
            OGR_F_SetFieldInteger(feature, 5, d.odd);
            OGR_F_SetFieldString(feature, 6, d.dil.toUtf8().constData());
            OGR_F_SetFieldString(feature, 7, d.por.toUtf8().constData());
            OGR_F_SetFieldString(feature, 8, d.psk.toUtf8().constData());
            OGR_F_SetFieldString(
                feature, 9, (QString::number(d.odd) + d.dil + d.por + u' ' + d.psk).toUtf8().constData());
            OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
            OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
            for (auto [dx, dy] : kRing)
                OGR_G_AddPoint_2D(ring, x + dx * kCell, y + dy * kCell);
            OGR_G_AddGeometryDirectly(polygon, ring);
            OGR_F_SetGeometryDirectly(feature, polygon);
            const OGRErr written = OGR_L_CreateFeature(layer, feature);
            OGR_F_Destroy(feature);
            if (written != OGRERR_NONE) {
                std::fprintf(stderr, "the shapefile could not be written\n");
                std::abort();
            }
        }
        OSRRelease(srs);
        GDALClose(ds);
    }

    // ogr2ogr -f PostgreSQL into a new table "mapa_ogr" with its GIST index.
    void ogr2ogr()
    {
        const sql::PgAddress a = server.address(QStringLiteral("mapy_bench"));
        const QByteArray target = QStringLiteral("PG:host=%1 port=%2 dbname=%3 user=%4")
                                      .arg(a.host)
                                      .arg(a.port)
                                      .arg(a.database, a.user)
                                      .toUtf8();
        const char *args[] = {"-f",
                              "PostgreSQL",
                              "-overwrite",
                              "-nln",
                              "mapa_ogr",
                              "-nlt",
                              "MULTIPOLYGON",
                              "-a_srs",
                              "EPSG:5514",
                              "-lco",
                              "GEOMETRY_NAME=geom",
                              "-lco",
                              "SPATIAL_INDEX=GIST",
                              nullptr};
        GDALVectorTranslateOptions *options =
            GDALVectorTranslateOptionsNew(const_cast<char **>(args), nullptr);
        GDALDatasetH source =
            GDALOpenEx(shapefile.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
        int usageError = 0;
        GDALDatasetH out = GDALVectorTranslate(target.constData(), nullptr, 1, &source, options, &usageError);
        if (!out || usageError) {
            std::fprintf(stderr, "ogr2ogr failed: %s\n", CPLGetLastErrorMsg());
            std::abort();
        }
        GDALClose(out);
        GDALClose(source);
        GDALVectorTranslateOptionsFree(options);
    }

    int count(const char *table)
    {
        return db->select(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)))
            .rows[0][0]
            .toInt();
    }
};

MapBench &mapBench()
{
    static MapBench bench;
    return bench;
}

void BM_StoreUnitMapBesideOgr2ogr(benchmark::State &state)
{
    MapBench &b = mapBench();
    central::CentralMaps maps;
    std::vector<double> ours, theirs;
    // Where our time goes: the rows made, the old rows deleted, the areas'
    // bulk load (each step's time from the one before).
    std::map<std::string, std::vector<double>> steps;
    auto t = std::chrono::steady_clock::now();
    auto last = t;
    maps.krok = [&](const char *step) {
        const auto now = std::chrono::steady_clock::now();
        steps[step].push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    };
    for (auto _ : state) {
        t = last = std::chrono::steady_clock::now();
        if (!maps.uloz(*b.db, 1, 0, {&b.model, {}}))
            state.SkipWithError("the store was refused");
        const double pass = bench::SecondsSince(t);
        ours.push_back(pass);
        t = std::chrono::steady_clock::now();
        b.ogr2ogr();
        theirs.push_back(bench::SecondsSince(t));
        state.SetIterationTime(pass);
    }
    if (b.count("MAPA_PLOCHY") != kColumns * kRows || b.count("mapa_ogr") != kColumns * kRows)
        state.SkipWithError("a load lost areas");
    // The two tables hold the same areas.
    const sql::ResultSet sums = b.db->select(QStringLiteral(
        "SELECT (SELECT sum(ST_Area(geom)) FROM MAPA_PLOCHY), (SELECT sum(ST_Area(geom)) FROM mapa_ogr)"));
    if (std::abs(sums.rows[0][0].toDouble() - sums.rows[0][1].toDouble()) > 1e-3)
        state.SkipWithError("the two loads differ");
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double o = median(ours), r = median(theirs);
    state.counters["areas"] = kColumns * kRows;
    state.counters["ours_ms"] = o * 1000;
    state.counters["ogr2ogr_ms"] = r * 1000;
    state.counters["ours_per_ogr2ogr"] = o / r;
    for (const char *step : {"zacatek", "smazano", "plochy"})
        state.counters[std::string(step) + "_ms"] = median(steps[step]) * 1000;
    std::printf(
        "store of 50,000 areas: ours %.0f ms / ogr2ogr %.0f ms = %.2f (goal <= 1.5), medians of %zu\n",
        o * 1000, r * 1000, o / r, ours.size());
}
BENCHMARK(BM_StoreUnitMapBesideOgr2ogr)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
