// The space tree: columns west to east and spaces south to north whatever
// the order of adding, look-ups by point at every level (a point on a
// common edge belongs to the space whose east or north edge it lies on),
// pruning, the class search and the old stream record.

#include "platform/core/elements/OldStream.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

class SpaceTreeTest : public ObjectModelTest {
protected:
    void SetUp() override { RegisterLayoutSheetClasses(); }

    template <typename T = TSpaceTree> static T *space(double minX, double minY, double maxX, double maxY)
    {
        auto *s = new T;
        TRectangle *r = s->GetRect();
        r->SetMinX(minX);
        r->SetMinY(minY);
        r->SetMaxX(maxX);
        r->SetMaxY(maxY);
        return s;
    }
    // A node of 2 x 2 spaces of 10 x 10 from (0, 0), added in the order
    // given by the corners' indices.
    static void fillTwoByTwo(TSpaceTree *node, std::initializer_list<int> order)
    {
        for (int i : order)
            node->AddSpace(space((i % 2) * 10, (i / 2) * 10, (i % 2) * 10 + 10, (i / 2) * 10 + 10));
    }
    static double minXOf(TSpaceTree *s) { return s ? s->MinX() : -1; }
    static double minYOf(TSpaceTree *s) { return s ? s->MinY() : -1; }
};

TEST_F(SpaceTreeTest, ColumnsRunWestToEastAndSpacesSouthToNorthWhateverTheOrderOfAdding)
{
    for (auto order : {std::initializer_list<int>{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}}) {
        std::unique_ptr<TSpaceTree> node(new TSpaceTree);
        fillTwoByTwo(node.get(), order);
        ASSERT_EQ(node->ColumnCount(), 2);
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < 2; ++row) {
                EXPECT_EQ(minXOf(node->GetSpace(col, row)), col * 10);
                EXPECT_EQ(minYOf(node->GetSpace(col, row)), row * 10);
            }
        EXPECT_EQ(node->MinX(), 0);
        EXPECT_EQ(node->MaxX(), 20);
        EXPECT_EQ(node->MaxY(), 20);
    }
}

TEST_F(SpaceTreeTest, GetSpaceOutOfRangeIsNone)
{
    std::unique_ptr<TSpaceTree> node(new TSpaceTree);
    EXPECT_EQ(node->GetSpace(0, 0), nullptr);
    fillTwoByTwo(node.get(), {0, 1, 2, 3});
    for (auto [col, row] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}})
        EXPECT_EQ(node->GetSpace(col, row), nullptr) << col << "," << row;
}

TEST_F(SpaceTreeTest, APointFindsTheSpaceWhoseEastOrNorthEdgeItLiesOn)
{
    std::unique_ptr<TSpaceTree> node(new TSpaceTree);
    fillTwoByTwo(node.get(), {0, 1, 2, 3});
    struct Case {
        double x, y;
        double minX, minY; // of the space found
    } cases[] = {
        {5, 5, 0, 0},     // inside
        {10, 5, 0, 0},    // common edge of two columns: the western one
        {5, 10, 0, 0},    // common edge of two rows: the southern one
        {10, 10, 0, 0},   // the common corner of all four
        {15, 15, 10, 10}, // inside the north-east one
        {0, 5, 0, 0},     // the outer west edge
        {20, 20, 10, 10}, // the outer north-east corner
        {15, 0, 10, 0},   // the outer south edge
    };
    for (const Case &c : cases) {
        TSpaceTree *found = node->FindSpaceByCoord(c.x, c.y);
        ASSERT_NE(found, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(found->MinX(), c.minX) << c.x << "," << c.y;
        EXPECT_EQ(found->MinY(), c.minY) << c.x << "," << c.y;
    }
    EXPECT_EQ(node->FindSpaceByCoord(25, 5), nullptr);
    EXPECT_EQ(node->FindSpaceByCoord(5, -1), nullptr);
}

TEST_F(SpaceTreeTest, FindLevelSpaceStartsAtTheNodeWithItsEdgesAndDescends)
{
    std::unique_ptr<TSpaceTree> node(new TSpaceTree);
    TSpaceTree *west = space(0, 0, 10, 10);
    node->AddSpace(west);
    node->AddSpace(space(10, 0, 20, 10));
    west->AddSpace(space(0, 0, 5, 10));
    west->AddSpace(space(5, 0, 10, 10));
    EXPECT_EQ(node->FindLevelSpace(20, 10, 0), node.get()) << "a point on the node's edge";
    EXPECT_EQ(node->FindLevelSpace(21, 10, 0), nullptr);
    EXPECT_EQ(node->FindLevelSpace(3, 3, 1), west);
    TSpaceTree *deep = node->FindLevelSpace(7, 3, 2);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->MinX(), 5);
    EXPECT_EQ(node->FindLevelSpace(15, 3, 2), nullptr) << "the eastern space holds no finer ones";
}

TEST_F(SpaceTreeTest, FreeEmptySpacesLeavesNodesWithSpacesAndMakesNoMatrix)
{
    std::unique_ptr<TSpaceTree> node(new TSpaceTree);
    TSpaceTree *kept = space(0, 0, 10, 10);
    node->AddSpace(kept);
    node->AddSpace(space(0, 10, 10, 20));
    node->AddSpace(space(10, 0, 20, 10));
    kept->AddSpace(space(0, 0, 5, 5));
    node->FreeEmptySpaces();
    EXPECT_EQ(node->ColumnCount(), 1);
    EXPECT_EQ(node->GetSpace(0, 0), kept);
    EXPECT_EQ(node->GetSpace(0, 1), nullptr);
    node->UpdateRect();
    EXPECT_EQ(node->MaxX(), 10);
    EXPECT_EQ(node->MaxY(), 10);

    std::unique_ptr<TSpaceTree> bare(new TSpaceTree);
    EXPECT_TRUE(bare->NoSpaces());
    bare->FreeEmptySpaces();
    EXPECT_FALSE(bare->HasMatrix());
    EXPECT_EQ(bare->GetCount(), 0);
}

TEST_F(SpaceTreeTest, ClassSearchFindsTheDeepestMatchAlongTheLastBranch)
{
    std::unique_ptr<TSMO> smo(new TSMO);
    auto *outer = space<TUserMapSpace>(0, 0, 100, 100);
    auto *inner = space<TUserMapSpace>(10, 10, 20, 20);
    auto *other = space<TMapSpace>(50, 50, 60, 60);
    smo->AddElement(outer);
    outer->AddElement(inner);
    outer->AddElement(other);
    EXPECT_EQ(smo->GetUserMapSpace(15, 15), inner);
    EXPECT_EQ(smo->GetUserMapSpace(55, 55), outer) << "a plain map space inside is not of the class";
    EXPECT_EQ(smo->GetUserMapSpace(100, 100), outer) << "edges count";
    EXPECT_EQ(smo->GetUserMapSpace(101, 50), nullptr);
}

TEST_F(SpaceTreeTest, MatrixIsAChildMadeOnFirstUseAndReplacedByWriting)
{
    std::unique_ptr<TSpaceTree> node(new TSpaceTree);
    EXPECT_FALSE(node->HasMatrix());
    TSpaceMatrix *first = node->Matrix();
    EXPECT_EQ(node->IndexOf(first), 0);
    auto *second = new TSpaceMatrix;
    node->SetMatrix(second);
    EXPECT_EQ(node->Matrix(), second);
    EXPECT_EQ(node->GetCount(), 1) << "the matrix written replaces the one held";
}

} // namespace
} // namespace pluvo::test

// Replays the seeds of the sheet list fuzz target and fixed mutations of
// them. Seeds: a list in Windows-1250 with a blank line and a short
// abbreviation, one with a bad line, one with tabs, negative and large
// numbers and a short line, one in UTF-8 with a mark.
#include "fuzz_SheetList.h"

#include "platform/core/testing/Fuzzing.h"

TEST(SheetListFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/seznam"), &FuzzSheetList, &runs), 4);
    EXPECT_GT(runs, 4 * 100);
}
