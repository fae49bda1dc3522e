// Model files at the size of a real map layer: 20,000 polylines of 50
// vertices each (about a million elements, neighbouring lines sharing their
// end vertex), saved and loaded back. Reports time, file size and the
// process's peak memory (VmHWM).
//
// The geometry classes live elsewhere; the stand-ins below have the same
// shape: a vertex with two coordinates, a polyline entity of vertices with
// a few attributes, a layer entity of polylines.

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/tools/t_Recursor.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

using namespace pluvo;

namespace {

class TBenchVertex : public TOwnerElement {
    PLUVO_CLASS(TBenchVertex, TOwnerElement)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }

private:
    double m_x = 0;
    double m_y = 0;
};

PLUVO_DEFINE_CLASS(TBenchVertex, TOwnerElement, "bench")

void TBenchVertex::declareProperties(PropertyTable<TBenchVertex> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
}

class TBenchPolyline : public TOwnerEntity {
    PLUVO_CLASS(TBenchPolyline, TOwnerEntity)
public:
    int Colour() const { return m_colour; }
    void SetColour(int v) { m_colour = v; }
    double Length() const { return m_length; }
    void SetLength(double v) { m_length = v; }
    QString Uuid() const { return m_uuid; }
    void SetUuid(const QString &v) { m_uuid = v; }

private:
    int m_colour = 0;
    double m_length = 0;
    QString m_uuid;
};

PLUVO_DEFINE_CLASS(TBenchPolyline, TOwnerEntity, "bench")

void TBenchPolyline::declareProperties(PropertyTable<TBenchPolyline> &t)
{
    t.add("Colour", &Self::Colour, &Self::SetColour);
    t.add("Length", &Self::Length, &Self::SetLength);
    t.add("UUID", &Self::Uuid, &Self::SetUuid);
}

constexpr int kLines = 20000;
constexpr int kVertices = 50;

void registerBenchClasses()
{
    RegisterCoreClasses();
    RegisterElementClasses<TBenchVertex, TBenchPolyline>();
}

TOwnerEntity *buildLayer()
{
    auto *layer = new TOwnerEntity;
    layer->SetName(QStringLiteral("LIN"));
    TBenchVertex *shared = nullptr;
    for (int l = 0; l < kLines; ++l) {
        auto *line = new TBenchPolyline;
        line->SetColour(l % 16);
        line->SetLength(1000.0 + l);
        line->SetUuid(QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(l, 8, 16, QLatin1Char('0')));
        for (int v = 0; v < kVertices; ++v) {
            TBenchVertex *vertex = (v == 0 && shared) ? shared : new TBenchVertex;
            if (vertex != shared) {
                vertex->SetX(-700000.0 - l * 10.0 - v * 0.25);
                vertex->SetY(-1100000.0 - v * 1.5);
            }
            line->AddElement(vertex);
            if (v == kVertices - 1)
                shared = vertex;
        }
        layer->AddElement(line);
    }
    return layer;
}

// A line of /proc/self/status in MB ("VmHWM:" the peak, "VmRSS:" now).
double statusMb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix(key);
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0; // kB
    return 0;
}

// The process's peak resident memory in MB.
double peakMemoryMb()
{
    return statusMb("VmHWM:");
}

// Gives freed heap back and starts a new peak mark at the present resident
// size; answers that size in MB.
double startPeakMark()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusMb("VmRSS:");
}

void BM_SaveLayer(benchmark::State &state)
{
    registerBenchClasses();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layer.zuk"));
    TOwnerEntity *layer = buildLayer();
    const int elements = layer->WholeCount() + 1;
    for (auto _ : state)
        SaveModelFile(layer, file);
    state.counters["elements"] = elements;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMemoryMb();
    delete layer;
}

void BM_LoadLayer(benchmark::State &state)
{
    registerBenchClasses();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layer.zuk"));
    {
        TOwnerEntity *layer = buildLayer();
        SaveModelFile(layer, file);
        delete layer;
    }
    int count = 0;
    double loadPeakMb = 0;
    double heldMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = startPeakMark();
        const size_t heapBefore = mallinfo2().uordblks;
        state.ResumeTiming();
        TElement *loaded = LoadModelFile(file);
        state.PauseTiming();
        loadPeakMb = peakMemoryMb() - before;
        heldMb = double(mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0);
        count = loaded ? static_cast<TEntity *>(loaded)->WholeCount() + 1 : 0;
        delete loaded;
        state.ResumeTiming();
    }
    state.counters["elements"] = count;
    state.counters["process_peak_MB"] = peakMemoryMb();
    state.counters["load_peak_MB"] = loadPeakMb;
    state.counters["held_MB"] = heldMb;
    // Goal: at most 100 bytes of the load's own peak per element, a load in
    // 0.25 s.
    state.counters["peak_B_per_element"] = count ? loadPeakMb * 1024.0 * 1024.0 / count : 0;
    state.counters["held_B_per_element"] = count ? heldMb * 1024.0 * 1024.0 / count : 0;
}

} // namespace

BENCHMARK(BM_SaveLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
