// The area-forming editor of the map window on the bench map
// (bench/ForestBenchMap.h: 3,000 stand-group areas bordered by shared
// lines, the whole map in view): the editor is chosen (it forms the areas
// of the lines in view) and a click into one stand group hands the dialog
// that group's area. Timed from the choice to the dialog, beside GEOS
// polygonize of the same lines the editor collected, alternating in the
// same run. Goal: at most 1.0 × GEOS. Making the map and GEOS's line
// strings is not timed.

#include "ForestBenchGeos.h"
#include "ForestBenchMap.h"
#include "bench/OffscreenApplication.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/editing/editors/t_AreaEditors.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_MapView.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace pluvo {

// The dialog the click reaches: it notes when it ran and what it was
// handed, and cancels.
class BenchAreaDialog : public TPluvoDialog {
    PLUVO_CLASS(BenchAreaDialog, TPluvoDialog)
public:
    void DoIt() override
    {
        reached = std::chrono::steady_clock::now();
        area = ElementAs<TPolyLineAreaElement>(Input());
        SetResult(2);
    }
    std::chrono::steady_clock::time_point reached;
    TPolyLineAreaElement *area = nullptr;
};
PLUVO_DEFINE_CLASS_NOPROPS(BenchAreaDialog, TPluvoDialog, "bench_area_forming")

} // namespace pluvo

using namespace pluvo;

namespace {

void areaFormingGeosQuiet(const char *, void *) {}

struct AreaFormingMap {
    bench::ForestBenchMap map;
    TImageCanvasDevice *device = nullptr;
    std::unique_ptr<TOwnerEntity> keeper;
    TRectEntity noAreas;
};

AreaFormingMap &areaFormingMap()
{
    // Made once and kept to the end of the process.
    static AreaFormingMap *const m = [] {
        bench::StartOffscreenApplication<QGuiApplication>("bench_area_forming");
        bench::registerMapClasses();
        InitFormsModule();
        InitEditorsModule();
        auto *made = new AreaFormingMap;
        made->map = bench::makeForestBenchMap();
        made->device = new TImageCanvasDevice;
        // Kept by an owner as by a window: the editor only shares it.
        made->keeper = std::make_unique<TOwnerEntity>();
        made->keeper->AddElement(made->device);
        made->device->ResizeBitmap(1000, 800);
        TPolyLineCollection *lines = made->map.lines.get();
        lines->ResetAndUpdate();
        made->device->Projection()->ChangeProjectionByRect(
            TDoubleRect{lines->MinX() - 10, lines->MinY() - 10, lines->MaxX() + 10, lines->MaxY() + 10},
            made->device->Page());
        return made;
    }();
    return *m;
}

// The lines inside the view, as the editor collects them, polygonized by
// GEOS: seconds.
double areaFormingGeos(GEOSContextHandle_t h, AreaFormingMap &m)
{
    const TDoubleRect view = m.device->Projection()->GetModelView();
    std::vector<TElement *> inView;
    for (TElement *e : m.map.lines->Children())
        if (static_cast<TRectEntity *>(e)->IsOverRegion(view.MinX, view.MinY, view.MaxX, view.MaxY))
            inView.push_back(e);
    return bench::geosPolygonizeMapLines(h, inView);
}

// The editor chosen and a click into the middle of the map's middle stand
// group: seconds to the dialog, and of those the seconds from the click
// (the areas formed by then).
double areaFormingOurs(AreaFormingMap &m, double &clickSeconds)
{
    auto editor = std::make_unique<TPolyLineAreaEditorNoFrame>();
    editor->SetDevice(m.device);
    editor->SetLines(m.map.lines.get());
    editor->SetOldAreas(&m.noAreas);
    auto *dialog = new BenchAreaDialog;
    editor->SetDialog(dialog);
    const bench::ForestBenchMap &map = m.map;
    auto *target = static_cast<TGeometryElement *>(map.areas->Get(map.areas->GetCount() / 2 + 2));
    const QPoint at = m.device->Projection()->GetPagePoint(target->AbsRefX(), target->AbsRefY());
    const auto start = std::chrono::steady_clock::now();
    editor->On_Activate();
    const auto clickStart = std::chrono::steady_clock::now();
    TPluvoMessage *event = TPluvoMouseEvent::Create(tm_MouseUp, nullptr, editor.get(), mbLeft, 0, at.x(), at.y(), true);
    bool handled = false;
    editor->HandleMessage(event, handled);
    delete event;
    const double seconds = std::chrono::duration<double>(dialog->reached - start).count();
    clickSeconds = std::chrono::duration<double>(dialog->reached - clickStart).count();
    if (!dialog->area || !dialog->area->XYIsInside(target->AbsRefX(), target->AbsRefY()) ||
        dialog->area->GetCount() != 4) {
        std::fprintf(stderr, "the dialog got no area of four lines around the click\n");
        std::abort();
    }
    return seconds;
}

void BM_AreaFormingClickToDialog(benchmark::State &state)
{
    AreaFormingMap &m = areaFormingMap();
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, areaFormingGeosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, areaFormingGeosQuiet, nullptr);
    double ours = 0, reference = 0, clicks = 0;
    int rounds = 0;
    for (auto _ : state) {
        const double g = areaFormingGeos(h, m);
        double click = 0;
        const double o = areaFormingOurs(m, click);
        clicks += click;
        reference += g;
        ours += o;
        ++rounds;
        state.SetIterationTime(o);
    }
    GEOS_finish_r(h);
    const double ratio = ours / reference;
    state.counters["ours_s"] = ours / rounds;
    state.counters["geos_polygonize_s"] = reference / rounds;
    state.counters["ratio"] = ratio;
    state.counters["click_s"] = clicks / rounds;
    std::printf("area forming, choice to dialog over %d areas: %.3f s (the click alone %.4f s), GEOS polygonize "
                "%.3f s, %.2f x (goal 1.0 x)\n",
                bench::kMapGroupAreas, ours / rounds, clicks / rounds, reference / rounds, ratio);
}
BENCHMARK(BM_AreaFormingClickToDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
