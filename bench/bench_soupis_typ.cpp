// The typology inventory (TSoupisTyp) of the bench unit's map, 3,000 stand
// groups, over a layer of 1,500 typology areas (50 × 30 rectangles lying
// across the stand grid), beside TCreateOverlayAreas overlaying the same
// two layers in the same run: both times and their ratio, and the area
// each finds in total.

#include "bench/ForestBenchMap.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "gis/models/reports/t_SoupisTyp.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/overlay/OverlayRegistration.h"
#include "platform/geometry/overlay/t_CreateOverlayAreas.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace pluvo;

namespace {

// Measures an inventory tool against a reference overlay on the same two layers and adds up the
// hectares each one reports. The first call of inputs prepares the classes, the world and both
// layers outside the timed part, and later calls return the same object. In every iteration the
// inventory's three steps are timed together, then the overlay's single run; the totals are read
// after the clock stops and before the tool that holds the result is deleted. Times add up over
// the iterations, while the totals are those of the last one.
constexpr int kTypColumns = 50, kTypRows = 30; // 1,500 typology areas

// Owns both collections through pointers, so returning the layer by value moves the pointers and
// leaves the collections where they are.
struct TypologyLayer {
    std::unique_ptr<TAreaCollection> areas = std::make_unique<TAreaCollection>();
    std::unique_ptr<TPolyLineCollection> lines = std::make_unique<TPolyLineCollection>();
};

// Rectangles over the map grown by 7 m on every side, so that no typology
// border runs along the map's outer border.
TypologyLayer makeTypologyLayer()
{
    TypologyLayer layer;
    const double x0 = -700000.0 - 7, y0 = -1100000.0 - 7;
    // The 14 is the 7 m margin counted on both sides, so the last column ends 7 m beyond the map
    // just as the first begins 7 m before it.
    const double w = (bench::kMapCellsX * 40.0 + 14) / kTypColumns;
    const double h = (bench::kMapCellsY * 40.0 + 14) / kTypRows;
    auto node = [&](int i, int j) { return TDoubleCoord{x0 + i * w, y0 + j * h}; };
    auto line = [&](TDoubleCoord a, TDoubleCoord b) {
        auto *l = new TPolyLineElement;
        l->AddXY(a.X, a.Y);
        l->AddXY(b.X, b.Y);
        l->RecalculateRect();
        layer.lines->AddAndUpdateRect(l);
    };
    // Rings of neighbours both run along their common border, but the border is one line here: 31
    // × 50 along X and 51 × 30 along Y make 3,080 lines.
    for (int j = 0; j <= kTypRows; ++j)
        for (int i = 0; i < kTypColumns; ++i)
            line(node(i, j), node(i + 1, j));
    for (int i = 0; i <= kTypColumns; ++i)
        for (int j = 0; j < kTypRows; ++j)
            line(node(i, j), node(i, j + 1));
    const char *types[] = {"3K", "3S", "4B", "5A", "1A", "2B"};
    for (int j = 0; j < kTypRows; ++j)
        for (int i = 0; i < kTypColumns; ++i) {
            auto *ring = new TAreaElement;
            // The first corner is repeated at the end to close the ring.
            for (const TDoubleCoord &p : {node(i, j), node(i, j + 1), node(i + 1, j + 1), node(i + 1, j), node(i, j)})
                ring->AddXY(p.X, p.Y);
            ring->RecalculateRect();
            auto *object = new TPropertyGeometryElement;
            object->SetGeometry(ring);
            auto *values = new TDynamicProperties;
            // The index moves by one along a row and by three from row to row (7 leaves 1 when
            // divided by 6), so rectangles with a common side differ in type: i = 0 gives 3K for j
            // = 0 and 5A for j = 1.
            const QString lt = QString::fromLatin1(types[(i * 7 + j * 3) % 6]);
            values->SetPropertyStringByName(QStringLiteral("LT"), lt);
            // The types above have two characters, so this equals LT for all of them.
            values->SetPropertyStringByName(QStringLiteral("SLT"), lt.left(2));
            // Runs from 20 to 26, and PCHS below from 200 to 210: i = 3, j = 5 gives 21 and 204.
            values->SetPropertyStringByName(QStringLiteral("CHS"), QString::number(20 + (i + j) % 7));
            values->SetPropertyStringByName(QStringLiteral("PCHS"), QString::number(200 + (i * j) % 11));
            object->SetProperties(values);
            layer.areas->AddAndUpdateRect(object);
        }
    return layer;
}

struct Inputs {
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    TypologyLayer typology = makeTypologyLayer();
};

Inputs &inputs()
{
    // The layers are built by the member initialisers of Inputs, so creating it comes last, after
    // the registrations and the world.
    static Inputs *made = [] {
        bench::registerMapClasses();
        InitJoiningModule();
        InitCleaningModule();
        InitOverlayModule();
        InitGisReportsModule();
        auto *mainTool = new TOldMainTool;
        mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));
        return new Inputs;
    }();
    return *made;
}

double benchSeconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Looks only at the direct children of summary, which must not be null. A child that is no entity,
// or has no float element named ARE, adds nothing, so an empty summary gives 0.
double summedHectares(TEntity *summary)
{
    double total = 0;
    for (TElement *record : summary->Children())
        if (auto *entity = dynamic_cast<TEntity *>(record))
            if (auto *are = dynamic_cast<TFloatElement *>(entity->FindElementName(QStringLiteral("ARE"))))
                total += are->Value();
    return total;
}

void BM_SoupisTypBesideOverlay(benchmark::State &state)
{
    Inputs &in = inputs();
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    double ours = 0, overlay = 0, total = 0, overlayTotal = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        auto *tool = new TSoupisTyp;
        tool->SetNoProgress(true);
        tool->SetAreTYP(in.typology.areas.get());
        tool->SetLinTYP(in.typology.lines.get());
        tool->SetARE_(in.map.areas.get());
        tool->SetLIN_(in.map.lines.get());
        tool->SetCaption(QStringLiteral("Soupis typologie"));
        // The steps are called one by one, and all three, with the setup above, fall into the
        // measured time.
        tool->BuildLineIndex();
        tool->ComputeOverlay();
        tool->WriteWorkbook();
        ours += benchSeconds(t);
        total = summedHectares(tool->LTs());
        delete tool;

        t = std::chrono::steady_clock::now();
        auto *reference = new TCreateOverlayAreas;
        reference->SetNoProgress(true);
        reference->SetA1_Areas(in.map.areas.get());
        reference->SetA1_Lines(in.map.lines.get());
        reference->SetA2_Areas(in.typology.areas.get());
        reference->SetA2_Lines(in.typology.lines.get());
        reference->DoIt();
        overlay += benchSeconds(t);
        // Set back in every iteration because the loop below adds to it; otherwise two iterations
        // would show twice the area, while total is simply assigned.
        overlayTotal = 0;
        if (auto *pieces = dynamic_cast<TEntity *>(reference->Output()))
            for (TElement *piece : pieces->Children())
                if (auto *element = dynamic_cast<TGeometryElement *>(piece))
                    if (auto *area = dynamic_cast<TAreaElement *>(element->Geometry()))
                        overlayTotal += area->GetArea() / 10000.0;
        delete reference;
    }
    QDir::setCurrent(previous);
    const double n = double(state.iterations());
    state.counters["stands"] = bench::kMapGroupAreas;
    state.counters["typology_areas"] = kTypColumns * kTypRows;
    state.counters["inventory_s"] = ours / n;
    state.counters["overlay_s"] = overlay / n;
    // Both sums cover the same number of iterations, so the ratio needs no division by n.
    state.counters["inventory_vs_overlay"] = ours / overlay;
    state.counters["ms_per_stand"] = ours / n * 1000.0 / bench::kMapGroupAreas;
    state.counters["inventory_ha"] = total;
    state.counters["overlay_ha"] = overlayTotal;
    std::printf("typology inventory %.3f s, overlay %.3f s, ratio %.2f (goal <= 3); %.4f ha against %.4f ha\n",
                ours / n, overlay / n, ours / overlay, total, overlayTotal);
}
BENCHMARK(BM_SoupisTypBesideOverlay)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

