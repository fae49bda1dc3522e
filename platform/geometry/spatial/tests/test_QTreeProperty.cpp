// The quadtree against brute force: on layers of 100,000 rectangles and
// points, uniform and clustered, with edges lying on cell borders and on
// the root's own edges, every question asked of the tree answers exactly
// what a scan of the whole layer answers.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/geometry/spatial/t_QTreeTools.h"

#include <algorithm>
#include <functional>
#include <random>
#include <set>

using namespace pluvo;
using namespace pluvo::test;

namespace {

constexpr int kItems = 100000;

struct Item {
    TDoubleRect box;
    bool point;
};

using Generator = std::function<Item(std::mt19937_64 &)>;

// Rectangles (some of no size) and points spread evenly.
Item uniform(std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> where(-5000, 5000);
    std::uniform_real_distribution<double> size(0, 40);
    std::uniform_int_distribution<int> kind(0, 9);
    const double x = where(rng), y = where(rng);
    const int k = kind(rng);
    if (k < 3)
        return {{x, y, x, y}, true};
    if (k == 3)
        return {{x, y, x, y}, false};
    return {{x, y, x + size(rng), y + size(rng)}, false};
}

// Dense clusters, as the stands of a few forest districts, with a thin
// spread between them.
Item clustered(std::mt19937_64 &rng)
{
    static const std::vector<TDoubleCoord> centres = [] {
        std::mt19937_64 r(99);
        std::uniform_real_distribution<double> where(-1.2e6, -1.1e6);
        std::vector<TDoubleCoord> c;
        for (int i = 0; i < 12; ++i)
            c.push_back({where(r), where(r) / 2});
        return c;
    }();
    std::uniform_int_distribution<size_t> which(0, centres.size() - 1);
    std::normal_distribution<double> spread(0, 300);
    std::uniform_real_distribution<double> size(0, 25);
    std::uniform_int_distribution<int> kind(0, 3);
    const TDoubleCoord &c = centres[which(rng)];
    const double x = c.X + spread(rng), y = c.Y + spread(rng);
    if (kind(rng) == 0)
        return {{x, y, x, y}, true};
    return {{x, y, x + size(rng), y + size(rng)}, false};
}

// Every edge on a whole multiple of a power of two: the borders of cells.
Item onCellBorders(std::mt19937_64 &rng)
{
    std::uniform_int_distribution<int> power(0, 9);
    std::uniform_int_distribution<int> where(-64, 64);
    std::uniform_int_distribution<int> size(0, 3);
    std::uniform_int_distribution<int> kind(0, 2);
    const double unit = double(1 << power(rng));
    const double x = where(rng) * unit, y = where(rng) * unit;
    if (kind(rng) == 0)
        return {{x, y, x, y}, true};
    return {{x, y, x + size(rng) * unit, y + size(rng) * unit}, false};
}

TRectEntity *elementOf(const Item &item)
{
    if (item.point)
        return makePoint(item.box.MinX, item.box.MinY);
    return makeBox(item.box.MinX, item.box.MinY, item.box.MaxX, item.box.MaxY);
}

bool touches(const TDoubleRect &a, const TDoubleRect &b)
{
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

class QTreeProperty : public SpatialTest {
protected:
    // The layer and its tree, with items added on the root's edges and
    // corners once the root has its square.
    void build(const Generator &generate, std::uint64_t seed, bool byTool)
    {
        std::mt19937_64 rng(seed);
        layer = makeLayer();
        for (int i = 0; i < kItems; ++i) {
            TRectEntity *e = elementOf(generate(rng));
            layer->AddElement(e);
        }
        tree = std::make_unique<TRectEntityQTree>();
        if (byTool) {
            TAddEntityToQTree tool;
            tool.SetNoProgress(true);
            tool.SetInput(layer.get());
            tool.SetOutput(tree.get());
            tool.DoIt();
        } else {
            for (TElement *e : layer->Children())
                tree->Extend(e);
        }
        const double x0 = tree->QXMin(), y0 = tree->QYMin(), w = double(tree->Width64());
        std::uniform_real_distribution<double> along(0, w);
        for (int i = 0; i < 200; ++i) {
            const double t = std::floor(along(rng));
            const Item edges[] = {
                {{x0, y0 + t, x0, y0 + t}, true},          {{x0 + w, y0 + t, x0 + w, y0 + t}, true},
                {{x0 + t, y0, x0 + t, y0}, true},          {{x0 + t, y0 + w, x0 + t, y0 + w}, true},
                {{x0, y0 + t, x0 + 1, y0 + t + 1}, false}, {{x0 + t, y0 + w - 1, x0 + t + 1, y0 + w}, false},
            };
            for (const Item &item : edges) {
                TRectEntity *e = elementOf(item);
                layer->AddElement(e);
                tree->Extend(e);
            }
        }
        for (const TDoubleRect &corner :
             {TDoubleRect{x0, y0, x0, y0}, TDoubleRect{x0 + w, y0 + w, x0 + w, y0 + w},
              TDoubleRect{x0, y0 + w, x0, y0 + w}, TDoubleRect{x0 + w, y0, x0 + w, y0}}) {
            TRectEntity *e = elementOf({corner, true});
            layer->AddElement(e);
            tree->Extend(e);
        }
        ASSERT_EQ(tree->QXMin(), x0) << "nothing on the edges grows the root";
        ASSERT_EQ(double(tree->Width64()), w);
        for (TElement *e : layer->Children()) {
            auto *r = static_cast<TRectEntity *>(e);
            boxes.push_back({r->MinX(), r->MinY(), r->MaxX(), r->MaxY()});
        }
        for (TQTree *cell : cellsOf(tree.get()))
            if (!cell->HasQuarters())
                leaves.push_back(cell);
    }

    // Queries: windows of every size, the squares and edges of leaves, the
    // root's edges and corners, points with and without a tolerance.
    std::vector<std::pair<TDoubleRect, double>> queries(std::uint64_t seed) const
    {
        std::mt19937_64 rng(seed);
        const double x0 = tree->QXMin(), y0 = tree->QYMin(), w = double(tree->Width64());
        std::uniform_real_distribution<double> in(0, 1);
        std::uniform_int_distribution<size_t> leaf(0, leaves.size() - 1);
        std::uniform_int_distribution<int> kind(0, 5);
        std::vector<std::pair<TDoubleRect, double>> out;
        for (int i = 0; i < 240; ++i) {
            const double tol = in(rng) < 0.5 ? 0.0 : in(rng)*20;
            const double x = x0 + in(rng)*w, y = y0 + in(rng)*w;
            switch (kind(rng)) {
            case 0: // a point
                out.push_back({{x, y, x, y}, tol});
                break;
            case 1: { // a window up to a tenth of the square
                const double s = in(rng)*w / 10;
                out.push_back({{x, y, x + s, y + in(rng)*s}, tol});
                break;
            }
            case 2: { // a leaf's square itself
                const TQTree *c = leaves[leaf(rng)];
                out.push_back({{c->QXMin(), c->QYMin(), c->MaxX(), c->MaxY()}, tol});
                break;
            }
            case 3: { // a corner of a leaf
                const TQTree *c = leaves[leaf(rng)];
                out.push_back({{c->MaxX(), c->MaxY(), c->MaxX(), c->MaxY()}, 0});
                out.push_back({{c->QXMin(), c->QYMin(), c->QXMin(), c->QYMin()}, 0});
                break;
            }
            case 4: // on the root's edges
                out.push_back({{x0, y, x0, y}, 0});
                out.push_back({{x, y0 + w, x, y0 + w}, 0});
                out.push_back({{x0 - 5, y0 - 5, x0, y0}, 0});
                break;
            default: // reaching outside the root
                out.push_back({{x0 + w - 1, y, x0 + w + 100, y + 1}, tol});
                break;
            }
        }
        return out;
    }

    // Every question asked of the tree answers as the scan does.
    void expectBruteForceAnswers(std::uint64_t seed)
    {
        TFindRectEntityInQTreeByXY finder;
        finder.SetInput(tree.get());
        for (const auto &[r, tol] : queries(seed)) {
            const TDoubleRect widened{r.MinX - tol, r.MinY - tol, r.MaxX + tol, r.MaxY + tol};
            std::set<TElement *> expected;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (touches(boxes[i], widened))
                    expected.insert(layer->Children()[i]);
            const std::vector<TElement *> walked = walkAll(tree.get(), r, tol);
            const std::set<TElement *> found(walked.begin(), walked.end());
            ASSERT_EQ(found.size(), expected.size())
                << "(" << r.MinX << ", " << r.MinY << ")-(" << r.MaxX << ", " << r.MaxY << ") +" << tol;
            ASSERT_EQ(found, expected);
            ASSERT_EQ(tree->HasElementOverRectangle(widened), !expected.empty());

            if (r.MinX != r.MaxX || r.MinY != r.MaxY)
                continue;
            // A point: what is hit there, and the one leaf it lies in.
            std::set<TElement *> hit;
            for (TElement *e : expected)
                if (static_cast<TRectEntity *>(e)->IsHitByXY(r.MinX, r.MinY, tol))
                    hit.insert(e);
            finder.SetX(r.MinX);
            finder.SetY(r.MinY);
            finder.SetTolerance(tol);
            finder.DoIt();
            ASSERT_EQ(finder.Output() != nullptr, !hit.empty());
            if (finder.Output()) {
                ASSERT_TRUE(hit.count(finder.Output()));
            }
            const bool inRoot = tree->XYIsIn(r.MinX, r.MinY);
            int holders = 0;
            for (const TQTree *leaf : leaves)
                holders += leaf->XYIsIn(r.MinX, r.MinY) ? 1 : 0;
            ASSERT_EQ(holders, inRoot ? 1 : 0) << r.MinX << ", " << r.MinY;
        }
    }

    void TearDown() override
    {
        tree.reset();
        layer.reset();
        SpatialTest::TearDown();
    }

    Layer layer;
    std::unique_ptr<TRectEntityQTree> tree;
    std::vector<TDoubleRect> boxes; // of the layer's elements, in order
    std::vector<TQTree *> leaves;
};

} // namespace

TEST_F(QTreeProperty, UniformLayerAnswersAsTheScan)
{
    build(uniform, 1, false);
    expectBruteForceAnswers(11);
}

TEST_F(QTreeProperty, ClusteredLayerFilledByTheToolAnswersAsTheScan)
{
    build(clustered, 2, true);
    expectBruteForceAnswers(12);
}

TEST_F(QTreeProperty, LayerOnCellBordersAnswersAsTheScan)
{
    build(onCellBorders, 3, false);
    expectBruteForceAnswers(13);
}

TEST_F(QTreeProperty, SmallLeavesAndOddOrderAnswerAsTheScan)
{
    // Capacity 3 makes the tree deep; the layer is inserted in reverse, so
    // the root grows many times on the way.
    std::mt19937_64 rng(4);
    layer = makeLayer();
    for (int i = 0; i < 20000; ++i)
        layer->AddElement(elementOf(i % 2 ? uniform(rng) : onCellBorders(rng)));
    tree = std::make_unique<TRectEntityQTree>();
    tree->SetMaxLeafCount(3);
    const auto &children = layer->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        tree->Extend(*it);
    for (TElement *e : children) {
        auto *r = static_cast<TRectEntity *>(e);
        boxes.push_back({r->MinX(), r->MinY(), r->MaxX(), r->MaxY()});
    }
    for (TQTree *cell : cellsOf(tree.get()))
        if (!cell->HasQuarters())
            leaves.push_back(cell);
    expectBruteForceAnswers(14);
}
