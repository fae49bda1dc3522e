// The quadtree: placing and growing the root, dividing leaves, elements
// held by several leaves, the point rule at cell edges, the walker, and
// what the leaves do when elements come and go.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/testing/TestClasses.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A quadtree whose cells can be made to fail after a number of them: the
// growth of a root must then leave the tree as it was.
class TFailingQTree : public TRectEntityQTree {
    PLUVO_CLASS(TFailingQTree, TRectEntityQTree)
public:
    static inline int cellsLeft = 1 << 30;
    TFailingQTree()
    {
        if (cellsLeft-- <= 0)
            throw std::runtime_error("no more cells");
    }
};
PLUVO_DEFINE_CLASS_NOPROPS(TFailingQTree, TRectEntityQTree, "test_QTree")

// A quadtree whose cells refuse an element, by raising, after a number of
// offers: a division that fails half-way must leave the leaf as it was.
class TRefusingQTree : public TRectEntityQTree {
    PLUVO_CLASS(TRefusingQTree, TRectEntityQTree)
public:
    static inline int offersLeft = 1 << 30;
    bool OfferToLeaf(TElement *element, const TDoubleRect &box) override
    {
        if (offersLeft-- <= 0)
            throw std::runtime_error("no more offers");
        return TRectEntityQTree::OfferToLeaf(element, box);
    }
};
PLUVO_DEFINE_CLASS_NOPROPS(TRefusingQTree, TRectEntityQTree, "test_QTree")

// A box that notes every owner its hooks are told of: the quadtree must
// let the hooks of such a class run, never change its owners past them.
template <typename Base> class OwnerNoting : public Base {
public:
    std::map<const TElement *, int> toldOwners;
    void AddOwner(TElement *owner) override
    {
        ++toldOwners[owner];
        Base::AddOwner(owner);
    }
    void PutOwner(int index, TElement *owner) override
    {
        ++toldOwners[owner];
        Base::PutOwner(index, owner);
    }
    void RemoveOwner(TElement *owner) override
    {
        if (--toldOwners[owner] == 0)
            toldOwners.erase(owner);
        Base::RemoveOwner(owner);
    }
};
using NotingBox = OwnerNoting<TRectEntity>;

class TOwnerNotingBox : public NotingBox {
    PLUVO_CLASS(TOwnerNotingBox, TRectEntity)
};
PLUVO_DEFINE_CLASS_NOPROPS(TOwnerNotingBox, TRectEntity, "test_QTree")

// The same hooks in a class derived without a class record of its own: it
// answers with the plain rect entity's, and must still not be taken for one.
class TUnrecordedNotingBox : public NotingBox {
};
// The same for a line: it answers with the plain line's record.
class TUnrecordedNotingLine : public OwnerNoting<TPolyLineElement> {
};

using QTree = SpatialTest;

// Places an empty root over the square.
void placeSquare(TQTree &tree, double x, double y, int width)
{
    tree.SetQXMin(x);
    tree.SetQYMin(y);
    tree.SetQWidth(width);
}

// Checks that every cell below `cell` is one of the power-of-two halvings
// of its parent, in the quarter order.
void expectWellFormed(TQTree *cell)
{
    ASSERT_GT(cell->Width64(), 0);
    EXPECT_EQ(cell->Width64() & (cell->Width64() - 1), 0) << "a power of two";
    if (!cell->HasQuarters())
        return;
    const qint64 h = cell->Width64() / 2;
    const double x[4] = {cell->QXMin(), cell->QXMin() + h, cell->QXMin(), cell->QXMin() + h};
    const double y[4] = {cell->QYMin(), cell->QYMin(), cell->QYMin() + h, cell->QYMin() + h};
    for (int k = 0; k < 4; ++k) {
        TQTree *q = cell->Quarter(k);
        EXPECT_EQ(q->QXMin(), x[k]);
        EXPECT_EQ(q->QYMin(), y[k]);
        EXPECT_EQ(q->Width64(), h);
        int index = -1;
        EXPECT_EQ(q->GetPaterAndSelfIndex(index), cell);
        EXPECT_EQ(index, k);
        expectWellFormed(q);
    }
}

} // namespace

TEST_F(QTree, FirstEntityPlacesTheRootAndOneInsideLeavesItWhereItIs)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    EXPECT_EQ(tree.QWidth(), 0) << "empty and unplaced";
    auto *first = makeBox(3.5, 3.5, 3.9, 3.9);
    layer->AddElement(first);
    tree.Extend(first);
    EXPECT_EQ(tree.QXMin(), 2);
    EXPECT_EQ(tree.QYMin(), 2);
    EXPECT_EQ(tree.QWidth(), 2);
    EXPECT_EQ((TDoubleRect{tree.MinX(), tree.MinY(), tree.MaxX(), tree.MaxY()}), (TDoubleRect{2, 2, 4, 4}))
        << "the cell's box is its square";
    auto *second = makeBox(2.1, 2.2, 4, 4);
    layer->AddElement(second);
    tree.Extend(second);
    EXPECT_EQ(tree.QXMin(), 2);
    EXPECT_EQ(tree.QWidth(), 2);
    EXPECT_EQ(tree.ElementsCount(), 2);
    // A box that is not valid is not indexed and does not move the root.
    auto *empty = new TRectEntity;
    layer->AddElement(empty);
    tree.Extend(empty);
    EXPECT_EQ(tree.QXMin(), 2);
    EXPECT_EQ(tree.ElementsCount(), 2);
}

TEST_F(QTree, LeafDividesOnlyWhenItsCapacityIsExceededAndItIsWiderThanOne)
{
    struct Case {
        const char *what;
        int maxLeafCount;
        int elements;
        bool samePoint; // every element at one point: a root of width 1
        int leaves;
    } cases[] = {
        {"default capacity 64 holds 64", 0, 64, false, 1},     {"the 65th divides", 0, 65, false, 4},
        {"MaxLeafCount 10 holds 10", 10, 10, false, 1},        {"the 11th divides", 10, 11, false, 4},
        {"a leaf of width 1 never divides", 10, 200, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Layer layer = makeLayer();
        TRectEntityQTree tree;
        tree.SetMaxLeafCount(c.maxLeafCount);
        // Points spread over one quarter of the square, so that a division
        // leaves that quarter over its capacity without dividing it again.
        placeSquare(tree, 0, 0, 64);
        for (int i = 0; i < c.elements; ++i) {
            auto *p = c.samePoint ? makePoint(5.5, 5.5) : makePoint(1 + (i % 8) * 3, 1 + (i / 8) % 8 * 3);
            layer->AddElement(p);
            if (c.samePoint && i == 0)
                tree.SetQWidth(0);
            tree.Extend(p);
        }
        EXPECT_EQ(tree.LeavesCount(), c.leaves);
        EXPECT_EQ(tree.ElementsCount(), c.elements);
        EXPECT_EQ(tree.IsLeaf(), c.leaves == 1);
        if (c.samePoint) {
            EXPECT_EQ(tree.QWidth(), 1);
        }
        if (c.leaves == 4) {
            EXPECT_EQ(tree.Quarter(0)->GetCount(), c.elements)
                << "every point lies in the lower-left quarter";
            EXPECT_TRUE(tree.Quarter(0)->IsLeaf())
                << "a new quarter over its capacity waits for the next element";
            EXPECT_EQ(tree.Quarter(0)->Level(), 1);
            EXPECT_EQ(tree.Quarter(0)->MaxLeafCount(), c.maxLeafCount);
            auto *next = makePoint(2, 2);
            layer->AddElement(next);
            tree.Extend(next);
            EXPECT_EQ(tree.LeavesCount(), 7) << "the next element reaching it divides it";
        }
    }
}

TEST_F(QTree, ElementOverTheDividingLinesIsHeldByEveryQuarterAndWalkedOncePerLeaf)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(1);
    placeSquare(tree, 0, 0, 8);
    auto *across = makeBox(3, 3, 5, 5);
    auto *corner = makePoint(1, 1);
    layer->AddElement(across);
    layer->AddElement(corner);
    tree.Extend(across);
    tree.Extend(corner);
    ASSERT_EQ(tree.LeavesCount(), 4);
    EXPECT_EQ(tree.ElementsCount(), 5) << "counted once in each leaf that holds it";
    EXPECT_EQ(across->GetOwnersCount(), 5) << "the layer and the four leaves";

    const std::map<TElement *, int> whole = countsOf(walkAll(&tree, {0, 0, 8, 8}, 0));
    EXPECT_EQ(whole.at(across), 4);
    EXPECT_EQ(whole.at(corner), 1);
    // A rectangle within one quarter meets the element there once.
    const std::map<TElement *, int> upperRight = countsOf(walkAll(&tree, {6, 6, 7, 7}, 0));
    EXPECT_EQ(upperRight.count(across), 0u) << "the element's box does not reach (6, 6)";
    EXPECT_EQ(countsOf(walkAll(&tree, {4.5, 4.5, 4.6, 4.6}, 0)).at(across), 1);
    // The tolerance widens the rectangle on every side.
    EXPECT_EQ(countsOf(walkAll(&tree, {6, 6, 7, 7}, 1)).at(across), 1);
}

// Divisions offer a leaf's elements to the quarters with the boxes the
// leaf kept, and a plain rect entity is tested by that box alone: every
// leaf must still hold exactly the elements that lie over its square by
// their own test, with the box each had, whatever kind the element is and
// wherever its box meets the dividing lines.
TEST_F(QTree, EveryLeafHoldsExactlyTheElementsOverItsSquareWithTheirBoxes)
{
    struct Case {
        const char *what;
        std::function<TRectEntity *()> make;
    } cases[] = {
        {"box ending on the middle line", [] { return makeBox(1, 1, 4, 3); }},
        {"box starting on the middle line", [] { return makeBox(4, 5, 7, 7); }},
        {"box of no width on the middle line", [] { return makeBox(4, 1, 4, 2); }},
        {"box of no size on a corner of four cells", [] { return makeBox(2, 2, 2, 2); }},
        {"box on the root's lower edge", [] { return makeBox(5, 0, 6, 0); }},
        {"box over the whole square", [] { return makeBox(0, 0, 8, 8); }},
        {"box between the lines of the smallest cells", [] { return makeBox(6.25, 6.25, 6.75, 6.75); }},
        {"point on a dividing line", [] { return makePoint(6, 3); }},
        {"point on the root's upper corner", [] { return makePoint(8, 8); }},
        {"line whose box covers cells its segments miss", [] { return makeLine({{0.5, 0.5}, {7.5, 7.5}}); }},
        {"line along a dividing line", [] { return makeLine({{4, 0.5}, {4, 7.5}}); }},
    };
    for (int capacity : {1, 2, 3}) {
        SCOPED_TRACE(capacity);
        Layer layer = makeLayer();
        TRectEntityQTree tree;
        tree.SetMaxLeafCount(capacity);
        placeSquare(tree, 0, 0, 8);
        // Each kind twice, so that leaves over a kind divide because of it.
        std::vector<std::pair<const char *, TRectEntity *>> elements;
        for (int round = 0; round < 2; ++round)
            for (const Case &c : cases) {
                TRectEntity *e = c.make();
                layer->AddElement(e);
                tree.Extend(e);
                elements.push_back({c.what, e});
            }
        ASSERT_GT(tree.LeavesCount(), 16);
        for (TQTree *cell : cellsOf(&tree)) {
            if (cell->HasQuarters())
                continue;
            const double x = cell->QXMin(), y = cell->QYMin(), w = cell->Side();
            const LeafContents &held = cell->HeldElements();
            for (const auto &[what, e] : elements) {
                SCOPED_TRACE(what);
                SCOPED_TRACE(QStringLiteral("leaf %1 %2 %3").arg(x).arg(y).arg(w).toStdString());
                size_t at = held.size();
                for (size_t i = 0; i < held.size(); ++i)
                    if (held.element(i) == e)
                        at = i;
                EXPECT_EQ(at < held.size(), e->IsOverRegionEx(x, y, x + w, y + w));
                if (at == held.size())
                    continue;
                const TDoubleRect &box = held.box(at);
                EXPECT_EQ(box.MinX, e->MinX());
                EXPECT_EQ(box.MinY, e->MinY());
                EXPECT_EQ(box.MaxX, e->MaxX());
                EXPECT_EQ(box.MaxY, e->MaxY());
            }
        }
        // A division hands each element's owner entry from the leaf to the
        // first quarter that takes it and adds the others: every element
        // lists its layer and exactly the leaves that hold it, each once,
        // and a freed one leaves all of them.
        for (const auto &[what, e] : elements) {
            SCOPED_TRACE(what);
            std::vector<const TElement *> holders{layer.get()};
            for (TQTree *cell : cellsOf(&tree))
                if (!cell->HasQuarters())
                    for (TElement *child : cell->Children())
                        if (child == e)
                            holders.push_back(cell);
            std::vector<const TElement *> owners;
            for (TElement *owner : *e->KeptOwners())
                owners.push_back(owner);
            std::ranges::sort(holders);
            std::ranges::sort(owners);
            EXPECT_EQ(owners, holders);
        }
        const int held = tree.ElementsCount();
        const int leavesOfFreed = elements.back().second->GetOwnersCount() - 1;
        delete elements.back().second;
        EXPECT_EQ(tree.ElementsCount(), held - leavesOfFreed);
    }
}

// Squares placed by hand, with an origin between whole numbers, an odd
// side or a side whose halves are odd: each division hands its elements to
// exactly the quarters whose squares they touch, as in a square the growth
// places. Boxes lie on the middle lines, on the edges and corners, and
// (with an odd side) in the strip no quarter covers.
TEST_F(QTree, DivisionsOfSquaresPlacedByHandGiveEachQuarterWhatTouchesIt)
{
    struct Square {
        double x, y;
        int width;
    } squares[] = {{0, 0, 8}, {0.5, -0.25, 8}, {0, 0, 6}, {0, 0, 7}, {-3.25, 2.5, 10}};
    for (const Square &sq : squares) {
        SCOPED_TRACE(QStringLiteral("square %1 %2 %3").arg(sq.x).arg(sq.y).arg(sq.width).toStdString());
        Layer layer = makeLayer();
        TRectEntityQTree tree;
        tree.SetMaxLeafCount(1);
        placeSquare(tree, sq.x, sq.y, sq.width);
        const double w = sq.width, h = double(sq.width / 2);
        // The edges first, so that the first divisions hand them on.
        const double at[] = {w, w - 0.25, h + 0.5, h, h / 2, 0};
        std::vector<TRectEntity *> elements;
        for (double u : at)
            for (double v : at) {
                const double x = sq.x + u, y = sq.y + v;
                for (TRectEntity *e :
                     {static_cast<TRectEntity *>(makePoint(x, y)), makeBox(x - 0.5, y, x, y + 0.25)}) {
                    layer->AddElement(e);
                    tree.Add(e);
                    elements.push_back(e);
                }
            }
        ASSERT_GT(tree.LeavesCount(), 4);
        for (TQTree *cell : cellsOf(&tree)) {
            if (cell->HasQuarters())
                continue;
            const double x = cell->QXMin(), y = cell->QYMin(), s = cell->Side();
            const auto &children = cell->Children();
            for (TRectEntity *e : elements) {
                const bool held = std::ranges::find(children, e) != children.end();
                // Whatever the root lay over and the divisions kept.
                if (held)
                    EXPECT_TRUE(e->IsOverRegionEx(x, y, x + s, y + s));
                else if (e->IsOverRegionEx(x, y, x + s, y + s) &&
                         e->IsOverRegionEx(sq.x, sq.y, sq.x + w, sq.y + w))
                    ADD_FAILURE() << "leaf " << x << " " << y << " " << s << " misses " << e->MinX() << " "
                                  << e->MinY();
            }
        }
    }
}

// Deep trees filled one by one, so that most insertions go down the table
// of cells: boxes with whole-number edges on the middle lines of every
// level, just off them, between two whole numbers, of no size, and just
// inside or on the root's edges, in a square with a negative origin and
// one far from zero. Every leaf holds exactly the elements over its
// square.
TEST_F(QTree, DeepInsertionsOnAndBesideTheMiddleLinesOfEveryLevel)
{
    struct Case {
        const char *what;
        double dx0, dy0, dx1, dy1; // relative to the corner (x, y) of the square
    } cases[] = {
        {"whole-number box ending on a middle line", 3, 5, 8, 7},
        {"whole-number box starting on a middle line", 16, 17, 19, 18},
        {"box of no size on a corner of many levels", 32, 64, 32, 64},
        {"box of no size on a whole number inside a leaf", 5, 9, 5, 9},
        {"box between two whole numbers", 9.25, 9.25, 9.75, 9.75},
        {"box just off a middle line", 63.999, 1.5, 64.001, 2.5},
        {"box from just off one middle line to just off the next", 64.5, 96.5, 95.5, 127.5},
        {"box just inside the root", 0.001, 0.001, 1, 1},
        {"box on the root's lower and left edges", 0, 0, 3, 3},
        {"box on the root's upper and right edges", 250, 250, 256, 256},
        {"box over the middle of the root", 127, 127, 129, 129},
    };
    // Both roads: one by one, and the whole list at once (where the levels
    // above a box's first middle line follow from the bits of its edges).
    for (const bool atOnce : {false, true})
        for (const double origin : {-128.0, 1048576.0}) {
            SCOPED_TRACE(origin);
            SCOPED_TRACE(atOnce ? "at once" : "one by one");
            Layer layer = makeLayer();
            TRectEntityQTree tree;
            tree.SetMaxLeafCount(2);
            placeSquare(tree, origin, origin, 256);
            std::vector<std::pair<const char *, TRectEntity *>> elements;
            std::vector<TElement *> list;
            const auto add = [&](const char *what, double x0, double y0, double x1, double y1) {
                TRectEntity *e = makeBox(origin + x0, origin + y0, origin + x1, origin + y1);
                layer->AddElement(e);
                if (!atOnce)
                    tree.Extend(e);
                list.push_back(e);
                elements.push_back({what, e});
            };
            // A field of small boxes first, so that the table is made and the
            // leaves lie many levels deep; the cases then come several times
            // (each repeat lands where its twins already divided the leaves),
            // shifted by multiples of 8 as well.
            for (int i = 0; i < 32; ++i)
                for (int j = 0; j < 32; ++j)
                    add("field", i * 8 + 1.5, j * 8 + 2.5, i * 8 + 2.5, j * 8 + 3.5);
            for (int round = 0; round < 3; ++round)
                for (const Case &c : cases) {
                    add(c.what, c.dx0, c.dy0, c.dx1, c.dy1);
                    const double shift = 8.0 * (round + 1);
                    if (c.dx1 + shift <= 256 && c.dy1 + shift <= 256)
                        add(c.what, c.dx0 + shift, c.dy0 + shift, c.dx1 + shift, c.dy1 + shift);
                }
            if (atOnce)
                tree.ExtendByAll(list);
            ASSERT_GT(tree.LeavesCount(), 1000);
            expectWellFormed(&tree);
            // The number of leaves over each element, in the order of `elements`.
            std::vector<int> leavesOf(elements.size());
            for (TQTree *cell : cellsOf(&tree)) {
                if (cell->HasQuarters())
                    continue;
                const double x = cell->QXMin(), y = cell->QYMin(), w = cell->Side();
                const LeafContents &held = cell->HeldElements();
                std::set<const TElement *> inLeaf;
                for (size_t i = 0; i < held.size(); ++i)
                    inLeaf.insert(held.element(i));
                // A million pairs: gtest's comparison is made only for a
                // pair that differs, where it says which.
                for (size_t i = 0; i < elements.size(); ++i) {
                    const auto &[what, e] = elements[i];
                    const bool over = e->IsOverRegionEx(x, y, x + w, y + w);
                    if ((inLeaf.count(e) == 1) != over) {
                        EXPECT_EQ(inLeaf.count(e) == 1, over)
                            << what << " in the leaf " << x - origin << " " << y - origin << " " << w;
                    }
                    leavesOf[i] += over;
                }
            }
            for (size_t i = 0; i < elements.size(); ++i)
                EXPECT_GT(leavesOf[i], 0) << elements[i].first;
        }
}

// Insertions go down a table of the cells that each division brings up to
// date; every other change of any tree's cells or of their owners makes it
// out of date. Two trees take turns, and between insertions one is
// emptied, its root grows, elements are freed, and a cell gets a second
// holder owned by an element: every leaf still holds exactly the elements
// over its square, and the element never enters a leaf below the cell.
TEST_F(QTree, InsertionsAmongChangesOfAnyTreeFindTheCellsAsTheyAre)
{
    Layer layer = makeLayer();
    TRectEntityQTree trees[2];
    std::vector<TRectEntity *> inTree[2];
    trees[0].SetMaxLeafCount(2);
    trees[1].SetMaxLeafCount(3);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> where(0, 200), size(0, 6);
    auto newBox = [&](double dx) {
        const double x = where(rng) + dx, y = where(rng);
        TRectEntity *e = makeBox(x, y, x + size(rng), y + size(rng));
        layer->AddElement(e);
        return e;
    };
    auto expectLeavesExact = [&](int t) {
        for (TQTree *cell : cellsOf(&trees[t])) {
            if (cell->HasQuarters())
                continue;
            const double x = cell->QXMin(), y = cell->QYMin(), w = cell->Side();
            std::multiset<TElement *> held(cell->Children().begin(), cell->Children().end()), over;
            for (TRectEntity *e : inTree[t])
                if (e->IsOverRegionEx(x, y, x + w, y + w))
                    over.insert(e);
            EXPECT_EQ(held, over) << "tree " << t << ", leaf " << x << " " << y << " " << w;
        }
        expectWellFormed(&trees[t]);
    };
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        const int t = step % 2;
        const int what = std::uniform_int_distribution<int>(0, 99)(rng);
        if (what < 2) {
            trees[t].Empty();
            inTree[t].clear();
        } else if (what < 6 && !inTree[0].empty()) {
            // Freed by its layer, it leaves every leaf of both trees.
            TRectEntity *gone = inTree[0][std::uniform_int_distribution<size_t>(0, inTree[0].size() - 1)(rng)];
            for (auto &list : inTree)
                std::erase(list, gone);
            delete gone;
        } else {
            // Now and then far to the right: the root grows over it.
            TRectEntity *e = newBox(what < 8 ? 300.0 * (step / 100 + 1) : 0.0);
            trees[t].Extend(e);
            inTree[t].push_back(e);
        }
        if (step % 100 == 99) {
            expectLeavesExact(0);
            expectLeavesExact(1);
        }
    }
    // A cell deep in a tree held by a second holder that an element owns.
    TQTree *held = &trees[0];
    while (held->HasQuarters() && held->Quarter(0)->HasQuarters())
        held = held->Quarter(0);
    ASSERT_NE(held, &trees[0]);
    TRectEntity *element = makeBox(held->QXMin(), held->QYMin(), held->QXMin() + 1, held->QYMin() + 1);
    layer->AddElement(element);
    auto *side = new TRectEntity;
    element->AddElement(side);
    side->AddElement(held);
    // The element comes after the second holder, and again after enough
    // other insertions that the table was made anew with the holder.
    for (int round = 0; round < 2; ++round) {
        trees[0].Extend(element);
        for (TQTree *below : cellsOf(held))
            EXPECT_EQ(below->IndexOf(element), -1) << round;
        RemoveFromQTree(element, &trees[0]);
        for (int i = 0; i < 400; ++i) {
            TRectEntity *e = newBox(0.0);
            trees[0].Extend(e);
            inTree[0].push_back(e);
        }
    }
    side->RemoveElement(held);
    // Once let go of, the cell takes the next element like any other.
    TRectEntity *next = makeBox(held->QXMin(), held->QYMin(), held->QXMin() + 1, held->QYMin() + 1);
    layer->AddElement(next);
    trees[0].Extend(next);
    inTree[0].push_back(next);
    RemoveFromQTree(element, &trees[0]);
    expectLeavesExact(0);
}

TEST_F(QTree, PointsOnCellEdgesBelongToTheLowerLeftCellAndTheRootKeepsItsOwnEdges)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(1);
    placeSquare(tree, 0, 0, 8);
    for (auto [x, y] : {std::pair{1.0, 1.0}, std::pair{7.0, 7.0}}) {
        auto *p = makePoint(x, y);
        layer->AddElement(p);
        tree.Extend(p);
    }
    ASSERT_TRUE(tree.HasQuarters());
    struct Case {
        int cell; // -1 the root, else the quarter
        double x, y;
        bool in;
    } cases[] = {
        {-1, 0, 4, true}, // the root's left edge
        {-1, 4, 0, true}, // the root's lower edge
        {-1, 0, 0, true}, // its lower-left corner
        {-1, 8, 4, true}, // right edge
        {-1, 4, 8, true}, // upper edge
        {-1, -0.001, 4, false}, {-1, 8.001, 4, false},
        {0, 4, 4, true},                          // the dividing lines belong to the lower-left quarter
        {0, 0, 2, true},                          // the root's left edge, in its lower-left quarter
        {0, 2, 0, true},                          // the root's lower edge
        {1, 4, 2, false},                         // on the line between quarters 0 and 1
        {1, 4.5, 0, true},                        // the root's lower edge in the lower-right quarter
        {1, 8, 4, true},        {2, 2, 4, false}, // on the line between quarters 0 and 2
        {2, 0, 6, true},                          // the root's left edge in the upper-left quarter
        {3, 4, 4, false},       {3, 4.001, 4.001, true},
        {3, 8, 8, true},
    };
    for (const Case &c : cases) {
        const TQTree *cell = c.cell < 0 ? &tree : tree.Quarter(c.cell);
        EXPECT_EQ(cell->XYIsIn(c.x, c.y), c.in) << "cell " << c.cell << " (" << c.x << ", " << c.y << ")";
    }
    // Every point of the root lies in exactly one quarter.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> grid(0, 16);
    for (int i = 0; i < 500; ++i) {
        const double x = grid(rng) / 2.0, y = grid(rng) / 2.0;
        int holders = 0;
        for (int k = 0; k < 4; ++k)
            holders += tree.Quarter(k)->XYIsIn(x, y) ? 1 : 0;
        EXPECT_EQ(holders, 1) << x << ", " << y;
    }
}

TEST_F(QTree, AddIndexesNothingOutsideTheRootWhileExtendGrowsItFirst)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    placeSquare(tree, 0, 0, 8);
    auto *far = makeBox(20, 20, 21, 21);
    layer->AddElement(far);
    tree.Add(far);
    EXPECT_EQ(tree.ElementsCount(), 0);
    EXPECT_EQ(tree.QWidth(), 8);
    EXPECT_TRUE(walkAll(&tree, {20, 20, 21, 21}, 0).empty());
    tree.Extend(far);
    EXPECT_EQ(tree.ElementsCount(), 1);
    EXPECT_GE(tree.QXMin() + tree.QWidth(), 21);
    EXPECT_EQ(walkAll(&tree, {20.5, 20.5, 20.5, 20.5}, 0), std::vector<TElement *>{far});
}

TEST_F(QTree, GrowingAnInnerRootKeepsItsCellsAndEveryElementFindable)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(4);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> where(0, 100);
    std::vector<TRectEntity *> elements;
    for (int i = 0; i < 400; ++i) {
        const double x = where(rng), y = where(rng);
        auto *e = makeBox(x, y, x + where(rng) / 20, y + where(rng) / 20);
        layer->AddElement(e);
        tree.Extend(e);
        elements.push_back(e);
    }
    ASSERT_TRUE(tree.HasQuarters());
    TQTree *oldQuarters[4] = {tree.Quarter(0), tree.Quarter(1), tree.Quarter(2), tree.Quarter(3)};
    const int leaves = tree.LeavesCount();
    const qint64 oldWidth = tree.Width64();

    // Far away below and to the left, then far above and to the right.
    for (auto box : {TDoubleRect{-300, 250, -290, 260}, TDoubleRect{900, 1200, 901, 1201}}) {
        auto *e = makeBox(box.MinX, box.MinY, box.MaxX, box.MaxY);
        layer->AddElement(e);
        tree.Extend(e);
        elements.push_back(e);
    }
    EXPECT_GT(tree.Width64(), oldWidth);
    EXPECT_LE(tree.QXMin(), -300);
    EXPECT_GE(tree.QYMin() + tree.QWidth(), 1201);
    EXPECT_EQ(tree.Level(), 0);
    expectWellFormed(&tree);
    // The old cells are still in the tree, unchanged, at their old level.
    const std::vector<TQTree *> cells = cellsOf(&tree);
    for (TQTree *old : oldQuarters) {
        EXPECT_NE(std::find(cells.begin(), cells.end(), old), cells.end());
        EXPECT_EQ(old->Level(), 1);
    }
    EXPECT_GE(tree.LeavesCount(), leaves);
    for (TRectEntity *e : elements) {
        const std::map<TElement *, int> found =
            countsOf(walkAll(&tree, {e->MinX(), e->MinY(), e->MaxX(), e->MaxY()}, 0));
        EXPECT_EQ(found.count(e), 1u) << e->MinX() << ", " << e->MinY();
    }
}

TEST_F(QTree, GrowthThatFailsLeavesTheTreeAsItWas)
{
    Layer layer = makeLayer();
    auto tree = std::make_unique<TFailingQTree>();
    tree->SetMaxLeafCount(2);
    for (int i = 0; i < 12; ++i) {
        auto *p = makePoint(i * 7 % 50, i * 11 % 50);
        layer->AddElement(p);
        tree->Extend(p);
    }
    ASSERT_TRUE(tree->HasQuarters());
    const double x = tree->QXMin(), y = tree->QYMin();
    const qint64 width = tree->Width64();
    const std::vector<TQTree *> before = cellsOf(tree.get());
    const std::vector<TElement *> walkedBefore = walkAll(tree.get(), {-1e6, -1e6, 1e6, 1e6}, 0);

    TFailingQTree::cellsLeft = 5; // the growth needs more cells than that
    auto *far = makePoint(5000, 5000);
    layer->AddElement(far);
    EXPECT_THROW(tree->Extend(far), std::runtime_error);
    TFailingQTree::cellsLeft = 1 << 30;

    EXPECT_EQ(tree->QXMin(), x);
    EXPECT_EQ(tree->QYMin(), y);
    EXPECT_EQ(tree->Width64(), width);
    EXPECT_EQ(cellsOf(tree.get()), before);
    EXPECT_EQ(walkAll(tree.get(), {-1e6, -1e6, 1e6, 1e6}, 0), walkedBefore);
    // And it grows when cells can be made again.
    tree->Extend(far);
    EXPECT_EQ(walkAll(tree.get(), {5000, 5000, 5000, 5000}, 0), std::vector<TElement *>{far});
}

// A division that cannot make its quarters leaves the full leaf holding
// the new element as well: below the cell the insertion came to, the
// failure stays there (the insertion ends normally); in a root that is
// itself the leaf, the caller hears of it.
TEST_F(QTree, DivisionThatFailsKeepsTheElementInTheFullLeaf)
{
    struct Case {
        const char *name;
        std::vector<TDoubleCoord> before; // indexed while cells can be made
        TDoubleCoord added;
        bool throws;
        int quartersOfRoot; // 0: the root stays a leaf
    };
    const Case cases[] = {
        {"the root is the leaf", {{1, 1}, {2, 2}}, {3, 3}, true, 0},
        {"a leaf below the root", {{1, 1}, {2, 2}, {40, 40}}, {3, 3}, false, 4},
    };
    for (const Case &c : cases) {
        Layer layer = makeLayer();
        auto tree = std::make_unique<TFailingQTree>();
        tree->SetMaxLeafCount(2);
        placeSquare(*tree, 0, 0, 64);
        std::vector<TElement *> points;
        for (const TDoubleCoord &at : c.before) {
            points.push_back(makePoint(at.X, at.Y));
            layer->AddElement(points.back());
            tree->Extend(points.back());
        }
        const std::vector<TQTree *> cellsBefore = cellsOf(tree.get());
        auto *added = makePoint(c.added.X, c.added.Y);
        layer->AddElement(added);
        TFailingQTree::cellsLeft = 0;
        if (c.throws)
            EXPECT_THROW(tree->Extend(added), std::runtime_error) << c.name;
        else
            EXPECT_NO_THROW(tree->Extend(added)) << c.name;
        TFailingQTree::cellsLeft = 1 << 30;
        EXPECT_EQ(cellsOf(tree.get()), cellsBefore) << c.name;
        EXPECT_EQ(tree->HasQuarters(), c.quartersOfRoot == 4) << c.name;
        EXPECT_EQ(walkAll(tree.get(), {c.added.X, c.added.Y, c.added.X, c.added.Y}, 0),
                  std::vector<TElement *>{added})
            << c.name;
        ASSERT_EQ(added->GetOwnersCount(), 2) << c.name << ": the layer and one leaf";
        EXPECT_NE(ElementAs<TQTree>(added->GetOwnerEntity(1)), nullptr) << c.name;
        EXPECT_EQ(tree->ElementsCount(), int(c.before.size()) + 1) << c.name;
    }
}

// A division that fails after its quarters took some elements over: every
// element is the leaf's again, in its place among its owners, the leaf
// holds them in their order, and freeing the tree frees exactly the one
// element only the tree held. The failure comes at each offer in turn:
// before any element went, after an element went to one quarter, after
// one went to two quarters, and at the last element.
TEST_F(QTree, DivisionThatFailsHalfWayGivesEveryElementBackToTheLeaf)
{
    for (int failingOffer = 0; failingOffer < 5; ++failingOffer) {
        SCOPED_TRACE(failingOffer);
        Layer layer = makeLayer();
        auto tree = std::make_unique<TRefusingQTree>();
        tree->SetMaxLeafCount(3);
        placeSquare(*tree, 0, 0, 64);
        // In the lower-left quarter; over the middle line of the lower
        // quarters, held by the tree alone; in the upper right one.
        std::vector<TElement *> held = {makeBox(1, 1, 2, 2), makeBox(31, 1, 33, 2), makeBox(40, 40, 41, 41)};
        layer->AddElement(held[0]);
        layer->AddElement(held[2]);
        WeakRef<TElement> treeOnly = held[1];
        for (TElement *e : held)
            tree->Extend(e);
        auto *added = makeBox(3, 3, 4, 4);
        layer->AddElement(added);
        held.push_back(added);
        // The leaf's own offer comes first; the division's follow, one for
        // each quarter an element goes to.
        TRefusingQTree::offersLeft = 1 + failingOffer;
        EXPECT_THROW(tree->Extend(added), std::runtime_error);
        TRefusingQTree::offersLeft = 1 << 30;

        EXPECT_FALSE(tree->HasQuarters());
        EXPECT_EQ(cellsOf(tree.get()).size(), 1u);
        EXPECT_EQ(tree->Children(), held);
        const std::vector<TElement *> ofTheTree{tree.get()}, ofBoth{layer.get(), tree.get()};
        for (TElement *e : held)
            EXPECT_EQ(e->KeptOwners()->toVector(), e == held[1] ? ofTheTree : ofBoth);
        EXPECT_EQ(walkAll(tree.get(), {0, 0, 64, 64}, 0), held);

        tree.reset();
        EXPECT_TRUE(treeOnly.lost());
        EXPECT_EQ(layer->GetCount(), 3);
        const std::vector<TElement *> ofTheLayer{layer.get()};
        for (TElement *e : layer->Children())
            EXPECT_EQ(e->KeptOwners()->toVector(), ofTheLayer);
    }
}

TEST_F(QTree, LeavesAreOwnersSoElementsOutliveTheTreeOrLeaveItWhenFreed)
{
    Layer layer = makeLayer();
    auto tree = std::make_unique<TRectEntityQTree>();
    tree->SetMaxLeafCount(2);
    std::vector<TRectEntity *> inLayer;
    for (int i = 0; i < 10; ++i) {
        auto *e = makeBox(i, i, i + 0.5, i + 0.5);
        layer->AddElement(e);
        tree->Extend(e);
        inLayer.push_back(e);
    }
    // One element only the tree holds.
    auto *own = makeBox(3, 7, 4, 8);
    tree->Extend(own);
    WeakRef<TRectEntity> ownRef = own;
    const int leaves = tree->LeavesCount();

    // Freed directly, an element leaves every leaf.
    WeakRef<TRectEntity> gone = inLayer[4];
    delete inLayer[4];
    EXPECT_TRUE(gone.lost());
    EXPECT_EQ(countsOf(walkAll(tree.get(), {0, 0, 10, 10}, 0)).size(), 10u);

    tree->Empty();
    EXPECT_TRUE(ownRef.lost()) << "the tree was its only holder";
    EXPECT_EQ(tree->ElementsCount(), 0);
    EXPECT_EQ(tree->LeavesCount(), leaves) << "the cells stay";
    EXPECT_EQ(layer->GetCount(), 9);
    for (TElement *e : layer->Children())
        EXPECT_EQ(e->GetOwnersCount(), 1);

    for (TElement *e : layer->Children())
        tree->Extend(e);
    tree.reset();
    EXPECT_EQ(layer->GetCount(), 9) << "freeing the tree leaves the layer's elements";
}

// A layer freed whole: what only it holds goes, with its own children, and
// every weak reference and reference number of those reads as none; what an
// outside owner or a quadtree also holds stays with that holder, whole. A
// long layer of records holding geometries mixed with plain elements is
// freed with its records' memory asked for ahead.
TEST_F(QTree, ALayerFreedWholeFreesWhatOnlyItHoldsAndLeavesWhatOthersHold)
{
    struct Case {
        const char *name;
        int records;
    };
    const Case cases[] = {{"short", 3}, {"long, records asked for ahead", 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int plainDeaths = 0;
        Layer layer = makeLayer();
        TOwnerEntity keeper;
        auto tree = std::make_unique<TRectEntityQTree>();
        tree->SetMaxLeafCount(2);
        std::vector<WeakRef<TRectEntity>> records, geometries;
        std::vector<qint32> numbers;
        std::vector<bool> heldElsewhere;
        for (int i = 0; i < c.records; ++i) {
            auto *record = makeBox(i + 0.1, i + 0.1, i + 0.9, i + 0.9);
            auto *geometry = makeBox(i + 0.2, i + 0.2, i + 0.5, i + 0.5);
            record->AddElement(geometry);
            layer->AddElement(record);
            // Every third element of the layer is of another class, with no
            // children.
            if (i % 3 == 2)
                layer->AddElement(new TCounting<TOwnerElement>(&plainDeaths));
            records.emplace_back(record);
            geometries.emplace_back(geometry);
            numbers.push_back(i % 2 ? ElementHandles::refOf(geometry) : ElementHandles::refOf(record));
            // One record in five is held by an outside owner too, one in
            // five by the quadtree.
            heldElsewhere.push_back(i % 5 == 1 || i % 5 == 3);
            if (i % 5 == 1)
                keeper.AddElement(record);
            if (i % 5 == 3)
                tree->Extend(record);
        }
        const int plain = c.records / 3;
        layer.reset();
        EXPECT_EQ(plainDeaths, plain);
        int kept = 0;
        for (int i = 0; i < c.records; ++i) {
            SCOPED_TRACE(i);
            if (!heldElsewhere[i]) {
                EXPECT_TRUE(records[size_t(i)].lost());
                EXPECT_TRUE(geometries[size_t(i)].lost());
                EXPECT_EQ(ElementHandles::elementOf(numbers[size_t(i)]), nullptr);
                continue;
            }
            ++kept;
            ASSERT_FALSE(records[size_t(i)].lost());
            TRectEntity *record = records[size_t(i)].get();
            if (i % 5 == 1) {
                EXPECT_EQ(record->GetOwnersCount(), 1);
                EXPECT_EQ(record->GetOwnerEntity(0), &keeper);
            } else {
                EXPECT_GE(record->GetOwnersCount(), 1) << "the quadtree's leaves";
                EXPECT_FALSE(record->IsMyOwner(&keeper));
            }
            EXPECT_FALSE(geometries[size_t(i)].lost()) << "a kept record keeps its children";
            EXPECT_EQ(record->GetCount(), 1);
            EXPECT_NE(ElementHandles::elementOf(numbers[size_t(i)]), nullptr);
        }
        EXPECT_EQ(keeper.GetCount() + tree->ElementsCount(), kept);
        for (const auto &[element, times] : countsOf(walkAll(tree.get(), {0, 0, 100, 100}, 0)))
            EXPECT_FALSE(element->IsBeingFreed());
        // The tree, their last holder, frees the records it kept.
        tree.reset();
        for (int i = 3; i < c.records; i += 5) {
            EXPECT_TRUE(records[size_t(i)].lost());
            EXPECT_TRUE(geometries[size_t(i)].lost());
        }
    }
}

TEST_F(QTree, WalkerEndsWhenTheTreeGoesAndStaysPutOutsideTheSquare)
{
    Layer layer = makeLayer();
    auto tree = std::make_unique<TRectEntityQTree>();
    tree->SetMaxLeafCount(1);
    for (int i = 0; i < 6; ++i) {
        auto *e = makePoint(i, i);
        layer->AddElement(e);
        tree->Extend(e);
    }
    TQTreeWalker walker;
    TElement *first = walker.GetFirstElementForRectangle(tree.get(), 0, 0, 6, 6, 0);
    ASSERT_NE(first, nullptr);
    const TDoubleRect query = walker.QueryRectangle();
    // Outside the square: none, and the walker keeps its walk.
    EXPECT_EQ(walker.GetFirstElementForRectangle(tree.get(), 100, 100, 101, 101, 1), nullptr);
    EXPECT_EQ(walker.QueryRectangle(), query);
    EXPECT_NE(walker.GetNextElement(), nullptr);
    // The tree divides between two steps: the walk goes on without harm.
    for (int i = 0; i < 20; ++i) {
        auto *e = makePoint(0.5 + i * 0.01, 0.5);
        layer->AddElement(e);
        tree->Extend(e);
    }
    while (walker.GetNextElement()) {
    }
    // Freed between two steps: the walk ends.
    ASSERT_NE(walker.GetFirstElementForRectangle(tree.get(), 0, 0, 6, 6, 0), nullptr);
    tree.reset();
    EXPECT_EQ(walker.GetNextElement(), nullptr);
    EXPECT_EQ(walker.GetNextElement(), nullptr);
}

TEST_F(QTree, LeavesNoticeElementsThatCameOrWentAnotherWay)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetForRectangle(0, 0, 16, 16);
    auto *a = makeBox(1, 1, 2, 2);
    auto *b = makeBox(5, 5, 6, 6);
    layer->AddElement(a);
    layer->AddElement(b);
    tree.Extend(a);
    tree.Extend(b);
    // A script puts an element straight into the leaf, one is taken out
    // and put back, one is freed: the walk reads the boxes anew.
    auto *c = makeBox(9, 9, 10, 10);
    layer->AddElement(c);
    tree.SetPropertyStringByName(QStringLiteral("NextElement"), QString::number(ElementHandles::refOf(c)));
    EXPECT_EQ(walkAll(&tree, {9.5, 9.5, 9.5, 9.5}, 0), std::vector<TElement *>{c});
    tree.RemoveElement(a);
    EXPECT_TRUE(walkAll(&tree, {1.5, 1.5, 1.5, 1.5}, 0).empty());
    tree.AddElement(a);
    EXPECT_EQ(walkAll(&tree, {1.5, 1.5, 1.5, 1.5}, 0), std::vector<TElement *>{a});
    EXPECT_EQ(walkAll(&tree, {0, 0, 16, 16}, 0), (std::vector<TElement *>{b, c, a}));
    // Freed by the layer's holder list: gone from the leaf at once.
    delete b;
    EXPECT_EQ(walkAll(&tree, {0, 0, 16, 16}, 0), (std::vector<TElement *>{c, a}));
    // A cell put among the elements is never walked as one.
    auto *stray = new TRectEntityQTree;
    stray->SetForRectangle(0, 0, 16, 16);
    tree.AddElement(stray);
    EXPECT_EQ(walkAll(&tree, {0, 0, 16, 16}, 0).size(), 2u);
}

TEST_F(QTree, QuestionsOverRectanglesAndPublishedValues)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetPropertyStringByName(QStringLiteral("MaxLeafCount"), QStringLiteral("2"));
    for (auto box : {TDoubleRect{1, 1, 2, 2}, TDoubleRect{10, 10, 11, 11}, TDoubleRect{1, 12, 2, 13}}) {
        auto *e = makeBox(box.MinX, box.MinY, box.MaxX, box.MaxY);
        layer->AddElement(e);
        tree.SetPropertyStringByName(QStringLiteral("NextRectEntity"),
                                     QString::number(ElementHandles::refOf(e)));
    }
    EXPECT_EQ(tree.GetPropertyStringByName(QStringLiteral("Elements_Count")), QStringLiteral("3"));
    EXPECT_EQ(tree.GetPropertyStringByName(QStringLiteral("LeavesCount")), QStringLiteral("4"));
    EXPECT_EQ(tree.GetPropertyStringByName(QStringLiteral("IsLeaf")), QStringLiteral("False"));
    EXPECT_EQ(tree.GetPropertyStringByName(QStringLiteral("QWidth")), QString::number(tree.QWidth()));
    // Anything but a rect entity given as the next one does nothing.
    auto *plain = new TOwnerEntity;
    layer->AddElement(plain);
    tree.SetPropertyStringByName(QStringLiteral("NextRectEntity"),
                                 QString::number(ElementHandles::refOf(plain)));
    EXPECT_EQ(tree.ElementsCount(), 3);

    struct Case {
        TDoubleRect r;
        bool element;
        bool leaf;
    } cases[] = {
        {{2, 2, 3, 3}, true, true},  // touches the first box's corner
        {{3, 3, 9, 9}, false, true}, // between the boxes
        {{100, 100, 101, 101}, false, false},
        {{10.5, 10.5, 10.5, 10.5}, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tree.HasElementOverRectangle(c.r), c.element) << c.r.MinX << ", " << c.r.MinY;
        EXPECT_EQ(tree.HasLeafOverRectangle(c.r), c.leaf) << c.r.MinX << ", " << c.r.MinY;
    }
    int index = -1;
    EXPECT_EQ(tree.GetPaterAndSelfIndex(index), nullptr);
    EXPECT_EQ(index, -1) << "untouched for a root";
}

TEST_F(QTree, NewCellsAreMadeOfTheTreesOwnClass)
{
    Layer layer = makeLayer();
    TFailingQTree tree;
    tree.SetMaxLeafCount(1);
    for (int i = 0; i < 3; ++i) {
        auto *p = makePoint(i * 10, i * 10);
        layer->AddElement(p);
        tree.Extend(p);
    }
    for (TQTree *cell : cellsOf(&tree))
        EXPECT_EQ(cell->ClassName(), QStringLiteral("TFailingQTree"));
    expectWellFormed(&tree);
}

// --------------------------------------------------------- pieces of lines

using QTreeMessages = SpatialWorldTest;

TEST_F(QTreeMessages, PieceCutOffAnIndexedLineEntersEveryLeafThatHeldTheLine)
{
    auto *layer = new TPolyLineCollection;
    world->AddElement(layer);
    auto *line = makeLine({{1, 1}, {15, 1}});
    layer->AddElement(line);
    auto *tree = new TRectEntityQTree;
    world->AddElement(tree);
    tree->SetMaxLeafCount(1);
    placeSquare(*tree, 0, 0, 16);
    tree->Extend(line);
    auto *other = makePoint(3, 12);
    layer->AddElement(other);
    tree->Extend(other);
    ASSERT_TRUE(tree->HasQuarters());
    ASSERT_EQ(countsOf(walkAll(tree, {0, 0, 16, 16}, 0)).at(line), 2)
        << "the line crosses two lower quarters";

    // The line is cut at x = 10; the part from 10 to 15 is announced.
    auto *piece = makeLine({{10, 1}, {15, 1}});
    line->SetX(1, 10);
    line->RecalculateRect();
    line->PostMsgToOwners(tm_DivideGeometry, piece, false);
    line->PostMsgToOwners(tm_DivideGeometry, nullptr, false); // no piece: ignored
    pump();
    EXPECT_EQ(layer->IndexOf(piece), 2) << "the layer takes the piece";
    const std::map<TElement *, int> there = countsOf(walkAll(tree, {14, 1, 14, 1}, 0.5));
    EXPECT_EQ(there.at(piece), 1);
    EXPECT_EQ(there.count(line), 0u) << "the shortened line no longer lies there";
    EXPECT_EQ(tree->ElementsCount(), 5);
}

// An element that owns the tree, or owns a second holder of one of its
// cells, never enters a leaf below them, although the insertion checks it
// only once at the top and walks no further up from cells with one owner;
// an unrelated element still enters every leaf its box touches, and so does
// an element owning a holder that has let go of the quarter again.
TEST_F(QTree, AnOwnerOfTheTreeOrOfACellNeverEntersALeafBelowIt)
{
    enum Holder {
        ownsTheRoot,
        ownsAHolderOfTheFirstQuarter,
        ownsAFormerHolderOfTheFirstQuarter,
        ownsNothing
    };
    struct Case {
        const char *what;
        Holder holder;
    };
    const Case cases[] = {
        {"the element holds the tree", ownsTheRoot},
        {"the element holds a second holder of a quarter", ownsAHolderOfTheFirstQuarter},
        {"the element holds a holder that let go of the quarter", ownsAFormerHolderOfTheFirstQuarter},
        {"an unrelated element", ownsNothing},
    };
    std::function<void(TQTree *, bool, std::vector<std::pair<TQTree *, bool>> &)> leavesOf =
        [&](TQTree *cell, bool below, std::vector<std::pair<TQTree *, bool>> &out) {
            if (!cell->HasQuarters()) {
                out.emplace_back(cell, below);
                return;
            }
            for (int k = 0; k < 4; ++k)
                leavesOf(cell->Quarter(k), below, out);
        };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Layer layer = makeLayer();
        auto tree = std::make_unique<TRectEntityQTree>();
        tree->SetMaxLeafCount(2);
        for (int i = 0; i < 16; ++i) {
            auto *e = makeBox(i % 4 * 16 + 1, i / 4 * 16 + 1, i % 4 * 16 + 2, i / 4 * 16 + 2);
            layer->AddElement(e);
            tree->Extend(e);
        }
        ASSERT_TRUE(tree->HasQuarters());
        ASSERT_TRUE(tree->Quarter(0)->HasQuarters()) << "the refusal is met below the first step";
        const double w = tree->Side();
        auto *element = makeBox(tree->QXMin(), tree->QYMin(), tree->QXMin() + w, tree->QYMin() + w);
        TQTree *quarter = tree->Quarter(0);
        auto *side = new TRectEntity;
        element->AddElement(side);
        if (c.holder == ownsTheRoot)
            element->AddElement(tree.get());
        if (c.holder == ownsAHolderOfTheFirstQuarter || c.holder == ownsAFormerHolderOfTheFirstQuarter)
            side->AddElement(quarter);
        if (c.holder == ownsAFormerHolderOfTheFirstQuarter)
            side->RemoveElement(quarter);

        try {
            tree->Add(element);
        } catch (const EPluvoError &) {
        }

        std::vector<std::pair<TQTree *, bool>> leaves;
        for (int k = 0; k < 4; ++k)
            leavesOf(tree->Quarter(k),
                     c.holder == ownsTheRoot || (k == 0 && c.holder == ownsAHolderOfTheFirstQuarter), leaves);
        int held = 0;
        for (const auto &[leaf, refused] : leaves) {
            EXPECT_EQ(leaf->IndexOf(element) >= 0, !refused);
            held += leaf->IndexOf(element) >= 0;
        }
        EXPECT_EQ(element->GetOwnersCount(), held);

        RemoveFromQTree(element, tree.get());
        if (c.holder == ownsTheRoot)
            element->RemoveElement(tree.get());
        if (c.holder == ownsAHolderOfTheFirstQuarter)
            side->RemoveElement(quarter);
        delete element;
        expectWellFormed(tree.get());
    }
}

namespace {

// Fills one tree from the list at once and extends another by the list
// one by one: both get the same square; every leaf filled at once holds
// exactly the elements over its square, in the list's order, and no more
// than its capacity unless its side is 1; every rectangle walks to the same
// elements in both.
void expectFilledAtOnceLikeOneByOne(const std::vector<TElement *> &elements, int capacity,
                                    const std::vector<TDoubleRect> &rects, double tolerance)
{
    SCOPED_TRACE(capacity);
    TRectEntityQTree oneByOne, atOnce;
    oneByOne.SetMaxLeafCount(capacity);
    atOnce.SetMaxLeafCount(capacity);
    for (TElement *e : elements)
        oneByOne.Extend(e);
    atOnce.ExtendByAll(elements);
    EXPECT_EQ(atOnce.QXMin(), oneByOne.QXMin());
    EXPECT_EQ(atOnce.QYMin(), oneByOne.QYMin());
    EXPECT_EQ(atOnce.Width64(), oneByOne.Width64());
    expectWellFormed(&atOnce);
    for (TQTree *cell : cellsOf(&atOnce)) {
        if (cell->HasQuarters())
            continue;
        const double x = cell->QXMin(), y = cell->QYMin(), w = cell->Side();
        SCOPED_TRACE(QStringLiteral("leaf %1 %2 %3").arg(x).arg(y).arg(w).toStdString());
        EXPECT_TRUE(cell->GetCount() <= capacity || cell->Width64() == 1);
        std::vector<TElement *> over;
        for (TElement *e : elements)
            if (static_cast<TRectEntity *>(e)->IsOverRegionEx(x, y, x + w, y + w) &&
                std::find(over.begin(), over.end(), e) == over.end())
                over.push_back(e);
        EXPECT_EQ(cell->Children(), over);
    }
    for (const TDoubleRect &r : rects) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3 %4").arg(r.MinX).arg(r.MinY).arg(r.MaxX).arg(r.MaxY).toStdString());
        std::set<TElement *> a, b;
        for (TElement *e : walkAll(&oneByOne, r, tolerance))
            a.insert(e);
        for (TElement *e : walkAll(&atOnce, r, tolerance))
            b.insert(e);
        EXPECT_EQ(a, b);
    }
}

} // namespace

// A tree filled at once from a list: the same square as the elements
// extended one by one; every leaf holds exactly the elements over its
// square, in the list's order, and no more than its capacity unless its
// side is 1; every rectangle walks to the same elements as in the tree
// filled one by one. An element owning the tree is left out; a tree that
// holds something already takes the list one by one.
// A small element goes down one way. When it holds, through a second
// holder, a cell on its way, no leaf below that cell takes it (it would
// own itself); otherwise its leaf does.
TEST_F(QTree, AnElementGoingDownOneWayIsRefusedBelowACellItHolds)
{
    struct Case {
        const char *what;
        int depth; // of the held cell on the element's way; 0: none held
        bool afterOthers;
    };
    for (const Case c : {Case{"holds no cell", 0, false}, Case{"holds a quarter", 1, false},
                         Case{"holds a quarter's quarter", 2, false}, Case{"holds no cell, after others", 0, true},
                         Case{"holds a quarter, after others", 1, true},
                         Case{"holds a quarter's quarter, after others", 2, true}}) {
        SCOPED_TRACE(c.what);
        Layer layer = makeLayer();
        auto tree = std::make_unique<TRectEntityQTree>();
        tree->SetMaxLeafCount(2);
        placeSquare(*tree, 0, 0, 64);
        for (const double at : {1.0, 3.0, 5.0, 30.0, 50.0, 7.0}) {
            auto *e = makeBox(at, at, at + 0.5, at + 0.5);
            layer->AddElement(e);
            tree->Extend(e);
        }
        // The way down the lower-left quarters.
        TQTree *held = tree.get();
        for (int d = 0; d < c.depth; ++d) {
            ASSERT_TRUE(held->HasQuarters());
            held = held->Quarter(0);
        }
        ASSERT_TRUE(tree->Quarter(0)->Quarter(0)->HasQuarters()) << "the way is three cells deep";
        auto *element = makeBox(1.2, 1.2, 1.3, 1.3);
        layer->AddElement(element);
        auto *side = new TRectEntity;
        element->AddElement(side);
        if (c.depth > 0)
            side->AddElement(held);
        // A few insertions elsewhere first: the insertions' table of cells,
        // out of date with the cell's new holder, is then made anew and
        // the element goes down it.
        for (int i = 0; i < (c.afterOthers ? 8 : 0); ++i) {
            auto *other = makeBox(40 + i, 56, 40.5 + i, 56.5);
            layer->AddElement(other);
            tree->Extend(other);
        }

        tree->Extend(element);

        const std::vector<TElement *> found = walkAll(tree.get(), {1.25, 1.25, 1.25, 1.25}, 0);
        const bool taken = std::find(found.begin(), found.end(), element) != found.end();
        EXPECT_EQ(taken, c.depth == 0);
        EXPECT_EQ(element->GetOwnersCount(), c.depth == 0 ? 2 : 1);
        if (c.depth > 0)
            side->RemoveElement(held);
        expectWellFormed(tree.get());
    }
}

TEST_F(QTree, FilledAtOnceLikeOneByOneWithNoLeafOverItsCapacity)
{
    Layer layer = makeLayer();
    std::vector<TElement *> elements;
    auto keep = [&](TRectEntity *e) {
        layer->AddElement(e);
        elements.push_back(e);
    };
    for (int round = 0; round < 2; ++round) {
        keep(makeBox(1, 1, 4, 3));
        keep(makeBox(4, 1, 4, 2));
        keep(makeBox(6.25, 6.25, 6.75, 6.75));
        keep(makePoint(6, 3));
        keep(makePoint(8, 8));
        keep(makeLine({{0.5, 0.5}, {7.5, 7.5}}));
        keep(makeLine({{4, 0.5}, {4, 7.5}}));
        // A long zigzag line: its run boxes answer for it in every cell.
        auto *zigzag = new TPolyLineElement;
        for (int i = 0; i <= 200; ++i)
            zigzag->AddXY(-20 + i * 0.25, (i % 2) ? 30.0 : -12.0);
        zigzag->RecalculateRect();
        keep(zigzag);
        for (int i = 0; i < 40; ++i)
            keep(makePoint(-15 + i * 0.7, 20 - i * 0.9));
    }
    const std::vector<TDoubleRect> rects = {{0, 0, 8, 8},   {3.9, 3.9, 4.1, 4.1}, {-20, -12, 30, 30},
                                            {6, 3, 6, 3},   {10, 10, 11, 11},     {-15, 19.5, -14, 20.5},
                                            {8, 8, 8, 8},   {25, -5, 26, 5}};
    for (int capacity : {1, 3, 64})
        expectFilledAtOnceLikeOneByOne(elements, capacity, rects, 0.01);

    // An element owning the tree stays out; the others enter.
    auto tree = std::make_unique<TRectEntityQTree>();
    auto *owner = makeBox(0, 0, 8, 8);
    layer->AddElement(owner);
    owner->AddElement(tree.get());
    tree->ExtendByAll({owner, elements[0]});
    EXPECT_EQ(tree->IndexOf(owner), -1);
    EXPECT_EQ(tree->IndexOf(elements[0]), 0);
    // A tree holding something takes the list one by one: the leaf over
    // its capacity divides into quarters that may stay above it.
    tree->SetMaxLeafCount(1);
    tree->ExtendByAll({elements[1], elements[2]});
    EXPECT_TRUE(tree->HasQuarters());
    owner->RemoveElement(tree.get());
}

// Layouts where the partition of a cell's elements among its quarters is
// easy to get wrong: elements on the lines and corners where quarters
// meet, one spot taken many times, a box over everything, lines whose boxes
// cover cells their segments miss. Filled at once, the tree answers as the
// one extended one by one, with each element exactly in the leaves it
// lies over.
TEST_F(QTree, FilledAtOnceSplitsElementsOnQuarterEdgesLikeOneByOne)
{
    struct Case {
        const char *name;
        std::function<std::vector<TRectEntity *>()> make;
    };
    const std::vector<Case> cases = {
        {"points on every corner of a grid",
         [] {
             std::vector<TRectEntity *> out;
             for (int x = 0; x <= 8; ++x)
                 for (int y = 0; y <= 8; ++y)
                     out.push_back(makePoint(x, y));
             return out;
         }},
        {"one spot taken many times",
         [] {
             std::vector<TRectEntity *> out;
             for (int i = 0; i < 12; ++i)
                 out.push_back(makePoint(3, 3));
             out.push_back(makeBox(2.5, 2.5, 3.5, 3.5));
             out.push_back(makePoint(7.5, 0.5));
             return out;
         }},
        {"thin boxes along the middle lines",
         [] {
             std::vector<TRectEntity *> out;
             for (int i = 0; i < 8; ++i) {
                 out.push_back(makeBox(4, i, 4, i + 1));
                 out.push_back(makeBox(i, 4, i + 1, 4));
                 out.push_back(makeBox(2, i + 0.5, 2, i + 0.5));
             }
             return out;
         }},
        {"a box over everything among small ones",
         [] {
             std::vector<TRectEntity *> out{makeBox(-1, -1, 17, 17)};
             for (int i = 0; i < 30; ++i)
                 out.push_back(makeBox(i * 0.5, 15 - i * 0.5, i * 0.5 + 0.2, 15.2 - i * 0.5));
             return out;
         }},
        {"diagonal lines with points beside them",
         [] {
             std::vector<TRectEntity *> out{makeLine({{0, 0}, {16, 16}}), makeLine({{0, 16}, {16, 0}}),
                                            makeLine({{1, 9}, {9, 9}, {9, 1}})};
             for (int i = 0; i < 16; ++i)
                 out.push_back(makePoint(i + 0.5, 15.5 - i * 0.25));
             return out;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layer layer = makeLayer();
        std::vector<TElement *> elements;
        for (TRectEntity *e : c.make()) {
            layer->AddElement(e);
            elements.push_back(e);
        }
        std::vector<TDoubleRect> rects{{-2, -2, 18, 18}, {4, 4, 4, 4}, {3, 3, 3, 3}, {0, 0, 0, 0},
                                       {8, 8, 8, 8},     {2, 5, 6, 5}, {12, 1, 14, 3}};
        for (TElement *e : elements) {
            const TRectangle *r = static_cast<TRectEntity *>(e)->GetRect();
            rects.push_back({r->MinX(), r->MinY(), r->MaxX(), r->MaxY()});
        }
        for (int capacity : {1, 2, 5})
            expectFilledAtOnceLikeOneByOne(elements, capacity, rects, 0.0);
    }
}

// An element the tree lies below, however far up, is refused by the
// filling at once as by the insertion one by one; the tree itself in the
// list is refused too, and the other elements enter both trees alike.
TEST_F(QTree, FilledAtOnceRefusesWhatItLiesBelowLikeOneByOne)
{
    Layer layer = makeLayer();
    auto *grandOwner = makeBox(0, 0, 8, 8);
    auto *owner = makeBox(1, 1, 7, 7);
    auto *plain = makeBox(2, 2, 3, 3);
    layer->AddElement(grandOwner);
    layer->AddElement(plain);
    grandOwner->AddElement(owner);
    for (int capacity : {1, 64}) {
        SCOPED_TRACE(capacity);
        auto oneByOne = std::make_unique<TRectEntityQTree>();
        auto atOnce = std::make_unique<TRectEntityQTree>();
        for (TRectEntityQTree *tree : {oneByOne.get(), atOnce.get()}) {
            tree->SetMaxLeafCount(capacity);
            owner->AddElement(tree);
        }
        const std::vector<TElement *> list{grandOwner, owner, atOnce.get(), plain};
        for (TElement *e : list) {
            try {
                oneByOne->Extend(e);
            } catch (const EPluvoError &) {
            }
        }
        atOnce->ExtendByAll(list);
        for (TRectEntityQTree *tree : {oneByOne.get(), atOnce.get()}) {
            const std::vector<TElement *> walked = walkAll(tree, {0, 0, 8, 8}, 0.0);
            EXPECT_EQ(std::set<TElement *>(walked.begin(), walked.end()), std::set<TElement *>{plain});
            for (TQTree *cell : cellsOf(tree))
                for (TElement *refused : {static_cast<TElement *>(grandOwner), static_cast<TElement *>(owner)})
                    EXPECT_EQ(cell->IndexOf(refused), -1);
            EXPECT_FALSE(grandOwner->NoOwners() || owner->GetOwnersCount() != 1);
            owner->RemoveElement(tree);
        }
    }
}

namespace {

// What a walk over the widened rectangle must give, read from the cells
// themselves: depth first, into a quarter whose square (as its cell's
// square gives it, and as the quarter has it) touches the rectangle, and in
// a leaf the elements whose kept boxes touch it.
void expectedWalk(TQTree *cell, const TDoubleRect &r, std::vector<TElement *> &out)
{
    if (!cell->HasQuarters()) {
        const LeafContents &held = cell->HeldElementsSoFar();
        for (size_t i = 0; i < held.size(); ++i)
            if (cell->HeldIsOverRectangle(held, i, r))
                out.push_back(held.element(i));
        return;
    }
    const double h = double(cell->Width64() / 2);
    for (int k = 0; k < 4; ++k) {
        const double qx = cell->QXMin() + (k & 1 ? h : 0), qy = cell->QYMin() + (k & 2 ? h : 0);
        TQTree *q = cell->Quarter(k);
        if (r.MaxX >= qx && r.MinX <= qx + h && r.MaxY >= qy && r.MinY <= qy + h && q->IsOverRectangle(r))
            expectedWalk(q, r, out);
    }
}

// An inner cell whose quarters are all leaves.
TQTree *lowestInnerCell(TQTree *tree)
{
    for (TQTree *cell : cellsOf(tree)) {
        bool lowest = cell->HasQuarters();
        for (int k = 0; k < 4 && lowest; ++k)
            lowest = !cell->Quarter(k)->HasQuarters();
        if (lowest)
            return cell;
    }
    return nullptr;
}

} // namespace

// Walks over a tree that many walks have gone over (which the tree answers
// from a table of its cells) give what its cells hold, after each kind of
// change of the cells between them, and a walk under way when the change
// comes goes on to its end.
TEST_F(QTree, ManyWalksGiveWhatTheCellsHoldAfterEveryChangeOfTheCells)
{
    struct Change {
        const char *what;
        std::function<void(TRectEntityQTree &, TOwnerEntity &, std::mt19937 &)> apply;
    };
    std::vector<TQTree *> letGo;
    const Change changes[] = {
        {"nothing", [](TRectEntityQTree &, TOwnerEntity &, std::mt19937 &) {}},
        {"more elements divide leaves",
         [](TRectEntityQTree &tree, TOwnerEntity &layer, std::mt19937 &rng) {
             std::uniform_real_distribution<double> at(0, 256);
             for (int i = 0; i < 300; ++i) {
                 const double x = at(rng), y = at(rng);
                 auto *e = makeBox(x, y, x + 3, y + 3);
                 layer.AddElement(e);
                 tree.Extend(e);
             }
         }},
        {"elements freed by their layer",
         [](TRectEntityQTree &, TOwnerEntity &layer, std::mt19937 &) {
             for (int i = 0; i < 50 && layer.GetCount() > 0; ++i)
                 layer.FreeElementIndex(0);
         }},
        {"an inner cell frees its quarters at once",
         [](TRectEntityQTree &tree, TOwnerEntity &, std::mt19937 &) {
             lowestInnerCell(&tree)->FastFreeAll();
         }},
        {"an inner cell lets go of its quarters at once",
         [&letGo](TRectEntityQTree &tree, TOwnerEntity &, std::mt19937 &) {
             TQTree *cell = lowestInnerCell(&tree);
             for (int k = 0; k < 4; ++k)
                 letGo.push_back(cell->Quarter(k));
             cell->Clear();
         }},
        {"a leaf moved by hand",
         [](TRectEntityQTree &tree, TOwnerEntity &, std::mt19937 &) {
             for (TQTree *cell : cellsOf(&tree))
                 if (!cell->HasQuarters() && cell->HeldElements().size() > 0) {
                     cell->SetQXMin(cell->QXMin() + 1000);
                     return;
                 }
         }},
    };
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(4);
    std::mt19937 rng(7);
    changes[1].apply(tree, *layer, rng);
    std::uniform_real_distribution<double> at(-10, 260), side(0, 40);
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        // A walk under way meets the change.
        TQTreeWalker underWay;
        for (int i = 0; i < 100; ++i)
            ASSERT_NE(walkAll(&tree, {0, 0, 256, 256}, 0).size(), 0u);
        ASSERT_NE(underWay.GetFirstElementForRectangle(&tree, 0, 0, 256, 256, 0), nullptr);
        c.apply(tree, *layer, rng);
        while (underWay.GetNextElement()) {
        }
        // Enough walks after the change that the table is made anew, then
        // one over each element still in the layer.
        std::vector<TDoubleRect> windows;
        for (int i = 0; i < 400; ++i) {
            const double x = at(rng), y = at(rng), w = side(rng);
            windows.push_back({x, y, x + w, y + w});
        }
        for (const TElement *e : layer->Children())
            if (auto *box = ElementAs<const TRectEntity>(e))
                windows.push_back({box->MinX(), box->MinY(), box->MaxX(), box->MaxY()});
        for (size_t i = 0; i < windows.size(); ++i) {
            const TDoubleRect &r = windows[i];
            const double t = double(i % 3);
            std::vector<TElement *> expected;
            expectedWalk(&tree, {r.MinX - t, r.MinY - t, r.MaxX + t, r.MaxY + t}, expected);
            ASSERT_EQ(walkAll(&tree, r, t), expected) << "walk " << i;
        }
    }
    for (TQTree *cell : letGo)
        delete cell;
}

// Fills the tree over 0..16 with leaves of side 4 holding four boxes each
// (the boxes' owner being the layer).
void fillSixteenLeaves(TOwnerEntity &layer, TQTree &tree)
{
    tree.SetMaxLeafCount(8);
    placeSquare(tree, 0, 0, 16);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            auto *e = makeBox(i * 2 + 0.25, j * 2 + 0.25, i * 2 + 0.75, j * 2 + 0.75);
            layer.AddElement(e);
            tree.Extend(e);
        }
}

// Walks down the tree's table of cells (with its copy of the leaves' boxes)
// give what walks down the cells gave before the table was made: the same
// elements in the same order, an element once for each leaf that holds it.
TEST_F(QTree, WalksDownTheTableGiveWhatWalksDownTheCellsGive)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    // Leaves of side 4 over 0..16, four boxes each, and one box across the
    // corner that four leaves share.
    fillSixteenLeaves(*layer, tree);
    TRectEntity *across = makeBox(3.5, 3.5, 4.5, 4.5);
    layer->AddElement(across);
    tree.Extend(across);
    ASSERT_EQ(tree.LeavesCount(), 16);
    struct Case {
        const char *what;
        TDoubleRect window;
        double tolerance;
        size_t found;
        int acrossFound;
    } cases[] = {
        {"window wholly inside a leaf", {0.1, 0.1, 3.9, 3.9}, 0, 5, 1},
        {"window on the leaves' common edge", {4, 0, 4, 16}, 0, 4, 4},
        {"window over the whole tree", {0, 0, 16, 16}, 0, 68, 4},
        {"window between the boxes", {1, 1, 1.1, 1.1}, 0, 0, 0},
        {"point on a box", {0.5, 0.5, 0.5, 0.5}, 0, 1, 0},
        {"point widened by the tolerance onto a box", {1, 1, 1, 1}, 0.3, 1, 0},
        {"window outside the tree", {20, 20, 21, 21}, 0, 0, 0},
    };
    const auto walkEach = [&] {
        std::vector<std::vector<TElement *>> walked;
        for (const Case &c : cases)
            walked.push_back(walkAll(&tree, c.window, c.tolerance));
        return walked;
    };
    ASSERT_FALSE(tree.NodesStillValid());
    const std::vector<std::vector<TElement *>> downTheCells = walkEach();
    // Small walks make the table but do not read enough leaves for the copy
    // of their boxes: the walks read the leaves themselves.
    for (int i = 0; i < 64 && !tree.NodesStillValid(); ++i)
        walkAll(&tree, {1, 1, 1, 1}, 0);
    ASSERT_TRUE(tree.NodesStillValid());
    ASSERT_FALSE(tree.NodesHoldBoxes());
    const std::vector<std::vector<TElement *>> downTheTableToTheLeaves = walkEach();
    ASSERT_FALSE(tree.NodesHoldBoxes());
    for (int i = 0; i < 100; ++i)
        walkAll(&tree, {0, 0, 16, 16}, 0);
    ASSERT_TRUE(tree.NodesHoldBoxes());
    const std::vector<std::vector<TElement *>> downTheTable = walkEach();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(downTheTableToTheLeaves[i], downTheCells[i]);
        EXPECT_EQ(downTheTable[i], downTheCells[i]);
        EXPECT_EQ(downTheTable[i].size(), cases[i].found);
        EXPECT_EQ(std::count(downTheTable[i].begin(), downTheTable[i].end(), across), cases[i].acrossFound);
    }
}

// Elements of a class with owner hooks of its own, added one by one and at
// once, with leaves dividing under them (into quarters that take them over
// from the leaf) and a division failing half-way: the hooks were told of
// every owner the elements end with, and of no other.
TEST_F(QTree, OwnerHooksOfAnElementClassRunForEveryCellThatTakesOrLeavesIt)
{
    struct Case {
        const char *what;
        bool atOnce;
        int offersBeforeFailure;
        // The index of rect entities itself (which holds plain rect entities
        // and plain lines past their hooks), and elements of a class without
        // a record; lines of one.
        bool plainTree = false;
        bool unrecorded = false;
        bool lines = false;
    } cases[] = {
        {"one by one", false, 1 << 30},
        {"at once", true, 1 << 30},
        {"one by one, a division failing", false, 40},
        {"one by one, plain tree", false, 1 << 30, true},
        {"one by one, plain tree, class without a record", false, 1 << 30, true, true},
        {"at once, plain tree, class without a record", true, 1 << 30, true, true},
        {"one by one, plain tree, lines of a class without a record", false, 1 << 30, true, true, true},
        {"at once, plain tree, lines of a class without a record", true, 1 << 30, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Layer layer = makeLayer();
        std::unique_ptr<TRectEntityQTree> own =
            c.plainTree ? std::make_unique<TRectEntityQTree>() : std::make_unique<TRefusingQTree>();
        TRectEntityQTree &tree = *own;
        tree.SetMaxLeafCount(2);
        placeSquare(tree, 0, 0, 16);
        // Each element with the owners its hooks were told of.
        std::vector<std::pair<TRectEntity *, const std::map<const TElement *, int> *>> boxes;
        for (int i = 0; i < 24; ++i) {
            // Some across the middle lines, held by several leaves.
            const double x = (i * 5) % 15, y = (i * 7) % 15, w = i % 3 == 0 ? 2.5 : 0.5;
            if (c.lines) {
                auto *line = new TUnrecordedNotingLine;
                ASSERT_EQ(&line->classInfo(), &TPolyLineElement::staticClass());
                line->AddXY(x, y);
                line->AddXY(x + w, y + 0.5);
                line->RecalculateRect();
                layer->AddElement(line);
                boxes.emplace_back(line, &line->toldOwners);
                continue;
            }
            NotingBox *e = c.unrecorded ? static_cast<NotingBox *>(new TUnrecordedNotingBox) : new TOwnerNotingBox;
            if (c.unrecorded) {
                ASSERT_EQ(&e->classInfo(), &TRectEntity::staticClass());
            }
            e->SetByDoubleRect({x, y, x + w, y + 0.5});
            layer->AddElement(e);
            boxes.emplace_back(e, &e->toldOwners);
        }
        TRefusingQTree::offersLeft = c.offersBeforeFailure;
        if (c.atOnce) {
            std::vector<TElement *> all;
            for (const auto &[e, told] : boxes)
                all.push_back(e);
            tree.ExtendByAll(all);
        } else {
            for (const auto &[e, told] : boxes) {
                try {
                    tree.Extend(e);
                } catch (const std::runtime_error &) {
                }
            }
        }
        TRefusingQTree::offersLeft = 1 << 30;
        ASSERT_GT(tree.LeavesCount(), 4);
        for (const auto &[e, told] : boxes) {
            std::map<const TElement *, int> owners;
            for (int k = 0; k < e->GetOwnersCount(); ++k)
                ++owners[e->GetOwnerEntity(k)];
            EXPECT_EQ(*told, owners);
            // Each in the layer and, unless a failure turned it away, in a
            // leaf at least.
            if (c.offersBeforeFailure == 1 << 30) {
                EXPECT_GE(owners.size(), 2u);
            }
        }
    }
}

// A walk under way down the table, reading the leaves themselves, goes on
// to give what a fresh walk gives when other walks meanwhile copy the
// leaves' boxes beside the table: it reads the copy from then on.
TEST_F(QTree, AWalkUnderWayGoesOnRightWhenOtherWalksCopyTheLeavesBoxes)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    fillSixteenLeaves(*layer, tree);
    ASSERT_EQ(tree.LeavesCount(), 16);
    for (int i = 0; i < 64 && !tree.NodesStillValid(); ++i)
        walkAll(&tree, {1, 1, 1, 1}, 0);
    ASSERT_TRUE(tree.NodesStillValid());
    ASSERT_FALSE(tree.NodesHoldBoxes());
    const TDoubleRect window{0, 0, 16, 16};
    TQTreeWalker underWay;
    std::vector<TElement *> walked{underWay.GetFirstElementForRectangle(&tree, window.MinX, window.MinY,
                                                                        window.MaxX, window.MaxY, 0)};
    ASSERT_NE(walked.front(), nullptr);
    for (int i = 0; i < 3 && walked.back(); ++i)
        walked.push_back(underWay.GetNextElement());
    for (int i = 0; i < 100 && !tree.NodesHoldBoxes(); ++i)
        walkAll(&tree, {8, 8, 16, 16}, 0);
    ASSERT_TRUE(tree.NodesHoldBoxes());
    while (TElement *e = underWay.GetNextElement())
        walked.push_back(e);
    std::vector<TElement *> expected;
    expectedWalk(&tree, window, expected);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(walked.size(), 64u);
}

// A walk under way over cells that stay as they were goes on to give what a
// fresh walk gives, when cells elsewhere divide and other walks meanwhile
// make the tree's table of cells anew (its places then stand for other
// cells than in the table the walk began with).
TEST_F(QTree, AWalkUnderWayGoesOnRightWhenOtherWalksRemakeTheTable)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(4);
    std::mt19937 rng(11);
    const auto addBoxes = [&](double fromX, double toX, double toY, int count) {
        std::uniform_real_distribution<double> x(fromX, toX), y(0, toY);
        for (int i = 0; i < count; ++i) {
            const double ex = x(rng), ey = y(rng);
            auto *e = makeBox(ex, ey, ex + 1, ey + 1);
            layer->AddElement(e);
            tree.Extend(e);
        }
    };
    // Deep cells in the lower-left corner, where the walk begins; the
    // right half one leaf of the root's.
    addBoxes(0, 16, 16, 200);
    addBoxes(0, 100, 256, 60);
    addBoxes(250, 254, 254, 1);
    const TDoubleRect window{0, 0, 100, 256};
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(walkAll(&tree, window, 0).empty());
    TQTreeWalker underWay;
    std::vector<TElement *> walked{underWay.GetFirstElementForRectangle(&tree, window.MinX, window.MinY,
                                                                        window.MaxX, window.MaxY, 0)};
    ASSERT_NE(walked.front(), nullptr);
    // The leaves right of the window divide into many levels of cells; the
    // walk's way stays.
    addBoxes(140, 254, 254, 300);
    for (int i = 0; i < 1000; ++i)
        walkAll(&tree, {200, 0, 256, 256}, 0);
    while (TElement *e = underWay.GetNextElement())
        walked.push_back(e);
    std::vector<TElement *> expected;
    expectedWalk(&tree, window, expected);
    EXPECT_EQ(walked, expected);
}

// A walker of a class of its own that passes by some cells is asked about
// each cell on every walk, also once the tree answers its walks from its
// table of cells.
TEST_F(QTree, AWalkerThatPassesByCellsIsAskedOnEveryWalk)
{
    // Goes into no cell lying wholly right of x = 128.
    class LeftWalker : public TQTreeWalker {
    public:
        bool CellIsOverRectangle(const TQTree *cell) const override
        {
            return cell->QXMin() < 128 && TQTreeWalker::CellIsOverRectangle(cell);
        }
    };
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(4);
    for (int i = 0; i < 64; ++i) {
        auto *e = makeBox(i * 4 + 1, 10, i * 4 + 2, 11);
        layer->AddElement(e);
        tree.Extend(e);
    }
    LeftWalker walker;
    for (int walk = 0; walk < 300; ++walk) {
        int found = 0;
        for (TElement *e = walker.GetFirstElementForRectangle(&tree, 0, 0, 256, 256, 0); e;
             e = walker.GetNextElement()) {
            ASSERT_LT(static_cast<TRectEntity *>(e)->MinX(), 128) << "walk " << walk;
            ++found;
        }
        ASSERT_GT(found, 0) << "walk " << walk;
    }
}
