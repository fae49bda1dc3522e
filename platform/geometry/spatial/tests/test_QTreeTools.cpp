// The quadtree's tools: filling a tree from an entity with progress,
// finding the element at a point (also when only the leaf beside the
// point's own holds it), and asking whether anything lies over a box.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

using QTreeTools = SpatialTest;
using AddEntityToQTree = SpatialWorldTest;

} // namespace

TEST_F(AddEntityToQTree, FillsANewTreeWithTheValidRectEntitiesAndReportsProgressEveryStep)
{
    auto *layer = new TOwnerEntity;
    world->AddElement(layer);
    // 104 elements: invalid boxes at 20 and 50, a plain entity at 70.
    for (int i = 0; i < 104; ++i) {
        if (i == 20 || i == 50)
            layer->AddElement(new TRectEntity);
        else if (i == 70)
            layer->AddElement(new TOwnerEntity);
        else
            layer->AddElement(makeBox(i, i, i + 0.5, i + 0.5));
    }
    struct Seen {
        int code;
        int progress;
        QString text;
    };
    std::vector<Seen> seen;
    mainTool()->SetProgressHandler([&](TPluvoMessage *m) {
        Seen s{m->Message(), -1, QString()};
        if (auto *p = dynamic_cast<TProgressMessage *>(m)) {
            s.progress = p->Progress();
            s.text = p->ProcessName();
        }
        if (auto *t = dynamic_cast<TPluvoTextMessage *>(m))
            s.text = t->Text();
        seen.push_back(s);
    });

    auto *tool = new TAddEntityToQTree;
    mainTool()->AddTool(tool);
    tool->SetInput(layer);
    tool->DoIt();
    pump();
    auto *tree = dynamic_cast<TRectEntityQTree *>(tool->Output());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), QStringLiteral("REQT"));
    EXPECT_EQ(tool->IndexOf(tree), 0) << "a tree nobody gave is the tool's own";
    EXPECT_EQ(countsOf(walkAll(tree, {-1, -1, 200, 200}, 0)).size(), 101u);

    std::vector<int> progress;
    QStringList texts;
    for (const Seen &s : seen) {
        if (s.code == tm_Progress)
            progress.push_back(s.progress);
        if (s.code == tm_StartProgress) {
            EXPECT_EQ(s.text, QStringLiteral("Tvorba QTree"));
        }
        if (s.code == tm_ProgressText)
            texts << s.text;
        EXPECT_NE(s.code, tm_EndProgress) << "the progress is left open";
    }
    // Every tenth index (103 div 30 is below 10) among the valid ones.
    EXPECT_EQ(progress, (std::vector<int>{0, 10, 30, 40, 60, 80, 90, 100}));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Bude se ukládat 104 elementů"), QStringLiteral("OK.")}));
    tool->EndProgress();
    mainTool()->SetProgressHandler(nullptr);
}

TEST_F(QTreeTools, AddFillsTheTreeGivenAndIgnoresWhatIsNoEntityOrNoTree)
{
    Layer layer = makeLayer();
    for (int i = 0; i < 5; ++i)
        layer->AddElement(makeBox(i, 0, i + 1, 1));
    TRectEntityQTree given;
    {
        TAddEntityToQTree tool;
        tool.SetNoProgress(true);
        EXPECT_EQ(tool.NumberToPropertyName(0), QStringLiteral("Output"));
        EXPECT_EQ(tool.NumberToPropertyName(3), QStringLiteral("Output"));
        tool.SetInput(layer.get());
        tool.SetOutput(&given);
        tool.DoIt();
        EXPECT_EQ(tool.Output(), &given);
        // Not a tree as output, or no entity as input: nothing happens.
        auto *other = new TOwnerEntity;
        layer->AddElement(other);
        tool.SetOutput(other);
        tool.DoIt();
        EXPECT_EQ(other->GetCount(), 0);
        tool.SetOutput(&given);
        tool.SetInput(layer->Children()[0]);
        tool.DoIt();
    }
    EXPECT_EQ(given.ElementsCount(), 5) << "the tree given outlives the tool";
}

TEST_F(QTreeTools, FindSearchesEveryLeafTheToleranceSquareTouches)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    tree.SetMaxLeafCount(1);
    tree.SetQXMin(0);
    tree.SetQYMin(0);
    tree.SetQWidth(16);
    // A point just left of the dividing line x = 8, and one in the upper
    // right quarter, so that the tree divides.
    auto *nearLine = makePoint(7.9, 2);
    auto *far = makePoint(12, 12);
    auto *onEdge = makePoint(0, 5);
    for (TRectEntity *e : {static_cast<TRectEntity *>(nearLine), static_cast<TRectEntity *>(far),
                           static_cast<TRectEntity *>(onEdge)}) {
        layer->AddElement(e);
        tree.Extend(e);
    }
    ASSERT_TRUE(tree.HasQuarters());
    ASSERT_EQ(tree.Quarter(1)->GetCount(), 0) << "the lower-right leaf does not hold the point";

    TFindRectEntityInQTreeByXY find;
    find.SetInput(&tree);
    struct Case {
        double x, y, tolerance;
        TElement *expected;
    } cases[] = {
        {8.05, 2, 0.2, nearLine},  // in the lower-right leaf, the point in the lower-left one
        {8.05, 2, 0.1, nullptr},   // 0.15 away: outside the tolerance
        {8.05, 2, -0.2, nearLine}, // a negative tolerance counts by its size
        {0, 5, 0.01, onEdge},      // on the root's left edge
        {-0.05, 5, 0.1, onEdge},   // just outside the root
        {12, 12.5, 1, far},        {4, 4, 1, nullptr},
    };
    for (const Case &c : cases) {
        find.SetX(c.x);
        find.SetY(c.y);
        find.SetTolerance(c.tolerance);
        find.DoIt();
        EXPECT_EQ(find.Output(), c.expected) << c.x << ", " << c.y << " within " << c.tolerance;
    }
    // Busy, the tool does nothing; with no tree as input the output stays.
    find.SetX(12);
    find.SetY(12);
    find.SetTolerance(1);
    find.SetBusy(true);
    find.DoIt();
    EXPECT_EQ(find.Output(), nullptr);
    find.SetBusy(false);
    find.SetInput(layer.get());
    find.DoIt();
    EXPECT_EQ(find.Output(), nullptr);
    find.SetInput(&tree);
    find.DoIt();
    EXPECT_EQ(find.Output(), far);
    EXPECT_FALSE(find.Busy()) << "released after the run";
}

TEST_F(QTreeTools, HasElementOverRectangleAnswersByTheBoxOfItsEntity)
{
    Layer layer = makeLayer();
    TRectEntityQTree tree;
    auto *e = makeBox(10, 10, 12, 12);
    layer->AddElement(e);
    tree.Extend(e);
    auto *probe = makeBox(11, 11, 20, 20);
    auto *miss = makeBox(13, 13, 20, 20);
    layer->AddElement(probe);
    layer->AddElement(miss);

    TQTreeHasElementOverRectangle ask;
    EXPECT_EQ(ask.NumberToPropertyName(0), QStringLiteral("REntity"));
    ask.SetInput(&tree);
    ask.SetResult(QStringLiteral("unchanged"));
    ask.DoIt();
    EXPECT_EQ(ask.Result(), QStringLiteral("unchanged")) << "no box to ask about";
    ask.SetPropertyStringByName(QStringLiteral("REntity"), QString::number(ElementHandles::refOf(probe)));
    ask.DoIt();
    EXPECT_EQ(ask.Result(), QStringLiteral("true"));
    ask.SetREntity(miss);
    ask.DoIt();
    EXPECT_EQ(ask.Result(), QStringLiteral("false"));
    // Anything but a rect entity clears it.
    auto *plain = new TOwnerEntity;
    layer->AddElement(plain);
    ask.SetPropertyStringByName(QStringLiteral("REntity"), QString::number(ElementHandles::refOf(plain)));
    EXPECT_EQ(ask.REntity(), nullptr);
}
