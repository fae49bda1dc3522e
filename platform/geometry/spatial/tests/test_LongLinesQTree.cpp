// The quadtree over long lines: the run boxes answer exactly as a line's
// own segment test, and a tree built over lines of 50,000 vertices holds
// each line in exactly the leaves its segments reach, however the build
// was scoped.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/spatial/LineRunBoxes.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using LongLinesQTree = SpatialTest;

// A winding line of the given vertices over a square of 10 km, with
// stretches along the axes so that segments touch cell edges exactly.
TPolyLineElement *windingLine(std::mt19937 &random, int vertices)
{
    std::uniform_real_distribution<double> turn(-0.3, 0.3);
    auto *line = new TPolyLineElement;
    double x = 5000, y = 5000, heading = 0;
    for (int k = 0; k < vertices; ++k) {
        if (k % 1000 < 20) {
            x = std::round(x); // an axis-parallel stretch on whole metres
            line->AddXY(x, y + (k % 2));
            continue;
        }
        heading += turn(random);
        x = std::clamp(x + 3 * std::cos(heading), 0.0, 10000.0);
        y = std::clamp(y + 3 * std::sin(heading), 0.0, 10000.0);
        line->AddXY(x, y);
    }
    line->RecalculateRect();
    return line;
}

// Every leaf of the tree holds each of the lines exactly when the box of
// one of the line's segments touches the leaf's square. Answers how many
// leaves there are and how often a line is held.
struct LeavesAndHeld {
    int leaves = 0;
    int held = 0;
};
LeavesAndHeld expectHeldWhereSegmentsAre(TQTree &tree, const std::vector<TPolyLineElement *> &lines,
                                         const std::string &what)
{
    LeavesAndHeld counted;
    bool failed = false;
    const std::function<void(TQTree &)> visit = [&](TQTree &cell) {
        if (cell.HasQuarters()) {
            for (int k = 0; k < 4; ++k)
                visit(*cell.Quarter(k));
            return;
        }
        ++counted.leaves;
        const double w = double(cell.Width64());
        for (TPolyLineElement *line : lines) {
            const bool expected =
                line->IsOverRegionEx(cell.QXMin(), cell.QYMin(), cell.QXMin() + w, cell.QYMin() + w);
            const bool holds = line->IsMyOwner(&cell);
            counted.held += holds ? 1 : 0;
            // The first wrong leaf is enough to tell.
            if (holds != expected && !failed) {
                failed = true;
                ADD_FAILURE() << what << ": a line of " << line->GetCoordsCount() << " vertices from "
                              << line->GetX(0) << " " << line->GetY(0) << (holds ? " held" : " not held")
                              << " by the leaf at " << cell.QXMin() << " " << cell.QYMin() << " side " << w;
            }
        }
    };
    visit(tree);
    return counted;
}

// A tree of the layer built by the tool that lets the message loop run on
// the way.
std::unique_ptr<TRectEntityQTree> builtByTool(TEntity *layer)
{
    auto tree = std::make_unique<TRectEntityQTree>();
    TAddEntityToQTree add;
    add.SetNoProgress(true);
    add.SetInput(layer);
    add.SetOutput(tree.get());
    add.DoIt();
    return tree;
}

// Each region is asked twice over, the second time answered from what the
// boxes kept (as many as they keep; more regions than that are worked out
// again), and regions with a number of no value answer as the line too.
TEST_F(LongLinesQTree, RunBoxesAnswerAsTheLineItself)
{
    std::mt19937 random(8);
    std::unique_ptr<TPolyLineElement> line(windingLine(random, 60000));
    const LineRunBoxes runs(*line);
    std::uniform_real_distribution<double> where(-100, 10100);
    std::uniform_real_distribution<double> side(0, 300);
    std::vector<TDoubleRect> regions;
    for (int i = 0; i < 3000; ++i) {
        // Whole-metre regions meet the axis-parallel stretches edge on.
        double x = where(random), y = where(random), w = side(random), h = side(random);
        if (i % 3 == 0) {
            x = std::round(x);
            y = std::round(y);
            w = h = 0;
        }
        regions.push_back({x, y, x + w, y + h});
    }
    ASSERT_GT(regions.size(), 2 * LineRunBoxes::kMostAnswers);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    regions.push_back({nan, 0, 10000, 10000});
    regions.push_back({0, 0, 10000, nan});
    // The line's own answers, from its every segment: the line does not
    // change, so the second pass asks the boxes against the first pass's.
    std::vector<bool> expected;
    expected.reserve(regions.size());
    for (const TDoubleRect &r : regions)
        expected.push_back(line->IsOverRegionEx(r.MinX, r.MinY, r.MaxX, r.MaxY));
    int over = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < regions.size(); ++i) {
            const TDoubleRect &r = regions[i];
            over += expected[i] ? 1 : 0;
            ASSERT_EQ(runs.IsOverRegion(r.MinX, r.MinY, r.MaxX, r.MaxY), expected[i])
                << "pass " << pass << ": " << r.MinX << " " << r.MinY << " " << r.MaxX << " " << r.MaxY;
        }
    EXPECT_GT(over, 200);
    EXPECT_LT(over, 5800);
    // Lines too short to have a segment answer no.
    std::unique_ptr<TPolyLineElement> single(makeLine({{1, 1}}));
    EXPECT_FALSE(LineRunBoxes(*single).IsOverRegion(0, 0, 2, 2));
}

// A line with vertices of no value (NaN in x, in y or both) at the start,
// inside or at the end of a run of segments: the boxes still answer as the
// line itself, also for regions that hold a run's whole box.
TEST_F(LongLinesQTree, RunBoxesAnswerAsTheLineWithVerticesOfNoValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        std::vector<int> at; // the vertices made NaN
        int coordinate;      // 0: x, 1: y, 2: both
    };
    // 40 vertices on a diagonal: runs of 16 segments are vertices 0..16,
    // 16..32, 32..39.
    const Case cases[] = {
        {"none", {}, 2},
        {"the first vertex", {0}, 2},
        {"the first vertex, x only", {0}, 0},
        {"the second vertex", {1}, 2},
        {"a run's last vertex, the next one's first", {16}, 2},
        {"a run's second vertex, y only", {17}, 1},
        {"two vertices in a row", {20, 21}, 2},
        {"all of a run but its first", {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}, 2},
        {"all of a run but its last", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}, 2},
        {"all of the last run but its last vertex", {32, 33, 34, 35, 36, 37, 38}, 2},
        {"the last vertex", {39}, 2},
    };
    for (const Case &c : cases) {
        auto line = std::make_unique<TPolyLineElement>();
        for (int k = 0; k < 40; ++k) {
            const bool none = std::find(c.at.begin(), c.at.end(), k) != c.at.end();
            line->AddXY(none && c.coordinate != 1 ? nan : 10.0 * k, none && c.coordinate != 0 ? nan : 10.0 * k);
        }
        const LineRunBoxes runs(*line);
        // Squares around each vertex, around each run and around the whole
        // line, and squares off it.
        std::vector<TDoubleRect> regions;
        for (int k = 0; k < 40; ++k)
            regions.push_back({10.0 * k - 1, 10.0 * k - 1, 10.0 * k + 1, 10.0 * k + 1});
        for (const int first : {0, 16, 32})
            regions.push_back({10.0 * first - 1, 10.0 * first - 1, 10.0 * (first + 16) + 1, 10.0 * (first + 16) + 1});
        regions.push_back({-5, -5, 500, 500});
        regions.push_back({5, 5, 6, 6});
        regions.push_back({200, 0, 300, 50});
        for (const TDoubleRect &r : regions)
            EXPECT_EQ(runs.IsOverRegion(r.MinX, r.MinY, r.MaxX, r.MaxY),
                      line->IsOverRegionEx(r.MinX, r.MinY, r.MaxX, r.MaxY))
                << c.name << ": " << r.MinX << " " << r.MinY << " " << r.MaxX << " " << r.MaxY;
    }
}

// The boxes note the line's list of vertex objects as they are made, in
// whatever order the objects lie in memory: the full check finds the list
// as it was, and finds it changed when two neighbouring objects are
// exchanged anywhere (at a run's edge or inside one) or one is moved to the
// end, with no vertex moved or made.
TEST_F(LongLinesQTree, RunBoxesNoteTheirListInAnyOrderOfVertexObjects)
{
    constexpr int kCount = 600;
    std::mt19937 random(12);
    std::unique_ptr<TPolyLineElement> source(windingLine(random, kCount));
    std::unique_ptr<TPolyLineElement> other(windingLine(random, kCount));
    struct Case {
        const char *name;
        std::function<TElement *(int)> vertex; // the k-th vertex of the line
    };
    const Case cases[] = {
        {"as made", [&](int k) { return source->GetCoord(k); }},
        {"in reverse", [&](int k) { return source->GetCoord(kCount - 1 - k); }},
        {"from two lines in turn", [&](int k) { return (k % 2 ? other : source)->GetCoord(k); }},
        {"blocks of 15, 16 and 17 in turn from two lines",
         [&, fromOther = [] {
              std::vector<bool> f;
              for (int block = 0; int(f.size()) < kCount; ++block)
                  f.insert(f.end(), size_t(15 + block % 3), block % 2 == 1);
              return f;
          }()](int k) { return (fromOther[size_t(k)] ? other : source)->GetCoord(k); }},
        {"every third from another line", [&](int k) { return (k % 3 == 2 ? other : source)->GetCoord(k); }},
        {"shuffled",
         [&, order = [] {
              std::vector<int> o(kCount);
              std::iota(o.begin(), o.end(), 0);
              std::shuffle(o.begin(), o.end(), std::mt19937(3));
              return o;
          }()](int k) { return source->GetCoord(order[size_t(k)]); }},
    };
    for (const Case &c : cases) {
        auto line = std::make_unique<TPolyLineElement>();
        for (int k = 0; k < kCount; ++k)
            line->AddElement(c.vertex(k));
        ASSERT_NE(line->DirectVertices(), nullptr) << c.name;
        const LineRunBoxes boxes(*line);
        EXPECT_TRUE(boxes.StillHolds(*line, true)) << c.name;
        for (const int at : {0, 1, 14, 15, 16, 17, 31, 32, 33, 300, kCount - 2}) {
            line->ExchangeElementsIndex(at, at + 1);
            EXPECT_FALSE(boxes.StillHolds(*line, true)) << c.name << ": exchanged at " << at;
            EXPECT_TRUE(boxes.StillHolds(*line, false)) << c.name << ": no vertex moved";
            line->ExchangeElementsIndex(at, at + 1);
            EXPECT_TRUE(boxes.StillHolds(*line, true)) << c.name << ": exchanged back at " << at;
        }
        for (const int at : {0, 16, 17, 300}) {
            TElement *moved = line->GetCoord(at);
            line->RemoveElementIndex(at);
            line->AddElement(moved);
            EXPECT_FALSE(boxes.StillHolds(*line, true)) << c.name << ": vertex " << at << " moved to the end";
            line->RemoveElementIndex(kCount - 1);
            line->InsertElement(at, moved);
            EXPECT_TRUE(boxes.StillHolds(*line, true)) << c.name << ": put back at " << at;
        }
    }
}

// Every leaf holds a long line exactly when one of the line's segment
// boxes touches the leaf's square, built element by element, in one
// scope, or by the tool that lets the message loop run on the way.
TEST_F(LongLinesQTree, LeavesHoldLongLinesWhereTheirSegmentsAre)
{
    std::mt19937 random(31);
    auto layer = std::make_unique<TPolyLineString>();
    std::vector<TPolyLineElement *> longLines;
    for (int l = 0; l < 3; ++l) {
        longLines.push_back(windingLine(random, 50000));
        layer->AddElement(longLines.back());
    }
    std::uniform_real_distribution<double> where(0, 10000);
    for (int i = 0; i < 3000; ++i) {
        const double x = where(random), y = where(random);
        layer->AddElement(makeLine({{x, y}, {x + 5, y + 3}, {x + 9, y - 2}}));
    }
    const auto check = [&](TQTree &tree, const char *how) {
        const LeavesAndHeld counted = expectHeldWhereSegmentsAre(tree, longLines, how);
        EXPECT_GT(counted.leaves, 100) << how;
        EXPECT_GT(counted.held, 30) << how;
    };
    {
        TRectEntityQTree tree;
        for (TElement *e : layer->Children())
            tree.Extend(e);
        check(tree, "one by one");
    }
    {
        TRectEntityQTree tree;
        {
            const QTreeBuildScope scope;
            for (TElement *e : layer->Children())
                tree.Extend(e);
        }
        check(tree, "in one scope");
    }
    {
        auto *tree = new TRectEntityQTree;
        TAddEntityToQTree add;
        add.SetNoProgress(true);
        add.SetInput(layer.get());
        add.SetOutput(tree);
        add.DoIt();
        check(*tree, "by the tool");
        delete tree;
    }
}

// Short lines too are held by exactly the leaves their segments reach:
// lines wholly within a leaf, lines across leaf edges whose box reaches
// leaves no segment does (an L), lines lying on a leaf's edge, and lines
// without a segment (a single vertex), whose box lies in a leaf but which
// no leaf holds; as vertex elements and as a block of coordinates.
TEST_F(LongLinesQTree, LeavesHoldShortLinesWhereTheirSegmentsAre)
{
    std::mt19937 random(41);
    std::uniform_int_distribution<int> where(0, 1000);
    std::uniform_int_distribution<int> kind(0, 3);
    auto layer = std::make_unique<TPolyLineString>();
    std::vector<TPolyLineElement *> lines;
    for (int i = 0; i < 1500; ++i) {
        const double x = where(random), y = where(random);
        std::vector<TDoubleCoord> points;
        switch (kind(random)) {
        case 0:
            points = {{x, y}};
            break;
        case 1:
            points = {{x, y}, {x + 0.5, y + 0.25}};
            break;
        case 2: // an L reaching across leaf edges
            points = {{x, y}, {x + 40, y}, {x + 40, y + 40}};
            break;
        default: // along a whole-number line, as leaf edges are
            points = {{x, y}, {x, y + 64}};
            break;
        }
        auto *line = new TPolyLineElement;
        if (i % 2) {
            for (const TDoubleCoord &p : points)
                line->AddXY(p.X, p.Y);
        } else {
            std::vector<double> xy;
            for (const TDoubleCoord &p : points)
                xy.insert(xy.end(), {p.X, p.Y});
            line->AddXYs(xy.data(), int(points.size()));
        }
        line->RecalculateRect();
        lines.push_back(line);
        layer->AddElement(line);
    }
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(8);
    for (TElement *e : layer->Children())
        tree.Extend(e);
    EXPECT_GT(expectHeldWhereSegmentsAre(tree, lines, "short lines").leaves, 200);
}

// A line whose stored box is no usable box (no vertex, vertices beyond
// the coordinates the tree takes, vertices of no value) is not indexed and
// does not place or grow the tree, whether the tree is empty or not.
TEST_F(LongLinesQTree, LinesWithoutAUsableBoxAreNotIndexed)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        std::vector<TDoubleCoord> points;
    } cases[] = {
        {"no vertex", {}},
        {"beyond the coordinates taken", {{1e31, 0}, {1e31, 1}}},
        {"a vertex of no value", {{nan, nan}}},
    };
    for (const Case &c : cases) {
        for (const bool placed : {false, true}) {
            auto layer = std::make_unique<TPolyLineString>();
            TRectEntityQTree tree;
            if (placed) {
                auto *first = new TPolyLineElement;
                first->AddXY(1, 1);
                first->AddXY(3, 2);
                first->RecalculateRect();
                layer->AddElement(first);
                tree.Extend(first);
            }
            const int width = tree.QWidth();
            auto *line = new TPolyLineElement;
            for (const TDoubleCoord &p : c.points)
                line->AddXY(p.X, p.Y);
            line->RecalculateRect();
            layer->AddElement(line);
            tree.Extend(line);
            EXPECT_EQ(tree.ElementsCount(), placed ? 1 : 0) << c.name << (placed ? ", placed" : ", empty");
            EXPECT_EQ(tree.QWidth(), width) << c.name << (placed ? ", placed" : ", empty");
            EXPECT_EQ(line->GetOwnersCount(), 1) << c.name << ": held by its layer alone";
        }
    }
}

// A short line enters the tree by its stored box, which whoever moves a
// vertex brings up to date (RecalculateRect of every line holding the
// vertex). A tree built after the move finds the lines where the vertex
// went and no longer where it was, whichever road moved it; a tree built
// after the move is undone finds them where they were again. Built element
// by element (the tool) and all at once (as a layer's tree is).
TEST_F(LongLinesQTree, ShortLinesAreFoundWhereAMovedVertexWent)
{
    using Move = std::function<void(TPolyLineElement &line, TPolyLineElement &sharing, double x, double y)>;
    struct Case {
        const char *name;
        Move move; // vertex 1 of the line, vertex 0 of the sharing one
    };
    const Case cases[] = {
        {"through the line",
         [](TPolyLineElement &line, TPolyLineElement &, double x, double y) {
             line.SetX(1, x);
             line.SetY(1, y);
         }},
        {"through the vertex element", [](TPolyLineElement &line, TPolyLineElement &, double x,
                                          double y) { line.GetCoord(1)->setXY(x, y); }},
        {"through a shared vertex of another line", [](TPolyLineElement &, TPolyLineElement &sharing, double x,
                                                       double y) { sharing.GetCoord(0)->setXY(x, y); }},
        {"through a script's element",
         [](TPolyLineElement &line, TPolyLineElement &, double x, double y) {
             const qint32 ref = ElementHandles::refOf(line.GetCoord(1));
             ElementHandles::elementOf(ref)->SetPropertyStringByName(QStringLiteral("X"), QString::number(x));
             ElementHandles::elementOf(ref)->SetPropertyStringByName(QStringLiteral("Y"), QString::number(y));
         }},
    };
    // The lines holding the vertex get their boxes anew, as a mover does.
    const auto boxesUpToDate = [](TElement *vertex) {
        for (int i = 0; i < vertex->GetOwnersCount(); ++i)
            if (auto *line = ElementAs<TPolyElement>(vertex->GetOwnerEntity(i)))
                line->RecalculateRect();
    };
    // The element the tree finds at the point (a hit within 0.5), and
    // whether a window query over the point brings `line`.
    struct Found {
        TElement *hit;
        bool windowed;
    };
    const auto findAt = [](TRectEntityQTree *tree, double x, double y, TElement *line) {
        TFindRectEntityInQTreeByXY find;
        find.SetInput(tree);
        find.SetX(x);
        find.SetY(y);
        find.SetTolerance(0.5);
        find.DoIt();
        const std::vector<TElement *> walked = walkAll(tree, {x - 0.5, y - 0.5, x + 0.5, y + 0.5}, 0);
        return Found{find.Output(), std::find(walked.begin(), walked.end(), line) != walked.end()};
    };
    for (const Case &c : cases)
        for (const bool byTool : {true, false}) {
            const std::string name = std::string(c.name) + (byTool ? ", by the tool" : ", all at once");
            // Short lines enough for many leaves, none near the corners
            // where the two lines are and where the vertex goes.
            std::mt19937 random(23);
            std::uniform_real_distribution<double> where(200, 800);
            auto layer = std::make_unique<TPolyLineString>();
            for (int i = 0; i < 600; ++i) {
                const double x = where(random), y = where(random);
                layer->AddElement(makeLine({{x, y}, {x + 4, y + 2}, {x + 7, y - 1}}));
            }
            auto *line = new TPolyLineElement;
            line->AddXY(100, 100);
            line->AddXY(104, 100);
            auto *sharing = new TPolyLineElement;
            sharing->AddElement(line->GetCoord(1));
            sharing->AddXY(104, 110);
            line->RecalculateRect();
            sharing->RecalculateRect();
            layer->AddElement(line);
            layer->AddElement(sharing);
            const auto built = [&]() {
                auto tree = std::make_unique<TRectEntityQTree>();
                tree->SetMaxLeafCount(8);
                if (byTool) {
                    TAddEntityToQTree add;
                    add.SetNoProgress(true);
                    add.SetInput(layer.get());
                    add.SetOutput(tree.get());
                    add.DoIt();
                } else {
                    tree->ExtendByAll(layer->Children());
                }
                return tree;
            };
            TElement *vertex = line->GetCoord(1);
            ASSERT_EQ(vertex, sharing->GetCoord(0)) << name;
            // Where the vertex is, where it goes, and back again.
            for (const TDoubleCoord to : {TDoubleCoord{950, 950}, TDoubleCoord{104, 100}}) {
                c.move(*line, *sharing, to.X, to.Y);
                boxesUpToDate(vertex);
                const bool away = to.X == 950;
                const std::string step = name + (away ? ": moved" : ": moved back");
                std::unique_ptr<TRectEntityQTree> tree = built();
                ASSERT_GT(tree->LeavesCount(), 64) << step;
                const Found there = findAt(tree.get(), to.X, to.Y, line);
                EXPECT_TRUE(there.hit == line || there.hit == sharing) << step << ": at the vertex";
                EXPECT_TRUE(there.windowed) << step << ": at the vertex";
                // Where the vertex was before this move: no segment of
                // either line passes within 0.5 any more.
                const TDoubleCoord from = away ? TDoubleCoord{104, 100} : TDoubleCoord{950, 950};
                const Found left = findAt(tree.get(), from.X, from.Y, line);
                EXPECT_EQ(left.hit, nullptr) << step << ": where the vertex was";
                if (!away) {
                    EXPECT_FALSE(left.windowed) << step << ": where the vertex was";
                }
                // The line's other end never moved.
                EXPECT_EQ(findAt(tree.get(), 100, 100, line).hit, line) << step << ": the line's first vertex";
            }
        }
}

// Boxes kept over a turn of the message loop: a change made to the line
// during the turn, to a vertex's coordinates or to the list of vertices, is
// seen (the boxes are made anew and answer as the line now does); without
// a change the line's vertices are not read again.
TEST_F(LongLinesQTree, KeptBoxesSeeChangesMadeDuringATurn)
{
    struct Case {
        const char *name;
        std::function<void(TPolyLineElement &)> change; // nil: none
    };
    // Vertex 500 goes far off, so that the segments beside it cross the
    // probe square around (9500, 9500) or no longer do.
    const Case cases[] = {
        {"no change", nullptr},
        {"SetX and SetY",
         [](TPolyLineElement &l) {
             l.GetCoord(500)->SetX(9500);
             l.GetCoord(500)->SetY(9500);
         }},
        {"setXY", [](TPolyLineElement &l) { l.GetCoord(500)->setXY(9500, 9500); }},
        {"vertex values by index",
         [](TPolyLineElement &l) {
             l.SetX(500, 9500);
             l.SetY(500, 9500);
         }},
        {"two vertices exchanged", [](TPolyLineElement &l) { l.ExchangeElementsIndex(500, 1500); }},
        {"a vertex freed", [](TPolyLineElement &l) { l.FreeElementIndex(500); }},
        // No vertex made, none moved: only the order of the list tells.
        {"the far vertex taken out and appended",
         [](TPolyLineElement &l) {
             TElement *far = l.GetCoord(1500);
             l.RemoveElementIndex(1500);
             l.AddElement(far);
         }},
        {"a vertex added", [](TPolyLineElement &l) { l.AddXY(9500, 9500); }},
        {"shared vertices appended",
         [](TPolyLineElement &l) {
             std::unique_ptr<TPolyLineElement> other(makeLine({{9400, 9400}, {9600, 9600}}));
             l.AddPolyLine(other.get(), true);
         }},
    };
    for (const Case &c : cases) {
        std::mt19937 random(5);
        std::unique_ptr<TPolyLineElement> line(windingLine(random, 3000));
        // The far vertex 1500 makes the exchange a change of shape.
        line->GetCoord(1500)->setXY(9500, 9500);
        const QTreeBuildScope scope;
        const LineRunBoxes *before = QTreeBuildScope::RunBoxesOf(*line);
        ASSERT_NE(before, nullptr) << c.name;
        const std::uint64_t read = LineRunBoxes::VerticesRead();
        {
            const QTreeBuildScope::Suspended turn;
            EXPECT_EQ(QTreeBuildScope::RunBoxesOf(*line), nullptr) << c.name << ": no scope during the turn";
            if (c.change)
                c.change(*line);
        }
        const LineRunBoxes *after = QTreeBuildScope::RunBoxesOf(*line);
        ASSERT_NE(after, nullptr) << c.name;
        EXPECT_EQ(QTreeBuildScope::RunBoxesOf(*line), after) << c.name << ": kept within the turn";
        const std::uint64_t reread = LineRunBoxes::VerticesRead() - read;
        EXPECT_EQ(reread, c.change ? uint64_t(line->GetCoordsCount()) : 0u) << c.name;
        // The boxes answer as the line now does, near the change and
        // anywhere else.
        std::uniform_real_distribution<double> where(-100, 10100);
        for (int i = 0; i < 400; ++i) {
            const double x = i == 0 ? 9490 : where(random), y = i == 0 ? 9490 : where(random);
            const double w = i == 0 ? 20 : 150;
            ASSERT_EQ(after->IsOverRegion(x, y, x + w, y + w), line->IsOverRegionEx(x, y, x + w, y + w))
                << c.name << " at " << x << " " << y;
        }
    }
}

// The line's boxes, made within the open scope, are the same boxes after a
// turn that moved only some other element's owners, and the line's
// vertices were not read again.
void expectBoxesKeptOverATurnElsewhere(const TPolyLineElement &line, TOwnerEntity &holder)
{
    const LineRunBoxes *first = QTreeBuildScope::RunBoxesOf(line);
    ASSERT_NE(first, nullptr);
    const std::uint64_t read = LineRunBoxes::VerticesRead();
    {
        const QTreeBuildScope::Suspended turn;
        holder.AddElement(new TOwnerEntity);
    }
    EXPECT_EQ(QTreeBuildScope::RunBoxesOf(line), first);
    EXPECT_EQ(LineRunBoxes::VerticesRead(), read) << "a turn without a change of the line";
}

// Over several turns: a turn that moved some other element's owners leaves
// the boxes (the line's list is found as it was, its vertices not read
// again), and a change of the list's order in a later turn is still seen.
TEST_F(LongLinesQTree, KeptBoxesSeeAListChangedInALaterTurn)
{
    std::mt19937 random(7);
    std::unique_ptr<TPolyLineElement> line(windingLine(random, 3000));
    line->GetCoord(1500)->setXY(9500, 9500);
    auto holder = std::make_unique<TOwnerEntity>();
    const QTreeBuildScope scope;
    const std::uint64_t read = LineRunBoxes::VerticesRead() + uint64_t(line->GetCoordsCount());
    expectBoxesKeptOverATurnElsewhere(*line, *holder);
    {
        const QTreeBuildScope::Suspended turn;
        TElement *far = line->GetCoord(1500);
        line->RemoveElementIndex(1500);
        line->AddElement(far);
    }
    const LineRunBoxes *after = QTreeBuildScope::RunBoxesOf(*line);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(LineRunBoxes::VerticesRead() - read, uint64_t(line->GetCoordsCount()));
    for (const double at : {9490.0, 5000.0, 100.0})
        EXPECT_EQ(after->IsOverRegion(at, at, at + 20, at + 20),
                  line->IsOverRegionEx(at, at, at + 20, at + 20))
            << at;
}

// A line keeping its coordinates in a block: its boxes are read from the
// block, kept over a turn that changed nothing of the line, and made anew
// when a later turn moves one of its coordinates in the block, or makes its
// vertex objects and changes their order.
TEST_F(LongLinesQTree, KeptBoxesOfALineKeepingItsCoordinatesInABlock)
{
    std::mt19937 random(8);
    std::vector<double> xy;
    {
        std::unique_ptr<TPolyLineElement> drawn(windingLine(random, 3000));
        drawn->WalkVertices([&xy](double x, double y) {
            xy.push_back(x);
            xy.push_back(y);
            return true;
        });
    }
    auto line = std::make_unique<TPolyLineElement>();
    line->AddXYs(xy.data(), int(xy.size() / 2));
    ASSERT_TRUE(line->HoldsCoords());
    auto holder = std::make_unique<TOwnerEntity>();
    const QTreeBuildScope scope;
    expectBoxesKeptOverATurnElsewhere(*line, *holder);
    EXPECT_TRUE(line->HoldsCoords()) << "the boxes read the block without making vertex objects";

    const auto agrees = [&line](const char *what) {
        const LineRunBoxes *boxes = QTreeBuildScope::RunBoxesOf(*line);
        ASSERT_NE(boxes, nullptr) << what;
        for (const double at : {9490.0, 5000.0, 100.0})
            EXPECT_EQ(boxes->IsOverRegion(at, at, at + 20, at + 20), line->IsOverRegionEx(at, at, at + 20, at + 20))
                << what << " at " << at;
    };
    {
        const QTreeBuildScope::Suspended turn;
        holder->AddElement(new TOwnerEntity);
        line->SetX(1500, 9500);
        line->SetY(1500, 9500);
    }
    ASSERT_TRUE(line->HoldsCoords());
    agrees("a coordinate moved in the block");
    EXPECT_TRUE(QTreeBuildScope::RunBoxesOf(*line)->IsOverRegion(9490, 9490, 9510, 9510));
    {
        const QTreeBuildScope::Suspended turn;
        TElement *far = line->GetCoord(1500);
        line->RemoveElementIndex(1500);
        line->AddElement(far);
    }
    ASSERT_FALSE(line->HoldsCoords());
    agrees("the vertex objects made and their order changed");
}

// Within a scope, without a turn, a vertex moved is seen at the next use.
TEST_F(LongLinesQTree, KeptBoxesSeeAVertexMovedWithinTheScope)
{
    std::mt19937 random(6);
    std::unique_ptr<TPolyLineElement> line(windingLine(random, 3000));
    const QTreeBuildScope scope;
    EXPECT_FALSE(QTreeBuildScope::RunBoxesOf(*line)->IsOverRegion(9490, 9490, 9510, 9510));
    line->GetCoord(700)->setXY(9500, 9500);
    EXPECT_TRUE(QTreeBuildScope::RunBoxesOf(*line)->IsOverRegion(9490, 9490, 9510, 9510));
}

// What the installed message pump does on its turns.
std::function<void()> g_onTurn;
void turnPump()
{
    if (g_onTurn)
        g_onTurn();
}

// The tool lets the message loop run some 30 times while it builds. Long
// lines are read once for the whole build when nothing changes, and read
// again when a handler moves one of their vertices during a turn.
TEST_F(LongLinesQTree, ToolReadsLongLinesOnceAcrossTurnsUnlessTheyChange)
{
    struct Case {
        const char *name;
        int moveOnTurn; // 0: nothing moves
    };
    for (const Case c : {Case{"unchanged", 0}, Case{"a vertex moved on turn 5", 5}}) {
        std::mt19937 random(17);
        auto layer = std::make_unique<TPolyLineString>();
        std::uniform_real_distribution<double> where(0, 10000);
        // Long lines first and last, short lines between.
        layer->AddElement(windingLine(random, 50000));
        for (int i = 0; i < 3000; ++i) {
            const double x = where(random), y = where(random);
            layer->AddElement(makeLine({{x, y}, {x + 5, y + 3}, {x + 9, y - 2}}));
        }
        layer->AddElement(windingLine(random, 50000));
        auto *first = static_cast<TPolyLineElement *>(layer->Children().front());
        int turns = 0;
        g_onTurn = [&] {
            if (++turns == c.moveOnTurn)
                first->GetCoord(100)->setXY(first->GetX(100) + 1, first->GetY(100));
        };
        SetMessagePump(&turnPump);
        const std::uint64_t read = LineRunBoxes::VerticesRead();
        const std::unique_ptr<TRectEntityQTree> tree = builtByTool(layer.get());
        SetMessagePump(nullptr);
        g_onTurn = nullptr;
        const std::uint64_t reread = LineRunBoxes::VerticesRead() - read;
        EXPECT_GT(turns, 20) << c.name;
        if (c.moveOnTurn == 0)
            EXPECT_EQ(reread, 100000u) << c.name;
        else
            EXPECT_GE(reread, 150000u) << c.name;
        EXPECT_LE(reread, 200000u) << c.name;
    }
}


// One build's use of a line's boxes: the vertices it read to make them, and
// whether its boxes answer as the line itself does near (9500, 9500) and
// anywhere else.
std::uint64_t buildOver(const TPolyLineElement &line, const char *what)
{
    const QTreeBuildScope scope;
    const std::uint64_t read = LineRunBoxes::VerticesRead();
    const LineRunBoxes *boxes = QTreeBuildScope::RunBoxesOf(line);
    EXPECT_NE(boxes, nullptr) << what;
    if (!boxes)
        return 0;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> where(-100, 10100);
    for (int i = 0; i < 300; ++i) {
        const double x = i == 0 ? 9490 : where(random), y = i == 0 ? 9490 : where(random);
        const double w = i == 0 ? 20 : 150;
        EXPECT_EQ(boxes->IsOverRegion(x, y, x + w, y + w), line.IsOverRegionEx(x, y, x + w, y + w))
            << what << " at " << x << " " << y;
    }
    return LineRunBoxes::VerticesRead() - read;
}

// The coordinates of a winding line of 3000 vertices whose vertex 1500 lies
// far off, at (9500, 9500).
std::vector<double> windingCoords(unsigned seed)
{
    std::mt19937 random(seed);
    std::unique_ptr<TPolyLineElement> drawn(windingLine(random, 3000));
    drawn->GetCoord(1500)->setXY(9500, 9500);
    std::vector<double> xy;
    drawn->WalkVertices([&xy](double x, double y) {
        xy.push_back(x);
        xy.push_back(y);
        return true;
    });
    return xy;
}

// Boxes are kept from one build to the next: a line left as it was is not
// read again, and every change between the builds that could make its boxes
// wrong, by whatever road, has them made anew.
TEST_F(LongLinesQTree, BoxesKeptFromOneBuildToTheNextSeeEveryChangeBetween)
{
    struct Lines {
        std::unique_ptr<TPolyLineElement> line;
        // Holds the same vertex objects as an element line (none for a
        // line keeping its coordinates in a block).
        std::unique_ptr<TPolyLineElement> sharing;
        // Vertices made between those of a scattered line.
        std::unique_ptr<TPolyLineElement> strays;
    };
    enum Kind {
        Drawn,     // vertex elements made one after another
        Scattered, // vertex elements made among others, apart in memory
        Block      // coordinates kept in a block
    };
    struct Case {
        const char *name;
        Kind kind;
        std::function<void(Lines &)> change; // nil: none
    };
    const auto remade = [](Lines &l, Kind kind) {
        // The line freed and a line of another shape made, most likely at
        // its address (the slot just freed).
        l.line.reset();
        auto *line = new TPolyLineElement;
        if (kind == Block) {
            const std::vector<double> xy = windingCoords(99);
            line->AddXYs(xy.data(), int(xy.size() / 2));
        } else {
            line->AddPolyLine(l.sharing.get(), false);
        }
        l.line.reset(line);
    };
    const auto exchanged = [](Lines &l) { l.line->ExchangeElementsIndex(500, 1500); };
    // No vertex made, none moved: only the order of the list tells.
    const auto reordered = [](Lines &l) {
        TElement *far = l.line->GetCoord(1500);
        l.line->RemoveElementIndex(1500);
        l.line->AddElement(far);
    };
    const auto movedByIndex = [](Lines &l) {
        l.line->SetX(500, 9500);
        l.line->SetY(500, 9500);
    };
    const Case cases[] = {
        {"nothing changed", Drawn, nullptr},
        {"a vertex moved through the line", Drawn, movedByIndex},
        {"a shared vertex moved through another line", Drawn,
         [](Lines &l) { l.sharing->GetCoord(500)->setXY(9500, 9500); }},
        {"a vertex moved through a script's element",
         Drawn,
         [](Lines &l) {
             const qint32 ref = ElementHandles::refOf(l.line->GetCoord(500));
             ElementHandles::elementOf(ref)->SetPropertyStringByName(QStringLiteral("X"), QStringLiteral("9500"));
             ElementHandles::elementOf(ref)->SetPropertyStringByName(QStringLiteral("Y"), QStringLiteral("9500"));
         }},
        {"a vertex inserted", Drawn, [](Lines &l) { l.line->InsertXY(500, 9500, 9500); }},
        {"the far vertex removed", Drawn, [](Lines &l) { l.line->RemoveElementIndex(1500); }},
        {"a vertex freed", Drawn, [](Lines &l) { l.line->FreeElementIndex(1500); }},
        {"two vertices exchanged", Drawn, exchanged},
        {"the far vertex taken out and appended", Drawn, reordered},
        {"the line freed and another made", Drawn, [&remade](Lines &l) { remade(l, Drawn); }},
        {"scattered: nothing changed", Scattered, nullptr},
        {"scattered: two vertices exchanged", Scattered, exchanged},
        {"scattered: the far vertex taken out and appended", Scattered, reordered},
        {"block: nothing changed", Block, nullptr},
        {"block: a coordinate moved", Block, movedByIndex},
        {"block: vertex elements made", Block, [](Lines &l) { l.line->GetCoord(0); }},
        {"block: vertex elements made and a vertex moved through one", Block,
         [](Lines &l) { l.line->GetCoord(500)->setXY(9500, 9500); }},
        {"block: vertex elements made and put back into a block",
         Block,
         [](Lines &l) {
             l.line->GetCoord(0);
             l.line->KeepChildrenAsValues();
             ASSERT_TRUE(l.line->HoldsCoords());
         }},
        {"block: the line freed and another made", Block, [&remade](Lines &l) { remade(l, Block); }},
    };
    for (const Case &c : cases) {
        Lines l;
        const std::vector<double> xy = windingCoords(5);
        l.line = std::make_unique<TPolyLineElement>();
        if (c.kind == Block) {
            l.line->AddXYs(xy.data(), int(xy.size() / 2));
            ASSERT_TRUE(l.line->HoldsCoords()) << c.name;
        } else {
            l.strays = std::make_unique<TPolyLineElement>();
            for (size_t i = 0; i < xy.size(); i += 2) {
                l.line->AddXY(xy[i], xy[i + 1]);
                for (size_t k = 0; c.kind == Scattered && k < (i / 2) % 3; ++k)
                    l.strays->AddXY(0, 0);
            }
            l.sharing = std::make_unique<TPolyLineElement>();
            l.sharing->AddPolyLine(l.line.get(), true);
        }
        EXPECT_EQ(buildOver(*l.line, c.name), 3000u) << c.name << ": the first build";
        EXPECT_EQ(buildOver(*l.line, c.name), 0u) << c.name << ": a build with nothing changed";
        if (c.change)
            c.change(l);
        const std::uint64_t reread = buildOver(*l.line, c.name);
        EXPECT_EQ(reread, c.change ? uint64_t(l.line->GetCoordsCount()) : 0u) << c.name;
        // Made anew, they are kept again.
        EXPECT_EQ(buildOver(*l.line, c.name), 0u) << c.name << ": the build after";
    }
}

// The boxes of a line that is gone, and those made before some vertex
// moved, are let go of when the next build begins.
TEST_F(LongLinesQTree, BoxesKeptBetweenBuildsGoWhenTheyCanNoLongerHold)
{
    const std::vector<double> xy = windingCoords(5);
    const auto line = [&xy] {
        auto made = std::make_unique<TPolyLineElement>();
        made->AddXYs(xy.data(), int(xy.size() / 2));
        return made;
    };
    auto kept = line();
    auto freed = line();
    buildOver(*kept, "kept");
    buildOver(*freed, "freed");
    const size_t before = QTreeBuildScope::KeptLines();
    freed.reset();
    {
        const QTreeBuildScope scope;
        EXPECT_EQ(QTreeBuildScope::KeptLines(), before - 1) << "the freed line's boxes";
    }
    kept->SetX(10, kept->GetX(10) + 1);
    {
        const QTreeBuildScope scope;
        EXPECT_EQ(QTreeBuildScope::KeptLines(), before - 2) << "boxes made before a vertex moved";
    }
}

// A layer of two long lines among short ones, and an entity whose owners
// a test may change.
struct LongLineLayer {
    std::unique_ptr<TPolyLineString> layer = std::make_unique<TPolyLineString>();
    std::vector<TPolyLineElement *> longLines;
    std::unique_ptr<TOwnerEntity> elsewhere = std::make_unique<TOwnerEntity>();
    // A line held by nothing, sharing the second long line's vertices.
    TPolyLineElement *sharing = nullptr;

    LongLineLayer()
    {
        std::mt19937 random(23);
        std::uniform_real_distribution<double> where(0, 10000);
        for (int l = 0; l < 2; ++l) {
            longLines.push_back(windingLine(random, 20000));
            layer->AddElement(longLines.back());
            for (int i = 0; i < 1500; ++i) {
                const double x = where(random), y = where(random);
                layer->AddElement(makeLine({{x, y}, {x + 5, y + 3}, {x + 9, y - 2}}));
            }
        }
    }

    // A tree of the layer built by the tool, each leaf holding each long
    // line exactly where its segments are.
    std::unique_ptr<TRectEntityQTree> build(const char *what) const
    {
        std::unique_ptr<TRectEntityQTree> tree = builtByTool(layer.get());
        EXPECT_GT(expectHeldWhereSegmentsAre(*tree, longLines, what).held, 20) << what;
        return tree;
    }
};

// The tool run again over a layer it built a tree of reads none of the long
// lines again.
TEST_F(LongLinesQTree, ToolReadsLongLinesOnceForBuildAfterBuild)
{
    const LongLineLayer d;
    for (const std::uint64_t expected : {40000u, 0u, 0u}) {
        const std::uint64_t read = LineRunBoxes::VerticesRead();
        d.build("build after build");
        EXPECT_EQ(LineRunBoxes::VerticesRead() - read, expected);
    }
}

// Freeing the last build's tree moves ownership but changes no line: the
// next build uses the kept boxes without comparing the lines' lists. Any
// other change of ownership meanwhile, while the tree lives or after its
// free, has the lists compared again, and a changed list is seen.
TEST_F(LongLinesQTree, TreesFreedBetweenBuildsLeaveTheKeptListsUnread)
{
    using Step = std::function<void(LongLineLayer &, TRectEntityQTree *)>; // nil: none
    struct Case {
        const char *name;
        Step beforeBuild, whileTreeLives, afterFree;
        std::uint64_t listsChecked, verticesRead; // by the next build
    };
    const Step elsewhere = [](LongLineLayer &d, TRectEntityQTree *) { d.elsewhere->AddElement(new TOwnerEntity); };
    // No vertex made, none moved: only the order of the list tells.
    const Step reordered = [](LongLineLayer &d, TRectEntityQTree *) {
        TPolyLineElement &line = *d.longLines[0];
        TElement *vertex = line.GetCoord(100);
        line.RemoveElementIndex(100);
        line.AddElement(vertex);
    };
    const Case cases[] = {
        {"nothing but the tree's free", nullptr, nullptr, nullptr, 0, 0},
        {"another element's owners changed while the tree lived", nullptr, elsewhere, nullptr, 2, 0},
        {"another element's owners changed after the tree's free", nullptr, nullptr, elsewhere, 2, 0},
        {"a long line's list changed while the tree lived", nullptr, reordered, nullptr, 2, 20000},
        {"a long line's list changed after the tree's free", nullptr, nullptr, reordered, 2, 20000},
        // That build checks its own line, not the layer's.
        {"a long line's list changed, then a build over another line",
         [](LongLineLayer &d, TRectEntityQTree *) {
             d.sharing = new TPolyLineElement;
             d.sharing->AddPolyLine(d.longLines[1], true);
             d.elsewhere->AddElement(d.sharing);
         },
         nullptr,
         [&reordered](LongLineLayer &d, TRectEntityQTree *) {
             reordered(d, nullptr);
             EXPECT_EQ(buildOver(*d.sharing, "another line"), 20000u);
         },
         2, 20000},
        // Added to the tree after the build, the line is held by its leaves
        // alone: the tree's free frees it, and no vertex of the long line.
        {"a line held by the tree alone, sharing a long line's vertices",
         [](LongLineLayer &d, TRectEntityQTree *) {
             d.sharing = new TPolyLineElement;
             d.sharing->AddPolyLine(d.longLines[1], true);
             d.sharing->RecalculateRect();
         },
         [](LongLineLayer &d, TRectEntityQTree *tree) {
             const QTreeBuildScope scope;
             tree->Extend(d.sharing);
             ASSERT_GT(d.sharing->GetOwnersCount(), 0);
         },
         nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        LongLineLayer d;
        if (c.beforeBuild)
            c.beforeBuild(d, nullptr);
        std::unique_ptr<TRectEntityQTree> tree = d.build(c.name);
        if (c.whileTreeLives)
            c.whileTreeLives(d, tree.get());
        tree.reset();
        if (c.afterFree)
            c.afterFree(d, nullptr);
        const std::uint64_t checked = QTreeBuildScope::ListsChecked();
        const std::uint64_t read = LineRunBoxes::VerticesRead();
        d.build(c.name);
        EXPECT_EQ(QTreeBuildScope::ListsChecked() - checked, c.listsChecked) << c.name;
        EXPECT_EQ(LineRunBoxes::VerticesRead() - read, c.verticesRead) << c.name;
    }
}

} // namespace
