// Opening the sample project and finishing its first full drawing (goal:
// within a second): the data file read from the model file, the palette and
// the symbology files read, every layer drawn with its renderer.

#include "app/sample/SampleProject.h"

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

namespace {

QTemporaryDir &sampleFolder()
{
    static QTemporaryDir *dir = [] {
        bench::StartOffscreenApplication<QGuiApplication>("bench_sample");
        vorem::sample::RegisterSampleClasses();
        auto *d = new QTemporaryDir;
        vorem::sample::WriteSampleProject(d->path());
        return d;
    }();
    return *dir;
}

void BM_OpenAndDrawSample(benchmark::State &state)
{
    const QString folder = sampleFolder().path();
    for (auto _ : state) {
        QImage picture = vorem::sample::RenderSampleMap(folder, 1300, 1000);
        benchmark::DoNotOptimize(picture);
        if (picture.isNull())
            state.SkipWithError("the sample did not open");
    }
}
BENCHMARK(BM_OpenAndDrawSample)->Unit(benchmark::kMillisecond);

void BM_WriteSampleProject(benchmark::State &state)
{
    sampleFolder();
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(vorem::sample::WriteSampleProject(dir.path()));
}
BENCHMARK(BM_WriteSampleProject)->Unit(benchmark::kMillisecond);

} // namespace
