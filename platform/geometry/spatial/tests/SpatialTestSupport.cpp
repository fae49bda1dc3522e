/*
 * Makes the boxes, points and layers the spatial tests work on, and flattens a quadtree's walk or
 * its cells into plain lists that a test can count and compare.
 */
#include "SpatialTestSupport.h"

#include "platform/core/testing/ObjectModelTest.h"

namespace pluvo::test {

void SpatialTest::TearDown()
{
    // The tree check comes last, after the base teardown, so a derived fixture drops its own
    // layers before calling this.
    GeometryTest::TearDown();
    ExpectSoundTrees();
}

void SpatialWorldTest::TearDown()
{
    GeometryWorldTest::TearDown();
    ExpectSoundTrees();
}

TOldMainTool *SpatialWorldTest::mainTool() const
{
    // Gives null when the main tool is of another class.
    return dynamic_cast<TOldMainTool *>(world->MainTool());
}

TRectEntity *makeBox(double minX, double minY, double maxX, double maxY)
{
    auto *e = new TRectEntity;
    e->SetByDoubleRect({minX, minY, maxX, maxY});
    return e;
}

TPointElement *makePoint(double x, double y)
{
    auto *p = new TPointElement;
    p->SetMinX(x);
    p->SetMinY(y);
    return p;
}

Layer makeLayer()
{
    return std::make_unique<TOwnerEntity>();
}

std::vector<TElement *> walkAll(TQTree *tree, const TDoubleRect &r, double tolerance)
{
    std::vector<TElement *> out;
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, r.MinX, r.MinY, r.MaxX, r.MaxY, tolerance); e;
         e = walker.GetNextElement())
        out.push_back(e);
    return out;
}

std::map<TElement *, int> countsOf(const std::vector<TElement *> &walked)
{
    std::map<TElement *, int> counts;
    for (TElement *e : walked)
        ++counts[e];
    return counts;
}

std::vector<TQTree *> cellsOf(TQTree *tree)
{
    // A cell comes before its quarters: a root split once gives five entries, an unsplit one just
    // itself.
    std::vector<TQTree *> out{tree};
    if (tree->HasQuarters())
        for (int k = 0; k < 4; ++k)
            for (TQTree *c : cellsOf(tree->Quarter(k)))
                out.push_back(c);
    return out;
}

} // namespace pluvo::test
