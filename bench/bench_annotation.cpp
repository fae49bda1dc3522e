// The annotation builder over the bench map's 3,000 stand-group areas (a
// first run, then a rerun on the unchanged layer, goal ≤ 0.5 s and ≤ 0.5×
// the first), and TTopolTextToLines on 50,000 texts beside the text
// renderer drawing the same texts on a bitmap device in the same run (goal
// ≤ 1.0×, the ratio of the last pass the counter `ratio` that
// scripts/bench-check reads). Each prints its figures and the ratio.

#include "bench/BenchClock.h"
#include "bench/ForestBenchMap.h"
#include "bench/OffscreenApplication.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/StrokeFontWriter.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/editing/annotation/t_TextAnnotation.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace pluvo;

namespace {

using BenchAnnClock = std::chrono::steady_clock;

void benchAnnWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Fonts and styles of a temporary folder: digits and a few capitals as
// stroked boxes; style 7 draws them 2 m high.
struct BenchAnnSetup {
    QTemporaryDir dir;
    std::unique_ptr<TBitmapDevice> device;
    BenchAnnSetup()
    {
        bench::StartOffscreenApplication<QGuiApplication>("bench_annotation");
        bench::registerMapClasses();
        InitExchangeModule();
        RegisterDisplaySymbologyClasses();
        InitDisplayAnnotationsModule();
        InitAnnotationModule();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        SetServiceDirectory(dir.path());
        StrokeFontGlyph box;
        for (int y = 0; y <= 8; y += 4) {
            box.strokes.push_back({0, y, false});
            box.strokes.push_back({6, y, true});
        }
        box.strokes.push_back({0, 0, false});
        box.strokes.push_back({0, 8, true});
        box.strokes.push_back({8, 0, false});
        std::map<int, StrokeFontGlyph> glyphs;
        for (const char c : QByteArray("0123456789LESVOR"))
            glyphs[c] = box;
        const QByteArray font = MakeStrokeFontFile(0x20, 0x7F, 8, glyphs, false);
        benchAnnWrite(dir.filePath(QStringLiteral("Simp.LVF")), font);
        benchAnnWrite(dir.filePath(QStringLiteral("Simp.CHR")), font);
        benchAnnWrite(dir.filePath(QStringLiteral("Styly.txt")),
                      "[STYL]\nDRUH=7\nREZIM=X\nFONT=8\nVYSKA=2\nSIRKA=1\nBARVA=3\n[END]\n");
        device.reset(new TBitmapDevice);
        device->SetBitmapWidth(1600);
        device->SetBitmapHeight(1200);
    }
};

BenchAnnSetup &benchAnnSetup()
{
    static BenchAnnSetup setup;
    return setup;
}

void BM_AnnotateStandGroupAreas(benchmark::State &state)
{
    BenchAnnSetup &setup = benchAnnSetup();
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    setup.device->Projection()->ChangeProjectionByRect(map.areas->GetRect()->DoubleRect(), setup.device->Page());
    double first = 0, rerun = 0;
    int made = 0;
    for (auto _ : state) {
        TOwnerEntity project;
        auto *layer = new TGeometryAnnotationCollection;
        project.AddElement(layer);
        TCreateTextAnnotation tool;
        tool.SetNoProgress(true);
        tool.ElementClassName = QStringLiteral("TTopolAreaElement");
        tool.PropertyName = QStringLiteral("PSK");
        tool.Style = 7;
        tool.SetDevice(setup.device.get());
        tool.SetInput(map.areas.get());
        tool.SetOutput(layer);
        auto start = BenchAnnClock::now();
        tool.DoIt();
        first = bench::SecondsSince(start);
        made = layer->GetCount();
        start = BenchAnnClock::now();
        tool.DoIt();
        rerun = bench::SecondsSince(start);
        state.SetIterationTime(first + rerun);
        tool.SetOutput(nullptr);
    }
    state.counters["first_s"] = first;
    state.counters["rerun_s"] = rerun;
    std::fprintf(stderr, "%d annotations of %d areas: first run %.3f s (goal <= 0.5 s), rerun %.3f s, ratio %.2fx (goal <= 0.5x)\n",
                made, map.areas->GetCount(), first, rerun, rerun / first);
}
BENCHMARK(BM_AnnotateStandGroupAreas)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TextsToLinesBesideDrawing(benchmark::State &state)
{
    BenchAnnSetup &setup = benchAnnSetup();
    // BENCH_ANN_TEXTS sets a smaller count for a run under callgrind.
    const int kTexts = qEnvironmentVariableIsSet("BENCH_ANN_TEXTS") ? qEnvironmentVariableIntValue("BENCH_ANN_TEXTS")
                                                                    : 50000;
    TTextCollection texts;
    for (int i = 0; i < kTexts; ++i) {
        auto *text = new TTopolTextElement;
        text->SetGeometry(new TTextElement);
        text->SetText(QString::number(i % 300 + 1) + QStringLiteral("LES"));
        text->SetTextMode(1);
        text->SetHeight(2.0);
        text->SetWidthCoef(1.0);
        text->SetBarva(13);
        text->SetStartPoint(new T2DCoordinate((i % 250) * 20.0, (i / 250) * 5.0));
        texts.AddElement(text);
    }
    setup.device->Projection()->ChangeProjectionByRect(TDoubleRect{0, 0, 5000, 1000}, setup.device->Page());
    double convert = 0, draw = 0, convertCpu = 0, drawCpu = 0;
    int lines = 0;
    int pass = 0;
    for (auto _ : state) {
        // The reference: the same texts drawn with the stroke font.
        {
            TInterpretTopTextu renderer;
            renderer.SetNoRect(true);
            renderer.Reset(setup.device.get());
            renderer.SetInput(&texts);
            const auto start = BenchAnnClock::now();
            const double cpu = bench::ThreadCpuSeconds();
            renderer.DoIt();
            draw = bench::SecondsSince(start);
            drawCpu = bench::ThreadCpuSeconds() - cpu;
            renderer.SetDevice(nullptr);
        }
        TTopolTextToLines tool;
        tool.SetNoProgress(true);
        tool.SetInput(&texts);
        tool.SetDevice(setup.device.get());
        const bench::Usage before = bench::UsageNow();
        const auto start = BenchAnnClock::now();
        const double cpu = bench::ThreadCpuSeconds();
        tool.DoIt();
        convert = bench::SecondsSince(start);
        convertCpu = bench::ThreadCpuSeconds() - cpu;
        const bench::Usage used = bench::UsageNow() - before;
        lines = static_cast<TEntity *>(tool.Output())->GetCount();
        state.SetIterationTime(convert);
        // Where the conversion's time went: the kernel's share is mostly
        // the first touch of the memory its lines take (page faults).
        std::fprintf(stderr, "pass %d: conversion %.3f s (processor %.3f s, of it in the kernel %.3f s, %ld page faults), "
                    "drawing %.3f s (processor %.3f s)\n",
                    ++pass, convert, convertCpu, used.system, used.faults, draw,
                    drawCpu);
    }
    state.counters["convert_s"] = convert;
    state.counters["draw_s"] = draw;
    // The row of scripts/bench-check (goal at most 1.0).
    state.counters["ratio"] = convert / draw;
    state.counters["ratio_cpu"] = convertCpu / drawCpu;
    // What each line made costs in its two elements (the line object and
    // its polyline); the slots round them up to 16 bytes.
    state.counters["sizeof_line"] = double(sizeof(TTopolLineElement));
    state.counters["sizeof_polyline"] = double(sizeof(TPolyLineElement));
    std::fprintf(stderr, "%d texts: TTopolTextToLines %.3f s (%d lines), drawn with the stroke font %.3f s, ratio %.2fx "
                "(goal <= 1.0x; in processor time %.2fx)\n",
                kTexts, convert, lines, draw, convert / draw, convertCpu / drawCpu);
}
BENCHMARK(BM_TextsToLinesBesideDrawing)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
