// Resampling a scanned sheet onto the map.
//
// - BM_ResampleToGeoTiff: a 10,000 × 10,000 RGB picture turned by 3° and
//   scaled by an affine key fitted to five identical points, resampled
//   (nearest neighbour) into an LZW GeoTIFF of about 10,500 × 10,500
//   pixels (goal 20 s, peak resident memory of the step, the 300 MB
//   picture included, at most 1 GB).
// - BM_GdalWarp: GDAL's warper on the same pixels, georeferenced by the
//   same key, into an LZW GeoTIFF of the same geotransform and size,
//   nearest neighbour, in the same run; the ratio ours / GDAL's is printed
//   (goal at most 1.0).

#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/RasterResampling.h"
#include "platform/layout/rasters/e_Transformation.h"

#include "ResidentMemory.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gdal.h>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdalwarper.h>
#include <ogr_srs_api.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace pluvo;

namespace {

constexpr int kSide = 10000;

// A picture pixel (x right, y down) on the map: turned by 3°, 0.5 m a
// pixel, rows running south, at national coordinates.
void benchPictureToMap(double x, double y, double &X, double &Y)
{
    const double a = 3 * M_PI / 180, c = std::cos(a), s = std::sin(a);
    X = 0.5 * (c * x + s * y) - 745000;
    Y = 0.5 * (s * x - c * y) - 1043000;
}

struct ResampleBench {
    QTemporaryDir dir;
    QImage picture;
    std::unique_ptr<TTransformation_Afinni2D> key;
    ResampledRaster plan;
    double oursSeconds = 0;
    double gdalSeconds = 0;

    ResampleBench()
    {
        InitLayoutRastersModule();
        picture = QImage(kSide, kSide, QImage::Format_RGB888);
        for (int y = 0; y < kSide; ++y) {
            quint8 *line = picture.scanLine(y);
            for (int x = 0; x < kSide; ++x) {
                // Map-like blocks with some texture: LZW finds runs but not
                // only runs.
                line[3 * x] = quint8((x / 64 + y / 64) % 2 ? 230 : 40 + (x & 15));
                line[3 * x + 1] = quint8(120 + ((x ^ y) & 31));
                line[3 * x + 2] = quint8((y / 32) % 7 * 30);
            }
        }
        key = std::make_unique<TTransformation_Afinni2D>();
        auto *table = new TTransformationTable;
        int n = 0;
        for (auto [x, y] : {std::pair{50.0, 60.0}, {9950.0, 40.0}, {9900.0, 9930.0}, {70.0, 9950.0}, {5000.0, 4000.0}}) {
            auto *p = new TIDBod;
            p->SetCislo(++n);
            double X, Y;
            benchPictureToMap(x, y, X, Y);
            p->zX = x, p->zY = y, p->cX = X, p->cY = Y;
            table->AddElement(p);
        }
        key->SetTransformationTable(table);
        PlanResampledRaster(*key, kSide, kSide, plan);
    }
};

ResampleBench &benchState()
{
    static ResampleBench state;
    return state;
}

void BM_ResampleToGeoTiff(benchmark::State &state)
{
    ResampleBench &b = benchState();
    const QString target = b.dir.filePath(QStringLiteral("nas.tif"));
    double peak = 0;
    for (auto _ : state) {
        bench::ResetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        ResampledRaster out;
        QString error;
        if (!ResamplePictureToGeoTiff(b.picture, *b.key, target, out, error))
            state.SkipWithError(error.toUtf8().constData());
        b.oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = bench::PeakResidentBytes();
    }
    state.counters["seconds"] = b.oursSeconds;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["width"] = b.plan.width;
    state.counters["height"] = b.plan.height;
}
BENCHMARK(BM_ResampleToGeoTiff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GdalWarp(benchmark::State &state)
{
    ResampleBench &b = benchState();
    GDALAllRegister();
    // The picture as an in-memory dataset georeferenced by the forward key
    // (pixel corners, as GDAL counts them, with the key's pixel centres).
    long double ox, oy, x1, y1, x2, y2;
    b.key->TransformXY(0, 0, ox, oy);
    b.key->TransformXY(1, 0, x1, y1);
    b.key->TransformXY(0, 1, x2, y2);
    double sourceTransform[6] = {double(ox), double(x1 - ox), double(x2 - ox), double(oy), double(y1 - oy),
                                 double(y2 - oy)};
    // A pixel of the key is its centre: GDAL's pixel corner is half a pixel
    // up and left.
    sourceTransform[0] -= 0.5 * (sourceTransform[1] + sourceTransform[2]);
    sourceTransform[3] -= 0.5 * (sourceTransform[4] + sourceTransform[5]);
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 5514);
    char *wkt = nullptr;
    OSRExportToWkt(srs, &wkt);
    const QString target = b.dir.filePath(QStringLiteral("gdal.tif"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GDALDatasetH source = GDALCreate(mem, "", kSide, kSide, 3, GDT_Byte, nullptr);
        GDALSetGeoTransform(source, sourceTransform);
        GDALSetProjection(source, wkt);
        int bands[3] = {1, 2, 3};
        if (GDALDatasetRasterIO(source, GF_Write, 0, 0, kSide, kSide, b.picture.bits(), kSide, kSide, GDT_Byte, 3,
                                bands, 3, b.picture.bytesPerLine(), 1) != CE_None)
            state.SkipWithError("GDAL could not take the picture");
        char **options = nullptr;
        options = CSLSetNameValue(options, "COMPRESS", "LZW");
        GDALDatasetH out =
            GDALCreate(gtiff, target.toUtf8().constData(), b.plan.width, b.plan.height, 3, GDT_Byte, options);
        CSLDestroy(options);
        const double outTransform[6] = {b.plan.placement.left, b.plan.placement.pixelWidth, 0,
                                        b.plan.placement.top, 0, -b.plan.placement.pixelHeight};
        GDALSetGeoTransform(out, const_cast<double *>(outTransform));
        GDALSetProjection(out, wkt);
        GDALWarpOptions *warp = GDALCreateWarpOptions();
        warp->hSrcDS = source;
        warp->hDstDS = out;
        warp->nBandCount = 3;
        warp->panSrcBands = static_cast<int *>(CPLMalloc(sizeof(int) * 3));
        warp->panDstBands = static_cast<int *>(CPLMalloc(sizeof(int) * 3));
        for (int i = 0; i < 3; ++i)
            warp->panSrcBands[i] = warp->panDstBands[i] = i + 1;
        warp->eResampleAlg = GRA_NearestNeighbour;
        // White where the picture does not reach, as ours.
        warp->papszWarpOptions = CSLSetNameValue(warp->papszWarpOptions, "INIT_DEST", "255");
        warp->dfWarpMemoryLimit = 256.0 * 1024 * 1024;
        warp->pTransformerArg = GDALCreateGenImgProjTransformer(source, wkt, out, wkt, FALSE, 0.0, 0);
        warp->pfnTransformer = GDALGenImgProjTransform;
        GDALWarpOperationH operation = GDALCreateWarpOperation(warp);
        GDALChunkAndWarpImage(operation, 0, 0, b.plan.width, b.plan.height);
        GDALDestroyWarpOperation(operation);
        GDALDestroyGenImgProjTransformer(warp->pTransformerArg);
        GDALDestroyWarpOptions(warp);
        GDALClose(out);
        GDALClose(source);
        b.gdalSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    CPLFree(wkt);
    OSRDestroySpatialReference(srs);
    state.counters["seconds"] = b.gdalSeconds;
    state.counters["ours_over_gdal"] = b.gdalSeconds > 0 ? b.oursSeconds / b.gdalSeconds : 0;
    std::printf("resampling %d x %d into %d x %d LZW: ours %.2f s, GDAL's warper %.2f s, ratio %.2f (goal <= 1.0)\n",
                kSide, kSide, b.plan.width, b.plan.height, b.oursSeconds, b.gdalSeconds,
                b.gdalSeconds > 0 ? b.oursSeconds / b.gdalSeconds : 0.0);
}
BENCHMARK(BM_GdalWarp)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
