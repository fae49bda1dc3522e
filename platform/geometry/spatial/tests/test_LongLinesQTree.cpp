// The quadtree over long lines: the run boxes answer exactly as a line's
// own segment test, and a tree built over lines of 50,000 vertices holds
// each line in exactly the leaves its segments reach, however the build
// was scoped.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/geometry/spatial/LineRunBoxes.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <functional>
#include <random>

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

TEST_F(LongLinesQTree, RunBoxesAnswerAsTheLineItself)
{
    std::mt19937 random(8);
    std::unique_ptr<TPolyLineElement> line(windingLine(random, 60000));
    const LineRunBoxes runs(*line);
    std::uniform_real_distribution<double> where(-100, 10100);
    std::uniform_real_distribution<double> side(0, 300);
    int over = 0;
    for (int i = 0; i < 3000; ++i) {
        // Whole-metre regions meet the axis-parallel stretches edge on.
        double x = where(random), y = where(random), w = side(random), h = side(random);
        if (i % 3 == 0) {
            x = std::round(x);
            y = std::round(y);
            w = h = 0;
        }
        const bool expected = line->IsOverRegionEx(x, y, x + w, y + h);
        over += expected ? 1 : 0;
        ASSERT_EQ(runs.IsOverRegion(x, y, x + w, y + h), expected) << x << " " << y << " " << w << " " << h;
    }
    EXPECT_GT(over, 100);
    EXPECT_LT(over, 2900);
    // Lines too short to have a segment answer no.
    std::unique_ptr<TPolyLineElement> single(makeLine({{1, 1}}));
    EXPECT_FALSE(LineRunBoxes(*single).IsOverRegion(0, 0, 2, 2));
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
        int leaves = 0, held = 0;
        const std::function<void(TQTree &)> visit = [&](TQTree &cell) {
            if (cell.HasQuarters()) {
                for (int k = 0; k < 4; ++k)
                    visit(*cell.Quarter(k));
                return;
            }
            ++leaves;
            const double w = double(cell.Width64());
            for (TPolyLineElement *line : longLines) {
                const bool expected = line->IsOverRegionEx(cell.QXMin(), cell.QYMin(), cell.QXMin() + w,
                                                           cell.QYMin() + w);
                const bool holds = line->IsMyOwner(&cell);
                held += holds ? 1 : 0;
                ASSERT_EQ(holds, expected) << how << " leaf at " << cell.QXMin() << " " << cell.QYMin();
            }
        };
        visit(tree);
        EXPECT_GT(leaves, 100) << how;
        EXPECT_GT(held, 30) << how;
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

} // namespace
