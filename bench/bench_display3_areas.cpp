// Areas of the forest map.
//
// - BM_HatchedA0Page: 10,000 stands hatched with three area symbols of
//   Srafy.txt (vertical lines on the stand's colour, dashed horizontal and
//   diagonal lines on a background, diagonal lines in the stand's colour)
//   on an A0 page at 300 dpi (9933 × 14043 pixels), drawn by the stand
//   renderer through the universal renderer and the strip tile device
//   within the default budget of 20,000,000 bytes. Reported: the strips,
//   the pixels copied to the page and how many times Srafy.txt was opened
//   (once: the definitions are shared by the renderer's libraries of every
//   reset). Beside it (argument 0) the same stands filled plain.
// - BM_LabelPoints: the label points of 10,000 areas, one in five a thin
//   diagonal sliver that needs the larger rasters, placed by the placer of
//   every area below an element. Reported: areas placed, the share inside
//   their area and the file opens (none: placing reads no symbol file).

#include "platform/core/elements/MessagePump.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/areas/AreaInterprets.h"
#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/areas/LabelPoints.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/output/e_TileDevices.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace pluvo {

// The stand class of the forest map as the renderer sees it: a geometry
// element with the published colour and symbol codes.
class Tgis_Porost : public TGeometryElement {
    PLUVO_CLASS(Tgis_Porost, TGeometryElement)
public:
    int Barva = 0;
    int Znacka = 0;
};
PLUVO_DEFINE_CLASS(Tgis_Porost, TGeometryElement, "bench_display3_areas")
void Tgis_Porost::declareProperties(PropertyTable<Tgis_Porost> &t)
{
    t.field("Barva", &Self::Barva);
    t.field("Znacka", &Self::Znacka);
}

} // namespace pluvo

using namespace pluvo;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

const char kSrafy[] = "[PLOSNAZNACKA]\nKOD = 1001\nNAZEV = Paseka\nPODKLAD = -2\n"
                      "[VRSTVASRAF]\nUHEL = 90\n[SRAFA]\nSIRKA = 0.5\nVZDALENOST = 2\nBARVA = 13\n[END]\n[END]\n[END]\n"
                      "[PLOSNAZNACKA]\nKOD = 1002\nNAZEV = Kultura\nPODKLAD = 14\n"
                      "[VRSTVASRAF]\nUHEL = 0\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 1.5\nBARVA = 2\nDELKAVZORU = 1\n"
                      "D1 = 0.5\nD2 = 0.5\n[END]\n[END]\n"
                      "[VRSTVASRAF]\nUHEL = 45\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 2.5\nBARVA = 8\n[END]\n[END]\n[END]\n"
                      "[PLOSNAZNACKA]\nKOD = 1003\nNAZEV = Holina\nPODKLAD = -1\n"
                      "[VRSTVASRAF]\nUHEL = 135\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 1.2\nBARVA = -1\n[END]\n[END]\n[END]\n";

QTemporaryDir &serviceFolder()
{
    static QTemporaryDir dir;
    return dir;
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartOffscreenApplication<QGuiApplication>("bench_display3_areas");
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    RegisterDisplayOutputClasses();
    RegisterDisplayDrawingClasses();
    RegisterDisplaySymbologyClasses();
    RegisterDisplayAreasClasses();
    QFile file(serviceFolder().filePath(QStringLiteral("Srafy.txt")));
    if (file.open(QIODevice::WriteOnly))
        file.write(kSrafy);
    SetServiceDirectory(serviceFolder().path());
    auto *w = new TWorld;
    SetWorld(w);
    SetMessagePump([] { World()->ProcessMessages(); });
}

// The target of the strips: an A0 page that keeps only a count of the
// pixels copied to it.
class PageSink : public TDevice {
public:
    qint64 copied = 0;
    void DrawDevice(int, int, const QImage &picture) override { copied += qint64(picture.width()) * picture.height(); }
};

// An irregular hexagon in the cell.
TAreaElement *hexagon(double x, double y, double w, double h)
{
    auto *a = new TAreaElement;
    for (auto [dx, dy] : {std::pair{0.02, 0.3}, {0.05, 0.75}, {0.45, 0.98}, {0.97, 0.7}, {0.95, 0.25}, {0.55, 0.03}})
        a->AddXY(x + dx * w, y + dy * h);
    a->RecalculateRect();
    return a;
}

void BM_HatchedA0Page(benchmark::State &state)
{
    setUp();
    // A0 at 300 dpi and 1:5000: 841 × 1189 mm of paper, 4205 × 5945 m.
    const int w = 9933, h = 14043;
    const double width = 4205, height = 5945;
    std::unique_ptr<TOwnerEntity> root(new TOwnerEntity);
    const int columns = 100, rows = 100;
    for (int i = 0; i < columns * rows; ++i) {
        auto *stand = new Tgis_Porost;
        const double cw = width / columns, ch = height / rows;
        stand->SetGeometry(hexagon((i % columns) * cw, (i / columns) * ch, cw, ch));
        stand->Barva = 2 + i % 11;
        // Argument 0: the same stands filled plain, for comparison.
        stand->Znacka = state.range(0) ? 1001 + i % 3 : 5;
        root->AddElement(stand);
    }
    auto *sinkDevice = new PageSink;
    PageSink &sink = *sinkDevice;
    sink.Page()->SetRect(0, 0, w, h);
    sink.Page()->SetClipRegion({0, 0, w, h});
    sink.Page()->SetResolution(300 / 0.0254, 300 / 0.0254);
    sink.Page()->SetColor(0xFFFFFF);
    sink.Projection()->ChangeProjection({width / 2, height / 2}, sink.Page(), 5000);
    sink.Projection()->SetVirtualScale(5000);
    TOwnerEntity window;
    window.AddElement(sinkDevice);
    auto *universal = new TUniversalInterpret;
    window.AddElement(universal);
    auto *script = new TInterpretScript;
    script->SetPassesCount(1);
    script->SetPass(0);
    script->CreateAndAddClass(&Tgis_Porost::staticClass(), new Tgis_PorostInterpret);
    universal->SetScript(script);
    universal->SetInput(root.get());
    universal->SetTile(true);
    const int opensBefore = TCteniPlosnychZnacek::OpenCount();
    double total = 0;
    int tiles = 0;
    for (auto _ : state) {
        sink.copied = 0;
        const auto t = Clock::now();
        universal->SetDevice(&sink);
        universal->DoIt();
        World()->ProcessMessages();
        total += seconds(t);
        if (auto *td = dynamic_cast<TTileDevice *>(universal->TileDevice()))
            tiles = td->TilesCount();
    }
    const double n = double(state.iterations());
    state.counters["seconds"] = total / n;
    state.counters["areas"] = columns * rows;
    state.counters["tiles"] = tiles;
    state.counters["pixels_copied"] = double(sink.copied);
    state.counters["srafy_opens"] = TCteniPlosnychZnacek::OpenCount() - opensBefore;
}
BENCHMARK(BM_HatchedA0Page)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(2);

void BM_LabelPoints(benchmark::State &state)
{
    setUp();
    std::unique_ptr<TOwnerEntity> root(new TOwnerEntity);
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 50.0, y = (i / 100) * 50.0;
        TAreaElement *a = nullptr;
        if (i % 5 == 4) {
            // A thin diagonal sliver: the middle row of the small raster
            // misses it.
            a = new TAreaElement;
            a->AddXY(x, y);
            a->AddXY(x + 45, y + 44.95);
            a->AddXY(x + 45, y + 45);
            a->RecalculateRect();
        } else {
            a = hexagon(x, y, 45, 45);
            if (i % 5 == 1)
                a->AddHole(hexagon(x + 10, y + 10, 25, 25));
        }
        root->AddElement(a);
    }
    TMultiAreaPointPlacer placer;
    placer.SetInput(root.get());
    const int opensBefore = TCteniPlosnychZnacek::OpenCount();
    for (auto _ : state)
        placer.DoIt();
    int inside = 0;
    for (TElement *e : root->Children()) {
        auto *a = static_cast<TAreaElement *>(e);
        inside += a->XYIsInside(a->AbsRefX(), a->AbsRefY());
    }
    state.counters["areas"] = placer.ProcessAreaCount();
    state.counters["inside_share"] = double(inside) / count;
    state.counters["srafy_opens"] = TCteniPlosnychZnacek::OpenCount() - opensBefore;
}
BENCHMARK(BM_LabelPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
