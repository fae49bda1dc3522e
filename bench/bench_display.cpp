// Drawing speed of the display on a 1920 × 1080 bitmap.
//
// - BM_LabelledAreas: 50,000 areas (six-vertex cells of a grid covering the
//   picture), each filled by the area renderer (with the cross at its
//   reference point) and labelled with its name by the label renderer,
//   walked by a general renderer (goal: 1 s); beside it in the same run the
//   same picture drawn by a plain QPainter loop (polygon, cross and text per
//   cell), and the ratio of the two.
// - BM_HugePolygonClipped: one polygon of 1,000,000 vertices, half of it
//   outside the view, converted, clipped and filled (goal: 0.3 s).

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/e_Device.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/renderers/t_GeneralInterprets.h"
#include "platform/display/renderers/t_NodeAreaInterprets.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QGuiApplication>
#include <QPainter>

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace pluvo;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kColumns = 250;
constexpr int kRows = 200;

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartOffscreenApplication<QGuiApplication>("bench_display");
    RegisterCoreClasses();
    InitGeometryModule();
    InitTopologyModule();
    InitDisplayModule();
    InitScriptModule();
    InitDisplayRenderersModule();
}

// 50,000 hexagonal cells over a model of 2500 × 2000 m, each named by its
// number and with its reference point at its centre.
TOwnerEntity *cells()
{
    auto *layer = new TOwnerEntity;
    const double w = 10, h = 10;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto *area = new TAreaElement;
            const double x = c * w, y = r * h;
            for (auto [dx, dy] : {std::pair{0.0, 0.3}, {0.0, 0.7}, {0.5, 1.0}, {1.0, 0.7}, {1.0, 0.3}, {0.5, 0.0}})
                area->AddXY(x + dx * w, y + dy * h);
            area->RecalculateRect();
            area->SetAbsRefX(x + w / 2);
            area->SetAbsRefY(y + h / 2);
            area->SetName(QString::number(r * kColumns + c));
            layer->AddElement(area);
        }
    return layer;
}

std::unique_ptr<TBitmapDevice> device(double scale, TDoubleCoord centre)
{
    auto d = std::make_unique<TBitmapDevice>();
    d->Page()->SetColor(0xFFFFFF);
    d->SetBitmapWidth(kWidth);
    d->SetBitmapHeight(kHeight);
    d->Projection()->ChangeProjection(centre, d->Page(), scale);
    d->Projection()->SetVirtualScale(scale);
    return d;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_LabelledAreas(benchmark::State &state)
{
    setUp();
    std::unique_ptr<TOwnerEntity> layer(cells());
    // 2500 m over 1920 px: about 1.3 m a pixel, a cell about 7.7 px wide.
    auto dev = device(2500.0 / kWidth * 3779.5275590551, {1250, 1000});
    TOwnerEntity holder;
    holder.AddElement(dev.get());
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        TGeneralInterpret walker;
        walker.SetInsideClassName(QStringLiteral("TOwnerEntity"));
        walker.SetProcessClassName(QStringLiteral("TAreaElement"));
        auto *fill = new TAreaElementInterpret;
        auto *label = new TGeneralTextInterpret;
        label->SetProcessClassName(QStringLiteral("TAreaElement"));
        label->SetPropText(QStringLiteral("Name"));
        label->SetPropX(QStringLiteral("AbsRefX"));
        label->SetPropY(QStringLiteral("AbsRefY"));
        label->SetValHeight(0.0012); // 1.2 mm: about 4 px
        walker.SetNextInterpret(fill);
        walker.SetNextInterpret(label);
        walker.Reset(dev.get());
        dev->Reset();
        walker.SetInput(layer.get());
        walker.DoIt();
        walker.Close();
        dev->Close();
        ours += seconds(t);

        // The same cells straight onto a picture with QPainter.
        t = std::chrono::steady_clock::now();
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            QFont font;
            font.setPixelSize(4);
            p.setFont(font);
            TPageProjection *proj = dev->Projection();
            std::vector<QPoint> points;
            for (TElement *e : layer->Children()) {
                auto *area = static_cast<TAreaElement *>(e);
                points.clear();
                area->WalkVertices([&](double x, double y) {
                    points.push_back(proj->GetPagePoint(x, y));
                    return true;
                });
                p.setPen(Qt::black);
                p.setBrush(QColor(0, 255, 255));
                p.drawPolygon(points.data(), int(points.size()), Qt::OddEvenFill);
                // The red cross at the reference point, as the area renderer
                // draws it, and the label.
                const double x = area->AbsRefX(), y = area->AbsRefY();
                p.setPen(Qt::red);
                p.drawLine(proj->GetPagePoint(x - 5, y), proj->GetPagePoint(x + 5, y));
                p.drawLine(proj->GetPagePoint(x, y - 5), proj->GetPagePoint(x, y + 5));
                p.setPen(Qt::black);
                p.drawText(proj->GetPagePoint(x, y), area->GetName());
            }
        }
        plain += seconds(t);
        benchmark::DoNotOptimize(image.bits());
    }
    holder.RemoveElement(dev.get());
    const double n = double(state.iterations());
    state.counters["areas"] = double(layer->GetCount());
    state.counters["ours_s"] = ours / n;
    state.counters["qpainter_s"] = plain / n;
    state.counters["ours_vs_qpainter"] = ours / plain;
}
BENCHMARK(BM_LabelledAreas)->Unit(benchmark::kSecond)->Iterations(3);

void BM_HugePolygonClipped(benchmark::State &state)
{
    setUp();
    // A star-shaped ring of 1,000,000 vertices around the view's right edge:
    // half of it lies beyond the page.
    std::unique_ptr<TAreaElement> ring(new TAreaElement);
    const int n = 1000000;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = 400 + 60 * std::sin(a * 2000);
        ring->AddXY(1920 + r * std::cos(a), 540 + r * std::sin(a));
    }
    ring->RecalculateRect();
    auto dev = device(1, {960, 540});
    dev->Page()->SetResolution(1, 1); // one model metre a pixel
    dev->Projection()->ChangeProjection({960, 540}, dev->Page(), 1);
    dev->GetBrush()->setColor(Qt::green);
    for (auto _ : state) {
        dev->PolyPolygon(ring.get());
        dev->Close();
    }
    state.counters["vertices"] = n;
    state.counters["green_at_right_edge"] = dev->Bitmap()->pixel(kWidth - 2, 540) == qRgb(0, 255, 0);
}
BENCHMARK(BM_HugePolygonClipped)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
