// Drawing speed of raster layers on a 1920 × 1080 bitmap.
//
// - BM_TileRedraw: a tile layer of 256-pixel PNG tiles, 40 of them in
//   view (8 columns of which the last half shows, 5 rows). Cold: the kept
//   tiles dropped before each redraw (goal 150 ms); warm: a redraw with
//   the tiles kept (goal 30 ms); beside them in the same run QImageReader
//   decoding the same 40 files alone, and the ratio cold / decoding (goal
//   at most 1.2).
// - BM_LargeTiff: an 8000 × 8000 RGB TIFF, LZW, a row a strip (as libtiff
//   writes by default), drawn whole onto the bitmap (goal 300 ms); beside
//   it libtiff decoding the same rows alone, and the ratio (goal at most
//   1.5).

#include "platform/core/startup/CoreRegistration.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/e_Device.h"
#include "platform/display/rasters/RastersRegistration.h"
#include "platform/display/rasters/TilePyramid.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/display/rasters/e_TilesLayer.h"
#include "platform/display/rasters/t_RasterInterpret.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/port/raster/TiffWriting.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <tiffio.h>

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pluvo;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTiffSide = 8000;
// One pixel one metre at 96 dots per inch.
constexpr double kMetrePerPixel = 96 / 0.0254;

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartOffscreenApplication<QGuiApplication>("bench_rasters");
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    InitDisplayRastersModule();
}

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The median of the runs: a shared machine's stray slow run does not move
// it as it moves a mean.
double median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? 0 : runs[runs.size() / 2];
}

// One redraw of the element on the device.
void redraw(TInterpret &renderer, TBitmapDevice *dev, TElement *element)
{
    dev->Reset();
    renderer.Reset(dev);
    renderer.SetInput(element);
    renderer.DoIt();
    renderer.Close();
    dev->Close();
}

std::unique_ptr<TBitmapDevice> device(TDoubleCoord centre, double scale)
{
    auto d = std::make_unique<TBitmapDevice>();
    d->Page()->SetColor(0xFFFFFF);
    d->SetBitmapWidth(kWidth);
    d->SetBitmapHeight(kHeight);
    d->Projection()->ChangeProjection(centre, d->Page(), scale);
    return d;
}

// An orthophoto-like texture: fields and noise, so the tiles compress as
// photographs do.
QColor texture(double x, double y)
{
    const int n = int(std::fmod(std::fabs(x * 12.9898 + y * 78.233), 1.0) * 40);
    const int field = (int(x / 90) + int(y / 70)) % 3;
    return QColor(60 + field * 40 + n, 90 + n + field * 10, 40 + (n * 3) % 50);
}

QString tileFolder()
{
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    folder = workFolder().filePath(QStringLiteral("tiles"));
    TilePyramid p;
    p.name = QStringLiteral("Bench");
    p.levels = {{"L0", 256, 10, 6, 256}};
    p.colourAt = [](int, double x, double y) { return texture(x, y); };
    QString error;
    if (!WriteTilePyramid(folder, p, error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return folder;
}

void BM_TileRedraw(benchmark::State &state)
{
    setUp();
    TGis_PluvoTilesLayer layer;
    layer.SetMapDir(tileFolder());
    layer.SetReadDefinition(true);
    // The view's left edge on a tile edge: 7.5 columns and 4.2 rows, 40
    // tiles touched.
    auto dev = device({kWidth / 2.0, kHeight / 2.0}, kMetrePerPixel);
    std::vector<QString> files;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 5; ++r)
            files.push_back(QDir(tileFolder()).filePath(QStringLiteral("L0_%1-%2.png").arg(c).arg(r)));
    std::vector<double> cold, warm, decoding;
    for (auto _ : state) {
        TGis_PluvoTilesLayerInterpret renderer;
        ClearDecodedTiles();
        auto t = std::chrono::steady_clock::now();
        for (const QString &file : files) {
            QImageReader reader(file);
            QImage picture = reader.read();
            benchmark::DoNotOptimize(picture.bits());
        }
        decoding.push_back(seconds(t));

        t = std::chrono::steady_clock::now();
        redraw(renderer, dev.get(), &layer);
        cold.push_back(seconds(t));

        t = std::chrono::steady_clock::now();
        redraw(renderer, dev.get(), &layer);
        warm.push_back(seconds(t));

    }
    state.counters["tiles"] = double(files.size());
    state.counters["cold_ms"] = median(cold) * 1000;
    state.counters["warm_ms"] = median(warm) * 1000;
    state.counters["qimagereader_ms"] = median(decoding) * 1000;
    state.counters["cold_vs_qimagereader"] = median(cold) / median(decoding);
}
BENCHMARK(BM_TileRedraw)->Unit(benchmark::kMillisecond)->Iterations(21);

QString largeTiff()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = workFolder().filePath(QStringLiteral("orto.tif"));
    TIFF *tif = raster::CreateRgbTiff(path, kTiffSide, kTiffSide, 0, 1);
    std::vector<uchar> row(size_t(kTiffSide) * 3);
    for (int y = 0; y < kTiffSide; ++y) {
        for (int x = 0; x < kTiffSide; ++x) {
            const QColor c = texture(x, y);
            row[size_t(x) * 3] = uchar(c.red());
            row[size_t(x) * 3 + 1] = uchar(c.green());
            row[size_t(x) * 3 + 2] = uchar(c.blue());
        }
        TIFFWriteScanline(tif, row.data(), quint32(y), 0);
    }
    TIFFClose(tif);
    // A metre a pixel from (0, 0).
    QFile world(workFolder().filePath(QStringLiteral("orto.tfw")));
    world.open(QIODevice::WriteOnly);
    world.write(QByteArray("1\n0\n0\n-1\n0.5\n") + QByteArray::number(kTiffSide - 0.5) + "\n");
    return path;
}

void BM_LargeTiff(benchmark::State &state)
{
    setUp();
    TRaster raster;
    raster.SetFileName(largeTiff());
    raster.SetActive(true);
    if (!raster.Active()) {
        state.SkipWithError(qPrintable(raster.ErrorText()));
        return;
    }
    // The whole raster in the height of the page.
    auto dev = device({kTiffSide / 2.0, kTiffSide / 2.0}, kMetrePerPixel * kTiffSide / (kHeight - 2));
    TPageProjection *projection = dev->Projection();
    std::vector<double> ours, plain;
    for (auto _ : state) {
        TRasterInterpret renderer;
        auto t = std::chrono::steady_clock::now();
        redraw(renderer, dev.get(), &raster);
        ours.push_back(seconds(t));

        // libtiff alone: the strips of the same rows decoded.
        const int top = projection->GetPageY(kTiffSide), bottom = projection->GetPageY(0);
        t = std::chrono::steady_clock::now();
        TIFF *tif = TIFFOpen(QFile::encodeName(largeTiff()).constData(), "r");
        std::vector<uchar> strip(size_t(TIFFStripSize(tif)));
        long last = -1;
        for (int y = top; y < bottom; ++y) {
            const double rowAt = std::floor(kTiffSide - projection->GetModelY(y) +
                                            0.5 * (projection->GetModelY(y) - projection->GetModelY(y + 1)));
            const long r = std::clamp(long(rowAt), 0L, long(kTiffSide - 1));
            if (r != last) {
                TIFFReadEncodedStrip(tif, quint32(r), strip.data(), -1);
                last = r;
            }
        }
        TIFFClose(tif);
        plain.push_back(seconds(t));
        benchmark::DoNotOptimize(strip.data());
    }
    state.counters["ours_ms"] = median(ours) * 1000;
    state.counters["libtiff_ms"] = median(plain) * 1000;
    state.counters["ours_vs_libtiff"] = median(ours) / median(plain);
}
BENCHMARK(BM_LargeTiff)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
