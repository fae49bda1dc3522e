// Drawing loops of the display.
//
// - BM_UniversalRedraw: 100,000 lines and 50,000 areas in pass 0 and 20,000
//   texts in pass 1, drawn by the universal renderer on a 1920 × 1080
//   bitmap with a repaint every 200 ms and the messages given their turn
//   (goal: 2 s); beside it in the same run a plain QPainter loop drawing
//   the same lines, areas and texts, and the ratio. Also reported: the
//   repaints posted, and the time from a break set during the first
//   repaint to the start of the next pass (goal: 100 ms).
// - BM_TiledTransparentPage: a 14,000 × 10,000 page of areas with a layer
//   half transparent over them, drawn through the transparent tile device
//   within the default budget of 20,000,000 bytes and copied tile by tile
//   to the target; beside it QPainter drawing the same tiles straight.

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <QGuiApplication>
#include <QPainter>

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace pluvo;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartOffscreenApplication<QGuiApplication>("bench_display2");
    RegisterCoreClasses();
    InitGeometryModule();
    InitDisplayModule();
    RegisterDisplayOutputClasses();
    RegisterDisplayDrawingClasses();
}

// The world that delivers the posted messages.
TWorld *world()
{
    static TWorld *w = [] {
        auto *made = new TWorld;
        SetWorld(made);
        SetMessagePump([] { World()->ProcessMessages(); });
        return made;
    }();
    return w;
}

// Renderers of the benchmark: each draws its element with one device call.
class LineRenderer : public TInterpret {
public:
    void DoIt() override { Device()->Polyline(static_cast<TEntity *>(Input())); }
};
// Areas outside the view (a tile's, on a tile device) are skipped, as the
// map's renderers skip them.
class AreaRenderer : public TRectInterpret {
public:
    void DoIt() override
    {
        auto *area = static_cast<TPolyElement *>(Input());
        if (Overlaps(area->GetRect()->DoubleRect()))
            Device()->PolyPolygon(area);
    }
};
class TextRenderer : public TInterpret {
public:
    void DoIt() override
    {
        auto *t = static_cast<TTextElement *>(Input());
        Device()->TextOut(t->Text(), t->MinX(), t->MaxY());
    }
};

// The map: a model 2500 × 1400 m; lines of three vertices, hexagonal
// areas and short texts spread over it.
struct Map {
    std::unique_ptr<TOwnerEntity> root{new TOwnerEntity};
    TOwnerEntity *lines = new TOwnerEntity;
    TOwnerEntity *areas = new TOwnerEntity;
    TOwnerEntity *texts = new TOwnerEntity;
    Map(int nLines, int nAreas, int nTexts, double width, double height)
    {
        root->AddElement(areas);
        root->AddElement(lines);
        root->AddElement(texts);
        const int columns = int(std::sqrt(nAreas * width / height));
        const double cell = width / columns;
        for (int i = 0; i < nAreas; ++i) {
            const double x = (i % columns) * cell, y = (i / columns) * cell;
            auto *a = new TAreaElement;
            for (auto [dx, dy] : {std::pair{0.0, 0.3}, {0.0, 0.7}, {0.5, 1.0}, {1.0, 0.7}, {1.0, 0.3}, {0.5, 0.0}})
                a->AddXY(x + dx * cell, y + dy * cell);
            a->RecalculateRect();
            areas->AddElement(a);
        }
        for (int i = 0; i < nLines; ++i) {
            const double x = std::fmod(i * 7.31, width), y = std::fmod(i * 3.17, height);
            auto *l = new TPolyLineElement;
            l->AddXY(x, y);
            l->AddXY(x + 4, y + 3);
            l->AddXY(x + 9, y + 1);
            l->RecalculateRect();
            lines->AddElement(l);
        }
        for (int i = 0; i < nTexts; ++i) {
            auto *t = new TTextElement;
            const double x = std::fmod(i * 13.7, width), y = std::fmod(i * 5.3, height);
            t->SetByDoubleRect({x, y, x + 10, y + 3});
            t->SetText(QString::number(i));
            texts->AddElement(t);
        }
    }
};

// Notes when pass 1 begins: it is bound to the map's containers, the first
// of which is the root, and lets the walk go inside them.
Clock::time_point *g_passOne = nullptr;
class PassStart : public TInterpret {
public:
    void DoIt() override
    {
        if (g_passOne && *g_passOne == Clock::time_point())
            *g_passOne = Clock::now();
    }
    bool CanUniGoInside(TElement *) override { return true; }
};

TInterpretScript *twoPassScript()
{
    auto *s = new TInterpretScript;
    s->SetPassesCount(2);
    s->SetPass(0);
    s->CreateAndAddClass(&TAreaElement::staticClass(), new AreaRenderer);
    s->CreateAndAddClass(&TPolyLineElement::staticClass(), new LineRenderer);
    s->SetPass(1);
    s->CreateAndAddClass(&TTextElement::staticClass(), new TextRenderer);
    s->CreateAndAddClass(&TOwnerEntity::staticClass(), new PassStart);
    s->SetPass(0);
    return s;
}

// The window of the renderer: counts repaints and may break at the first.
class Window : public TOwnerEntity {
public:
    int repaints = 0;
    bool breakAtFirst = false;
    Clock::time_point breakSet;
    TUniversalInterpret *renderer = nullptr;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() == tm_RePaint) {
            if (++repaints == 1 && breakAtFirst) {
                breakSet = Clock::now();
                renderer->SetBreakWork(true);
            }
        }
        TOwnerEntity::HandleMessage(message, handled);
    }
};

void BM_UniversalRedraw(benchmark::State &state)
{
    setUp();
    world();
    Map map(100000, 50000, 20000, 2500, 1400);
    Window window;
    auto *universal = new TUniversalInterpret;
    window.renderer = universal;
    window.AddElement(universal);
    auto *device = new TBitmapDevice;
    device->Page()->SetColor(0xFFFFFF);
    device->SetBitmapWidth(1920);
    device->SetBitmapHeight(1080);
    device->Projection()->ChangeProjection({1250, 700}, device->Page(), 2500.0 / 1920 * 3779.5275590551);
    window.AddElement(device);
    universal->SetDevice(device);
    universal->SetScript(twoPassScript());
    universal->SetInput(map.root.get());
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        device->Reset();
        universal->DoIt();
        device->Close();
        world()->ProcessMessages();
        ours += seconds(t);

        t = Clock::now();
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            TPageProjection *proj = device->Projection();
            std::vector<QPoint> pts;
            auto collect = [&](TPolyElement *e) {
                pts.clear();
                e->WalkVertices([&](double x, double y) {
                    pts.push_back(proj->GetPagePoint(x, y));
                    return true;
                });
            };
            p.setBrush(Qt::white);
            for (TElement *e : map.areas->Children()) {
                collect(static_cast<TPolyElement *>(e));
                p.drawPolygon(pts.data(), int(pts.size()), Qt::OddEvenFill);
            }
            for (TElement *e : map.lines->Children()) {
                collect(static_cast<TPolyElement *>(e));
                p.drawPolyline(pts.data(), int(pts.size()));
            }
            const int ascent = QFontMetrics(p.font()).ascent();
            for (TElement *e : map.texts->Children()) {
                auto *text = static_cast<TTextElement *>(e);
                const QPoint at = proj->GetPagePoint(text->MinX(), text->MaxY());
                p.drawText(at.x(), at.y() + ascent, text->Text());
            }
        }
        plain += seconds(t);
        benchmark::DoNotOptimize(image.bits());
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["qpainter_s"] = plain / n;
    state.counters["ours_vs_qpainter"] = ours / plain;
    state.counters["repaints_per_redraw"] = double(window.repaints) / n;

    // A break at the first repaint: the time until the renderer has let go
    // of the broken pass. Broken in pass 0, that is when pass 1 begins;
    // broken in pass 1 (pass 0 took less than a repaint's interval), when
    // the drawing returns. Without any repaint nothing was broken: 0, and
    // break_set says so.
    Clock::time_point firstText{};
    g_passOne = &firstText;
    window.repaints = 0;
    window.breakAtFirst = true;
    window.breakSet = Clock::time_point();
    universal->DoIt();
    const Clock::time_point ended = Clock::now();
    world()->ProcessMessages();
    g_passOne = nullptr;
    window.breakAtFirst = false;
    const bool broken = window.breakSet != Clock::time_point();
    const bool inPassZero = broken && (firstText == Clock::time_point() || window.breakSet < firstText);
    const Clock::time_point answered = inPassZero && firstText != Clock::time_point() ? firstText : ended;
    state.counters["break_set"] = broken ? 1 : 0;
    state.counters["break_in_pass"] = broken && !inPassZero ? 1 : 0;
    state.counters["break_answered_ms"] =
        broken ? std::chrono::duration<double, std::milli>(answered - window.breakSet).count() : 0.0;
}
BENCHMARK(BM_UniversalRedraw)->Unit(benchmark::kSecond)->Iterations(3);

// The target of the tiles: a page of 14,000 × 10,000 pixels that keeps
// only a count of the pixels copied to it.
class PageSink : public TDevice {
public:
    qint64 copied = 0;
    void DrawDevice(int, int, const QImage &picture) override { copied += qint64(picture.width()) * picture.height(); }
};

void BM_TiledTransparentPage(benchmark::State &state)
{
    setUp();
    world();
    const int w = 14000, h = 10000;
    Map map(0, 40000, 0, 2800, 2000);
    // The transparent layer: a second set of areas, shifted.
    auto *layer = new TInterpretLayer;
    layer->SetTransparency(50);
    Map over(0, 10000, 0, 2800, 2000);
    while (over.areas->GetCount() > 0) {
        TElement *e = over.areas->Get(0);
        over.areas->RemoveElement(e);
        layer->AddElement(e);
    }
    map.root->AddElement(layer);
    auto *sinkDevice = new PageSink;
    PageSink &sink = *sinkDevice;
    sink.Page()->SetRect(0, 0, w, h);
    sink.Page()->SetClipRegion({0, 0, w, h});
    sink.Page()->SetResolution(3779.5, 3779.5);
    sink.Page()->SetColor(0xFFFFFF);
    sink.Projection()->ChangeProjection({1400, 1000}, sink.Page(), 2800.0 / w * 3779.5);
    Window window;
    window.AddElement(sinkDevice);
    auto *universal = new TUniversalInterpret;
    window.AddElement(universal);
    window.renderer = universal;
    auto *script = new TInterpretScript;
    script->SetPassesCount(1);
    script->SetPass(0);
    script->CreateAndAddClass(&TAreaElement::staticClass(), new AreaRenderer);
    universal->SetScript(script);
    universal->SetInput(map.root.get());
    universal->SetTile(true);
    double ours = 0, plain = 0;
    int tiles = 0, tileW = 0, tileH = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        universal->SetDevice(&sink);
        universal->DoIt();
        world()->ProcessMessages();
        ours += seconds(t);
        auto *td = static_cast<TTransparentTileDevice *>(universal->TileDevice());
        tiles = td->TilesCount();
        tileW = td->TileX();
        tileH = td->TileY();

        // QPainter drawing the same tiles straight, the layer with an
        // opacity of one half.
        t = Clock::now();
        TPageProjection *proj = sink.Projection();
        std::vector<QPoint> pts;
        for (int ty = 0; ty < h; ty += tileH)
            for (int tx = 0; tx < w; tx += tileW) {
                QImage image(tileW, tileH, QImage::Format_RGB888);
                image.fill(Qt::white);
                QPainter p(&image);
                p.translate(-tx, -ty);
                const TDoubleRect view = proj->GetModelRect(tx, ty, tx + tileW, ty + tileH);
                auto draw = [&](TEntity *set) {
                    for (TElement *e : set->Children()) {
                        auto *a = dynamic_cast<TPolyElement *>(e);
                        if (!a)
                            continue;
                        const TDoubleRect box = a->GetRect()->DoubleRect();
                        if (box.MaxX < view.MinX || box.MinX > view.MaxX || box.MaxY < view.MinY || box.MinY > view.MaxY)
                            continue;
                        pts.clear();
                        a->WalkVertices([&](double x, double y) {
                            pts.push_back(proj->GetPagePoint(x, y));
                            return true;
                        });
                        p.drawPolygon(pts.data(), int(pts.size()), Qt::OddEvenFill);
                    }
                };
                p.setBrush(QColor(0, 255, 255));
                draw(map.areas);
                p.setOpacity(0.5);
                p.setBrush(QColor(0, 160, 0));
                draw(layer);
                benchmark::DoNotOptimize(image.bits());
            }
        plain += seconds(t);
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["qpainter_s"] = plain / n;
    state.counters["ours_vs_qpainter"] = ours / plain;
    state.counters["tiles"] = tiles;
    state.counters["tile_bytes_x2"] = 2.0 * 3 * tileW * tileH;
    state.counters["pixels_copied"] = double(sink.copied) / n;
}
BENCHMARK(BM_TiledTransparentPage)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
