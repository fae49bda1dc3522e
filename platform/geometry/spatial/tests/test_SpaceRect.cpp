// The line-end cell tree: lines listed under their first or last point,
// a full leaf dividing into its four named children, points on the
// dividing lines, ends that all lie together, and a failing division.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/geometry/spatial/e_SpaceRect.h"

#include <stdexcept>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A cell whose children can be made to fail.
class TFailingSpaceCell : public TSpaceLineBegEndCell {
    PLUVO_CLASS(TFailingSpaceCell, TSpaceLineBegEndCell)
public:
    static inline int cellsLeft = 1 << 30;
    TFailingSpaceCell()
    {
        if (cellsLeft-- <= 0)
            throw std::runtime_error("no more cells");
    }
};
PLUVO_DEFINE_CLASS_NOPROPS(TFailingSpaceCell, TSpaceLineBegEndCell, "test_SpaceRect")

class SpaceRect : public SpatialTest {
protected:
    void TearDown() override
    {
        root.reset();
        layer.reset();
        SpatialTest::TearDown();
    }
    // A line of the layer from (x, y) a little to the right.
    TPolyLineElement *lineFrom(double x, double y)
    {
        auto *l = makeLine({{x, y}, {x + 1, y + 2}});
        layer->AddElement(l);
        return l;
    }
    template <typename Cell = TSpaceLineBegEndCell> void makeRoot()
    {
        root.reset(new Cell);
        root->SetByDoubleRect({0, 0, 1000, 1000});
    }

    Layer layer = makeLayer();
    std::unique_ptr<TSpaceLineBegEndCell> root;
};

} // namespace

TEST_F(SpaceRect, LeafListsLinesByTheirEndsUntilItIsFull)
{
    makeRoot();
    EXPECT_TRUE(root->Last());
    EXPECT_EQ(root->Begins(), nullptr) << "made on first use";
    for (int i = 0; i < 200; ++i)
        root->AddLine(lineFrom(i * 4.5, i * 3.5), true);
    for (int i = 0; i < 56; ++i)
        root->AddLine(lineFrom(i * 10, 900), false);
    EXPECT_TRUE(root->Last());
    EXPECT_EQ(root->Count(), 256);
    ASSERT_NE(root->Ends(), nullptr);
    EXPECT_EQ(root->Begins()->GetName(), QStringLiteral("BEGINS"));
    EXPECT_EQ(root->Ends()->GetName(), QStringLiteral("ENDS"));
    EXPECT_EQ(root->Begins()->GetCount(), 200);
    EXPECT_EQ(root->Ends()->GetCount(), 56);
    // The list's box covers its lines.
    EXPECT_GE(root->Ends()->MaxY(), 902);
}

TEST_F(SpaceRect, FullLeafDividesIntoItsFourNamedChildren)
{
    makeRoot();
    std::vector<TPolyLineElement *> lines;
    for (int i = 0; i < 257; ++i) {
        // Spread over the square, and some exactly on the dividing lines.
        const double x = i % 3 == 0 ? 500 : (i * 37) % 1000, y = i % 5 == 0 ? 500 : (i * 53) % 1000;
        lines.push_back(lineFrom(x, y));
        // Every other line is listed under its last point.
        root->AddLine(lines.back(), i % 2 == 0);
    }
    ASSERT_FALSE(root->Last());
    EXPECT_EQ(root->SplitX(), 500);
    EXPECT_EQ(root->SplitY(), 500);
    EXPECT_EQ(namesOf(*root), (QStringList{"LEVY DOLNI", "LEVY HORNI", "PRAVY DOLNI", "PRAVY HORNI"}))
        << "the lists are gone, the children came in this order";
    const TDoubleRect boxes[4] = {
        {0, 0, 500, 500}, {0, 500, 500, 1000}, {500, 0, 1000, 500}, {500, 500, 1000, 1000}};
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
        auto *child = static_cast<TSpaceLineBegEndCell *>(root->Child(k));
        EXPECT_TRUE(child->Last());
        EXPECT_EQ((TDoubleRect{child->MinX(), child->MinY(), child->MaxX(), child->MaxY()}), boxes[k]);
        sum += child->Count();
    }
    EXPECT_EQ(sum, 257);
    EXPECT_EQ(root->Count(), 257);
    // Each line sits in the child that holds its end: X below the middle
    // goes left, otherwise right; Y below goes down, otherwise up.
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool begin = i % 2 == 0;
        double x = 0, y = 0;
        lines[i]->GetOrientedCoord(0, begin, x, y);
        const int k = (x < 500 ? 0 : 2) + (y < 500 ? 0 : 1);
        auto *child = static_cast<TSpaceLineBegEndCell *>(root->Child(k));
        TPolyLineString *list = begin ? child->Begins() : child->Ends();
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->IndexOf(lines[i]), 0) << x << ", " << y;
        EXPECT_EQ(lines[i]->GetOwnersCount(), 2) << "the layer and the one list";
    }
}

TEST_F(SpaceRect, EndsThatAllLieTogetherStopTheDividing)
{
    makeRoot();
    for (int i = 0; i < 600; ++i)
        root->AddLine(lineFrom(123.25, 456.5), true);
    EXPECT_EQ(root->Count(), 600);
    // The cells divided down to where the midpoint separates nothing more,
    // then one leaf took the rest.
    int depth = 0;
    const TSpaceRect *cell = root.get();
    while (!cell->Last()) {
        const int k = (123.25 < cell->SplitX() ? 0 : 2) + (456.5 < cell->SplitY() ? 0 : 1);
        cell = cell->Child(k);
        ++depth;
    }
    EXPECT_LT(depth, 80);
    EXPECT_EQ(cell->ItemsCount(), 600);
}

TEST_F(SpaceRect, FailingDivisionShowsItsErrorAndKeepsTheLeaf)
{
    port::ScriptedHost host;
    makeRoot<TFailingSpaceCell>();
    for (int i = 0; i < 256; ++i)
        root->AddLine(lineFrom(i * 3, i * 3), true);
    TFailingSpaceCell::cellsLeft = 2;
    auto *last = lineFrom(10, 10);
    root->AddLine(last, true);
    TFailingSpaceCell::cellsLeft = 1 << 30;
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Error: TSpaceLineBegEndCell.AddLine")});
    EXPECT_TRUE(root->Last());
    EXPECT_EQ(root->Count(), 256);
    EXPECT_EQ(last->GetOwnersCount(), 1) << "not indexed";
    root->AddLine(nullptr, true);
    EXPECT_EQ(root->Count(), 256);
}
