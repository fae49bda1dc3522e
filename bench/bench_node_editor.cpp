// The node editor on a network of 100,000 lines of 20 vertices (2,000,000
// vertices) whose ends meet in rows, one node also meeting a third line:
//  - activation, which finds the nodes and builds the node and line
//    quadtrees, beside GEOS's STRtree grouping the same 200,000 line ends
//    into nodes, alternating in the same run (goal: activation at most 1 s
//    and at most the reference's time, ratio printed);
//  - the worst of 1,000 hovers over the map (goal: at most 2 ms);
//  - the store of a move of the node where three lines meet (goal: at
//    most 16 ms).

#include "bench/BenchClock.h"
#include "bench/OffscreenApplication.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/t_MapView.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/topology/TopologyRegistration.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

using namespace pluvo;

namespace {

constexpr int kLines = 100000;
constexpr int kVertices = 20;
constexpr int kPerRow = 400;
// The node where a third line meets the row's two.
constexpr double kTripleX = 20400, kTripleY = 5400;

// Rows of 400 lines, each a zigzag of 20 vertices over 100 m ending where
// the next begins; rows 40 m apart; one line from a node down to the
// middle between rows.
struct BenchNodeMap {
    TRectEntity *layer = nullptr;
    TImageCanvasDevice *device = nullptr;
    TOwnerEntity *keeper = nullptr;
    std::vector<std::pair<double, double>> ends;
};

BenchNodeMap &benchNodeMap()
{
    static BenchNodeMap map = [] {
        bench::StartOffscreenApplication<QGuiApplication>("bench_node_editor");
        RegisterCoreClasses();
        InitGeometryModule();
        InitTopologyModule();
        InitFormsModule();
        InitEditorsModule();
        TOldMainTool *main = TOldMainTool::NewWithWorld();
        main->SetProtocolOff(true);
        BenchNodeMap m;
        auto *data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        World()->AddElement(data);
        m.layer = new TRectEntity;
        m.layer->SetName(QStringLiteral("Linie"));
        data->AddElement(m.layer);
        auto add = [&m](auto &&fill) {
            auto *line = new TPolyLineElement;
            line->ReserveVertices(kVertices);
            fill(*line);
            line->RecalculateRect();
            m.layer->AddAndUpdateRect(line);
            m.ends.emplace_back(line->GetX(0), line->GetY(0));
            m.ends.emplace_back(line->GetX(line->GetCoordsCount() - 1), line->GetY(line->GetCoordsCount() - 1));
        };
        for (int k = 0; k < kLines; ++k) {
            const double x0 = (k % kPerRow) * 100.0, y0 = (k / kPerRow) * 40.0;
            add([&](TPolyLineElement &line) {
                line.AddXY(x0, y0);
                for (int i = 1; i < kVertices - 1; ++i)
                    line.AddXY(x0 + i * 100.0 / (kVertices - 1), y0 + ((i % 2) ? 10.0 : -10.0));
                line.AddXY(x0 + 100.0, y0);
            });
        }
        add([](TPolyLineElement &line) {
            line.AddXY(kTripleX, kTripleY);
            line.AddXY(kTripleX + 5, kTripleY - 20);
        });
        m.device = new TImageCanvasDevice;
        m.keeper = new TOwnerEntity;
        m.keeper->AddElement(m.device);
        m.device->ResizeBitmap(1000, 800);
        // 1 m a pixel around the triple node.
        m.device->Projection()->ChangeProjectionByRect(TDoubleRect{kTripleX - 500, kTripleY - 400, kTripleX + 500,
                                                                   kTripleY + 400},
                                                       m.device->Page());
        return m;
    }();
    return map;
}

TNodeEditor *benchNodeEditor(BenchNodeMap &map)
{
    auto *editor = new TNodeEditor;
    editor->SetPixelTolerance(4);
    editor->SetLevelName(QStringLiteral("DATA.Linie"));
    editor->SetDevice(map.device);
    return editor;
}

void benchNodeMouse(TNodeEditor *editor, int code, QPoint at, int button = mbLeft)
{
    TPluvoMessage *event = TPluvoMouseEvent::Create(code, nullptr, editor, button, 0, at.x(), at.y(), true);
    bool handled = false;
    editor->HandleMessage(event, handled);
    delete event;
}

// The reference: the line ends as GEOS points in an STRtree, each end
// grouped with the ends its query finds at the same place (a union of
// groups by the smallest index). Answers the number of nodes.
int geosGroupEnds(GEOSContextHandle_t h, const std::vector<std::pair<double, double>> &ends)
{
    const size_t n = ends.size();
    std::vector<GEOSGeometry *> points(n);
    std::vector<size_t> ids(n);
    std::iota(ids.begin(), ids.end(), size_t(0));
    GEOSSTRtree *tree = GEOSSTRtree_create_r(h, 10);
    for (size_t i = 0; i < n; ++i) {
        points[i] = GEOSGeom_createPointFromXY_r(h, ends[i].first, ends[i].second);
        GEOSSTRtree_insert_r(h, tree, points[i], &ids[i]);
    }
    std::vector<size_t> node(n);
    std::iota(node.begin(), node.end(), size_t(0));
    struct Query {
        std::vector<size_t> *node;
        size_t self;
    };
    for (size_t i = 0; i < n; ++i) {
        Query q{&node, i};
        GEOSSTRtree_query_r(
            h, tree, points[i],
            [](void *item, void *data) {
                auto *query = static_cast<Query *>(data);
                const size_t other = *static_cast<size_t *>(item);
                auto &nodes = *query->node;
                const size_t low = std::min(nodes[query->self], nodes[other]);
                nodes[query->self] = nodes[other] = low;
            },
            &q);
    }
    int count = 0;
    for (size_t i = 0; i < n; ++i)
        count += node[i] == i;
    GEOSSTRtree_destroy_r(h, tree);
    for (GEOSGeometry *g : points)
        GEOSGeom_destroy_r(h, g);
    return count;
}

void BM_NodeEditorActivationBesideGeos(benchmark::State &state)
{
    BenchNodeMap &map = benchNodeMap();
    GEOSContextHandle_t h = GEOS_init_r();
    double editorTotal = 0, geosTotal = 0, editorWorst = 0;
    int geosNodes = 0, editorNodes = 0;
    for (auto _ : state) {
        std::unique_ptr<TNodeEditor> editor(benchNodeEditor(map));
        auto start = std::chrono::steady_clock::now();
        editor->On_Activate();
        const double e = bench::SecondsSince(start);
        editorTotal += e;
        editorWorst = std::max(editorWorst, e);
        editorNodes = editor->NodeCount();
        editor->On_DeActivate();
        start = std::chrono::steady_clock::now();
        geosNodes = geosGroupEnds(h, map.ends);
        geosTotal += bench::SecondsSince(start);
        state.SetIterationTime(e);
    }
    GEOS_finish_r(h);
    const double runs = double(state.iterations());
    state.counters["editor_s"] = editorTotal / runs;
    state.counters["geos_s"] = geosTotal / runs;
    state.counters["ratio"] = editorTotal / geosTotal;
    std::printf("node editor activation on %d lines: %.3f s (worst %.3f s, goal 1 s); GEOS STRtree grouping %zu ends "
                "into %d nodes: %.3f s; ratio %.2fx (goal <= 1.0x); the editor found %d nodes\n",
                kLines + 1, editorTotal / runs, editorWorst, map.ends.size(), geosNodes, geosTotal / runs,
                editorTotal / geosTotal, editorNodes);
}
BENCHMARK(BM_NodeEditorActivationBesideGeos)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_NodeEditorHoverAndStore(benchmark::State &state)
{
    BenchNodeMap &map = benchNodeMap();
    std::unique_ptr<TNodeEditor> editor(benchNodeEditor(map));
    editor->On_Activate();
    TPageProjection *p = map.device->Projection();
    const QPoint node = p->GetPagePoint(kTripleX, kTripleY);
    double worstHover = 0, worstStore = 0;
    double dx = 3;
    for (auto _ : state) {
        const auto all = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            const QPoint at = node + QPoint((i * 37) % 900 - 450, (i * 53) % 700 - 350);
            const auto start = std::chrono::steady_clock::now();
            benchNodeMouse(editor.get(), tm_MouseMove, at);
            worstHover = std::max(worstHover, bench::SecondsSince(start));
        }
        // The node where three lines meet: picked up, carried, put down.
        const QPoint from = p->GetPagePoint(kTripleX, kTripleY);
        benchNodeMouse(editor.get(), tm_MouseMove, from);
        benchNodeMouse(editor.get(), tm_MouseDown, from);
        benchNodeMouse(editor.get(), tm_MouseUp, from);
        const QPoint to = p->GetPagePoint(kTripleX + dx, kTripleY + 2);
        benchNodeMouse(editor.get(), tm_MouseMove, to);
        benchNodeMouse(editor.get(), tm_MouseDown, to);
        const auto start = std::chrono::steady_clock::now();
        benchNodeMouse(editor.get(), tm_MouseUp, to);
        worstStore = std::max(worstStore, bench::SecondsSince(start));
        state.SetIterationTime(bench::SecondsSince(all));
        dx = -dx;
    }
    state.counters["worst_hover_ms"] = worstHover * 1000;
    state.counters["worst_store_ms"] = worstStore * 1000;
    std::printf("1000 hovers: worst %.3f ms (goal 2 ms, ratio %.2fx); store of a moved node of three lines: worst "
                "%.3f ms (goal 16 ms, ratio %.2fx)\n",
                worstHover * 1000, worstHover * 1000 / 2.0, worstStore * 1000, worstStore * 1000 / 16.0);
    editor->On_DeActivate();
}
BENCHMARK(BM_NodeEditorHoverAndStore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
