// The GeoPackage export of the 50,000 areas of the large map project (an
// irregular hexagon in each 50 m cell of a 250 × 200 grid, as the large
// map project of the map window's tests makes them) carrying the fields of
// a stand group (designation, first storey, species mix, area), ours beside
// ogr2ogr converting the same layer written as a shapefile into a
// GeoPackage, alternating in the same run; the ratio is printed as the
// counter ours_vs_ogr2ogr (goal ≤ 1.2).

#include "platform/core/startup/CoreRegistration.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace pluvo;

namespace {

// Area i lies in column i % 250 of row i / 250, so i = 251 is column 1 of row 1. Both writers loop
// to kColumns * kRows, and the closing row check expects the same product.
constexpr int kColumns = 250;
constexpr int kRows = 200;
constexpr double kCell = 50.0;

// The stand-group fields of area i.
struct GpkgBenchGroup {
    int odd, por, psk, vek, zakm, hs;
    QString dil, oznaceni, dreviny;
    double plocha;
};

// The values depend on i alone, so both writers carry identical fields without sharing a table.
// The first four number the areas in mixed radix (4 psk, 5 por, 20 letters, then odd), so no two
// areas share a designation. For i = 1234: odd 4, dil B, por 4, psk 3, hence "4B4 3".
GpkgBenchGroup gpkgBenchGroup(int i)
{
    static const char *const mixes[] = {"SM 60, BK 30, MD 10", "BK 70, SM 30", "BO 60, SM 30, BR 10",
                                        "SM 70, BK 20, JD 10"};
    GpkgBenchGroup g;
    g.odd = 1 + i / 400;
    g.dil = QString(QChar(u'A' + (i / 20) % 20));
    g.por = 1 + (i / 4) % 5;
    g.psk = 1 + i % 4;
    g.vek = 5 + (i * 7) % 130;
    g.zakm = 5 + i % 6;
    g.hs = 1 + i % 9;
    g.oznaceni = QStringLiteral("%1%2%3 %4").arg(g.odd).arg(g.dil).arg(g.por).arg(g.psk);
    g.dreviny = QString::fromLatin1(mixes[i % 4]);
    // Runs from 0.1 to 1.2808 and repeats after 97 areas; it is not measured from the ring.
    g.plocha = 0.1 + (i % 97) * 0.0123;
    return g;
}

// The ring of area i, closed.
template <typename Visit> void gpkgBenchRing(int i, Visit &&visit)
{
    const double x = (i % kColumns) * kCell, y = (i / kColumns) * kCell;
    // Fractions of the cell, clockwise with y upwards; the seventh point repeats the first to
    // close the ring. They stay between 0.02 and 0.98, so neighbouring hexagons share no vertex.
    // For i = 251 the first point is (50 + 1, 50 + 15) = (51, 65). Only the first entry spells out
    // std::pair, which gives the list its element type.
    for (auto [dx, dy] : {std::pair{0.02, 0.3}, {0.05, 0.75}, {0.45, 0.98}, {0.97, 0.7}, {0.95, 0.25},
                          {0.55, 0.03}, {0.02, 0.3}})
        visit(x + dx * kCell, y + dy * kCell);
}

std::unique_ptr<TGeometryElementCollection> gpkgBenchLayer()
{
    // A static initialiser runs once per process, so the registrations are not repeated when a
    // later repetition builds the layer again, and they precede the first element made here.
    static const bool registered = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitGeoPackageModule();
        return true;
    }();
    (void)registered;
    auto layer = std::make_unique<TGeometryElementCollection>();
    layer->SetName(QStringLiteral("skupiny"));
    for (int i = 0; i < kColumns * kRows; ++i) {
        auto *ring = new TAreaElement;
        gpkgBenchRing(i, [&](double x, double y) { ring->AddXY(x, y); });
        ring->RecalculateRect();
        const GpkgBenchGroup g = gpkgBenchGroup(i);
        // Names and order match the field definitions in gpkgBenchShapefile; change both together,
        // or the two exports no longer carry the same work.
        auto *list = new TDynamicProperties;
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("ODD"), g.odd));
        list->AddElement(TStringElement::CreateAll(QStringLiteral("DIL"), g.dil));
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("POR"), g.por));
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("PSK"), g.psk));
        list->AddElement(TStringElement::CreateAll(QStringLiteral("OZNACENI"), g.oznaceni));
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("VEK"), g.vek));
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("ZAKM"), g.zakm));
        list->AddElement(TIntegerElement::CreateAll(QStringLiteral("HS"), g.hs));
        list->AddElement(TStringElement::CreateAll(QStringLiteral("DREVINY"), g.dreviny));
        list->AddElement(TFloatElement::CreateAll(QStringLiteral("PSK_P0"), g.plocha));
        auto *element = new TPropertyGeometryElement;
        element->SetGeometry(ring);
        element->SetProperties(list);
        layer->AddAndUpdateRect(element);
    }
    return layer;
}

// The same areas and fields as a shapefile, written by OGR.
void gpkgBenchShapefile(const QString &path)
{
    // The driver is found by name only after OGRRegisterAll, which the benchmark calls first.
    OGRSFDriverH driver = OGRGetDriverByName("ESRI Shapefile");
    OGRDataSourceH ds = OGR_Dr_CreateDataSource(driver, path.toLocal8Bit().constData(), nullptr);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 5514);
    // OGR expects a list ended by a null pointer. The encoding agrees with the toUtf8 calls that
    // fill the text fields below.
    const char *options[] = {"ENCODING=UTF-8", nullptr};
    OGRLayerH layer = OGR_DS_CreateLayer(ds, "skupiny", srs, wkbPolygon, const_cast<char **>(options));
    struct Def {
        const char *name;
        OGRFieldType type;
        int width, precision;
    };
    // The order here fixes the indexes 0 to 9 used by the setters below. The widths leave room:
    // the longest species mix has 19 characters of 40, the longest designation ("125T5 4") 7 of
    // 16.
    for (const Def &d : {Def{"ODD", OFTInteger, 9, 0}, Def{"DIL", OFTString, 4, 0}, Def{"POR", OFTInteger, 9, 0},
                         Def{"PSK", OFTInteger, 9, 0}, Def{"OZNACENI", OFTString, 16, 0}, Def{"VEK", OFTInteger, 9, 0},
                         Def{"ZAKM", OFTInteger, 9, 0}, Def{"HS", OFTInteger, 9, 0}, Def{"DREVINY", OFTString, 40, 0},
                         Def{"PSK_P0", OFTReal, 24, 15}}) {
        OGRFieldDefnH field = OGR_Fld_Create(d.name, d.type);
        OGR_Fld_SetWidth(field, d.width);
        OGR_Fld_SetPrecision(field, d.precision);
        OGR_L_CreateField(layer, field, 1);
        // The layer keeps its own copy of the definition, so this one can go at once.
        OGR_Fld_Destroy(field);
    }
    for (int i = 0; i < kColumns * kRows; ++i) {
        OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
        gpkgBenchRing(i, [&](double x, double y) { OGR_G_AddPoint_2D(ring, x, y); });
        OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
        // The "Directly" calls hand over ownership: the polygon takes the ring, then the feature
        // takes the polygon. Destroying the feature therefore frees all three, and neither
        // geometry may be freed separately.
        OGR_G_AddGeometryDirectly(polygon, ring);
        const GpkgBenchGroup g = gpkgBenchGroup(i);
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldInteger(feature, 0, g.odd);
        OGR_F_SetFieldString(feature, 1, g.dil.toUtf8().constData());
        OGR_F_SetFieldInteger(feature, 2, g.por);
        OGR_F_SetFieldInteger(feature, 3, g.psk);
        OGR_F_SetFieldString(feature, 4, g.oznaceni.toUtf8().constData());
        OGR_F_SetFieldInteger(feature, 5, g.vek);
        OGR_F_SetFieldInteger(feature, 6, g.zakm);
        OGR_F_SetFieldInteger(feature, 7, g.hs);
        OGR_F_SetFieldString(feature, 8, g.dreviny.toUtf8().constData());
        OGR_F_SetFieldDouble(feature, 9, g.plocha);
        OGR_F_SetGeometryDirectly(feature, polygon);
        if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE)
            std::abort();
        OGR_F_Destroy(feature);
    }
    // Closing the data source writes out what is still buffered; ogr2ogr, a separate process, must
    // find the files complete.
    OGR_DS_Destroy(ds);
    OSRRelease(srs);
}

// Elapsed time rather than CPU time, because ogr2ogr works in a process of its own.
double gpkgBenchSeconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Sums the features of all layers; a file that cannot be opened gives -1, which never equals the
// expected count.
long gpkgBenchRows(const QString &file)
{
    OGRDataSourceH ds = OGROpen(file.toLocal8Bit().constData(), 0, nullptr);
    if (!ds)
        return -1;
    long rows = 0;
    for (int i = 0; i < OGR_DS_GetLayerCount(ds); ++i)
        rows += long(OGR_L_GetFeatureCount(OGR_DS_GetLayer(ds, i), TRUE));
    OGR_DS_Destroy(ds);
    return rows;
}

void BM_GeoPackageExportRatio(benchmark::State &state)
{
    OGRRegisterAll();
    // The layer and the shapefile are made once, ahead of the loop, so neither counts in any
    // timing.
    std::unique_ptr<TGeometryElementCollection> layer = gpkgBenchLayer();
    QTemporaryDir dir;
    const QString shapefile = dir.filePath(QStringLiteral("skupiny.shp"));
    gpkgBenchShapefile(shapefile);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const QString oursFile = dir.filePath(QStringLiteral("nase.gpkg"));
        const QString theirsFile = dir.filePath(QStringLiteral("ogr.gpkg"));
        // The file left by the previous iteration goes before the clock starts, so ogr2ogr creates
        // its output anew each time.
        QFile::remove(theirsFile);
        auto t = std::chrono::steady_clock::now();
        TExportGPKGFile tool;
        tool.SetLayer(layer.get());
        tool.SetFileName(oursFile);
        tool.DoIt();
        ours += gpkgBenchSeconds(t);
        // A failed export ends the process, so its time never reaches the counters.
        if (!tool.ErrorText().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(tool.ErrorText()));
            std::abort();
        }
        t = std::chrono::steady_clock::now();
        QProcess ogr2ogr;
        ogr2ogr.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), theirsFile, shapefile});
        // The limit is in milliseconds, ten minutes. The wait also answers false when the program
        // could not be started, so a missing ogr2ogr stops the run here.
        if (!ogr2ogr.waitForFinished(600000) || ogr2ogr.exitCode() != 0)
            std::abort();
        // This share includes starting the process and reading the shapefile, whereas ours starts
        // from the layer in memory.
        theirs += gpkgBenchSeconds(t);
    }
    // Both files hold every area.
    if (gpkgBenchRows(dir.filePath(QStringLiteral("nase.gpkg"))) != kColumns * kRows ||
        gpkgBenchRows(dir.filePath(QStringLiteral("ogr.gpkg"))) != kColumns * kRows) {
        // Also reached when either file cannot be opened. The check follows the loop, so it sees
        // the files of the last iteration.
        std::fprintf(stderr, "the two files differ\n");
        std::abort();
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["ogr2ogr_s"] = theirs / n;
    // Both sums cover the same iterations, so their quotient needs no division by n.
    state.counters["ours_vs_ogr2ogr"] = ours / theirs;
}
// Each repetition calls the function anew and rebuilds its input; with two iterations in each of
// three repetitions, either side exports six times. The framework's own time covers both sides
// together, so compare the counters instead.
BENCHMARK(BM_GeoPackageExportRatio)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
