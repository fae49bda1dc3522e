// Line signatures drawn along many lines.
//
// - BM_SignatureLines: 10,000 TopoL lines of 100 vertices each (1,000,000
//   vertices, segments of 2 to 6 m turning at every vertex) over a
//   2,000 × 1,100 m map, drawn on a 1920 × 1080 bitmap at 1 : 4,000 by
//   the TopoL line renderer with three signatures of linzn.txt (dashes;
//   dashes with ticks and a doubled line at an offset on both sides;
//   glyphs of a stroke font). One pass is a reset of the renderer (which
//   makes its signature library) and every line handed to it, as the
//   drawing loop does. Counters: the keyword files opened by signature
//   readers in a pass (the symbology is read once), and the vertices drawn
//   per second. The last picture is written to bench_lines.png in the
//   temporary folder.
// - BM_PlainLines: the same lines with codes below 1000, drawn as plain
//   polylines by the same renderer: the cost of the lines themselves.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace pluvo;

namespace {

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartOffscreenApplication<QGuiApplication>("bench_lines");
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    RegisterDisplaySymbologyClasses();
    InitExchangeModule();
    RegisterDisplayTopoLClasses();
    RegisterDisplayLinesClasses();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A stroke font of one glyph (code 65: a small triangle), in the font file
// layout: a 128-byte header marked "PK", then the data block.
QByteArray glyphFont()
{
    const std::vector<std::pair<int, int>> strokes{{0, 0}, {2, 3}, {4, 0}, {0, 0}, {4, 0}};
    QByteArray s;
    for (size_t i = 0; i < strokes.size(); ++i) {
        s.append(char((strokes[i].first & 0x7F) | 0x80));
        s.append(char((strokes[i].second & 0x7F) | (i > 0 && i < 4 ? 0x80 : 0)));
    }
    s.append('\0');
    s.append('\0');
    QByteArray block(16 + 3, '\0');
    block[0] = '+';
    block[1] = 1;
    block[4] = 65;
    block[5] = char(block.size());
    block[8] = 8;
    block[18] = 4; // advance
    QByteArray header(128, '\0');
    header[0] = 'P';
    header[1] = 'K';
    header[2] = 8;
    header[3] = 8;
    return header + block + s;
}

const char *kSignatures =
    "[LINIOVAZNACKA]\nKOD=1001\nNAZEV=carkovana\n[RETEZ]\nSILA=0.25\n"
    "[CLANEK]\nVELIKOST=2\nVZDALENOST=1\n[END]\n[END]\n[END]\n"
    "[LINIOVAZNACKA]\nKOD=1002\nNAZEV=hranice\n"
    "[RETEZ]\nSILA=0.35\n[CLANEK]\nVELIKOST=3\nVZDALENOST=0.6\n[END]\n"
    "[CLANEK]\nVELIKOST=1\nUHEL=90\nVZDALENOST=0.6\n[END]\n[END]\n"
    "[RETEZ]\nVZDALENOST=0.8\nSTRANA=L\nBARVA=4\nSILA=0.18\n[END]\n"
    "[RETEZ]\nVZDALENOST=0.8\nSTRANA=P\nBARVA=4\nSILA=0.18\n[END]\n[END]\n"
    "[LINIOVAZNACKA]\nKOD=1003\nNAZEV=trojuhelniky\n[RETEZ]\nSILA=0.2\n"
    "[PETRKLIC]\nSOUBOR=ZNACKY.CHR\nKOD=65\nVELIKOST=2.5\nVZDALENOST=1.5\n[END]\n[END]\n[END]\n";

struct Map {
    std::unique_ptr<TPolyLineCollection> layer{new TPolyLineCollection};
    long vertices = 0;
    Map(int lines, int perLine, bool signatures)
    {
        for (int i = 0; i < lines; ++i) {
            auto *line = new TTopolLineElement;
            auto *g = new TPolyLineElement;
            double x = std::fmod(i * 19.7, 1700.0) + 100, y = std::fmod(i * 7.3, 900.0) + 100;
            double heading = i * 0.37;
            for (int k = 0; k < perLine; ++k) {
                g->AddXY(x, y);
                const double step = 2 + 4 * std::fabs(std::sin(i * 1.3 + k * 0.7));
                heading += 0.6 * std::sin(k * 0.9 + i);
                x += step * std::cos(heading);
                y += step * std::sin(heading);
            }
            vertices += perLine;
            g->RecalculateRect();
            line->SetGeometry(g);
            line->SetBarva(13);
            line->SetZnacka(qint16(signatures ? 1001 + i % 3 : i % 5));
            layer->AddElement(line);
        }
        layer->ResetAndUpdate();
    }
};

void drawPass(TInterpretTopLinii &renderer, TBitmapDevice *device, Map &map)
{
    renderer.Reset(device);
    renderer.SetInput(map.layer.get());
    renderer.DoIt();
    for (TElement *e : map.layer->Children()) {
        renderer.SetInput(e);
        renderer.DoIt();
    }
    renderer.Close();
}

void run(benchmark::State &state, bool signatures)
{
    setUp();
    QTemporaryDir service;
    writeFile(QDir(service.path()).filePath(QStringLiteral("linzn.txt")), kSignatures);
    writeFile(QDir(service.path()).filePath(QStringLiteral("ZNACKY.CHR")), glyphFont());
    SetServiceDirectory(service.path());
    Map map(10000, 100, signatures);
    auto device = std::make_unique<TBitmapDevice>();
    device->Page()->SetColor(0xFFFFFF);
    device->SetBitmapWidth(1920);
    device->SetBitmapHeight(1080);
    device->Projection()->ChangeProjection({1000, 550}, device->Page(), 4000);
    device->Projection()->SetVirtualScale(5000);
    double opens = 0, passes = 0;
    for (auto _ : state) {
        device->Clear();
        const int before = TCteniLiniovychZnacek::OpenCount();
        TInterpretTopLinii renderer;
        drawPass(renderer, device.get(), map);
        device->Close();
        opens += TCteniLiniovychZnacek::OpenCount() - before;
        ++passes;
    }
    state.counters["signature file opens per pass"] = passes > 0 ? opens / passes : 0;
    state.counters["vertices"] = double(map.vertices);
    state.counters["vertices/s"] =
        benchmark::Counter(double(map.vertices) * double(state.iterations()), benchmark::Counter::kIsRate);
    if (signatures)
        device->Bitmap()->save(QDir::temp().filePath(QStringLiteral("bench_lines.png")));
    SetServiceDirectory(QString());
}

void BM_SignatureLines(benchmark::State &state)
{
    run(state, true);
}

void BM_PlainLines(benchmark::State &state)
{
    run(state, false);
}

} // namespace

BENCHMARK(BM_SignatureLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainLines)->Unit(benchmark::kMillisecond)->Iterations(3);
