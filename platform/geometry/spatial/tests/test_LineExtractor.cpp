// Collecting the lines below an element tree: border lines of areas built
// from lines, the lines of holes, shared or copied, once or as often as
// they are met, within a depth.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/spatial/t_LineExtractor.h"

#include <set>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A map: a line; two areas bordered by lines that share the line s; a
// plain area whose hole is bordered by two lines; a multi-line; a line
// layer with one more line.
class LineExtractor : public SpatialTest {
protected:
    void SetUp() override
    {
        SpatialTest::SetUp();
        map = makeLayer();
        lineA = makeLine({{0, 20}, {10, 20}});
        map->AddElement(lineA);
        s = makeLine({{10, 0}, {10, 10}});
        auto *t = makeLine({{10, 10}, {0, 10}, {0, 0}});
        auto *u = makeLine({{0, 0}, {10, 0}});
        auto *v = makeLine({{10, 10}, {20, 10}, {20, 0}, {10, 0}});
        map->AddElement(makeBorder({{s, true}, {t, true}, {u, true}}));
        map->AddElement(makeBorder({{s, false}, {v, true}}));
        auto *plain = makeArea({{30, 0}, {30, 10}, {40, 10}, {40, 0}});
        h1 = makeLine({{32, 2}, {32, 8}, {38, 8}});
        h2 = makeLine({{38, 8}, {38, 2}, {32, 2}});
        plain->AddHole(makeBorder({{h1, true}, {h2, true}}));
        map->AddElement(plain);
        multi = new TMultiPolyLineElement;
        multi->AddPolyLine(makeLine({{50, 0}, {55, 0}}), true);
        multi->AddPolyLine(makeLine({{60, 5}, {55, 0}}), false);
        map->AddElement(multi);
        auto *layer = new TPolyLineCollection;
        lineB = makeLine({{0, 30}, {10, 30}});
        layer->AddElement(lineB);
        map->AddElement(layer);
    }
    void TearDown() override
    {
        outputs.reset();
        map.reset();
        SpatialTest::TearDown();
    }

    // Runs an extractor into a new entity kept apart from the map.
    TEntity *extract(bool copyLines, bool noDuplicates, int maxLevel = 0)
    {
        auto *out = new TOwnerEntity;
        outputs->AddElement(out);
        TLineExtractor tool;
        tool.SetCopyLines(copyLines);
        tool.SetNoDuplicates(noDuplicates);
        tool.SetMaxLevel(maxLevel);
        tool.SetInput(map.get());
        tool.SetOutput(out);
        tool.DoIt();
        EXPECT_EQ(tool.Lines(), out);
        EXPECT_EQ(tool.FirstLines(), nullptr) << "the working collection goes after the run";
        return out;
    }

    Layer map;
    Layer outputs = makeLayer();
    TPolyLineElement *lineA = nullptr, *lineB = nullptr, *s = nullptr, *h1 = nullptr, *h2 = nullptr;
    TMultiPolyLineElement *multi = nullptr;
};

} // namespace

TEST_F(LineExtractor, SharedLinesOnceOrAsOftenAsMet)
{
    TEntity *once = extract(false, true);
    const auto &lines = once->Children();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), s), 1);
    // The order of the walk: the line, the first area's borders, the second
    // area's new border, the hole's lines, the multi-line whole, the layer.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], lineA);
    EXPECT_EQ(lines[1], s);
    EXPECT_EQ(lines[5], h1);
    EXPECT_EQ(lines[6], h2);
    EXPECT_EQ(lines[7], multi) << "a multi-line is one line";
    EXPECT_EQ(lines[8], lineB);
    EXPECT_EQ(s->GetOwnersCount(), 3) << "two areas and the output: the collection let go of it";

    TEntity *twice = extract(false, false);
    EXPECT_EQ(std::count(twice->Children().begin(), twice->Children().end(), s), 2);
    EXPECT_EQ(twice->GetCount(), 10);
}

TEST_F(LineExtractor, CopiesShareNoVertexWithTheLines)
{
    TEntity *copies = extract(true, true);
    ASSERT_EQ(copies->GetCount(), 9);
    std::set<const TElement *> originalVertices;
    for (TPolyLineElement *l : {lineA, lineB, s, h1, h2})
        for (const TElement *v : l->Children())
            originalVertices.insert(v);
    for (const TElement *part : multi->Children())
        for (const TElement *v : static_cast<const TEntity *>(part)->Children())
            originalVertices.insert(v);
    const std::vector<TPolyLineElement *> originals{lineA, s};
    for (size_t i = 0; i < 2; ++i) {
        auto *copy = dynamic_cast<TPolyLineElement *>(copies->Children()[i]);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, originals[i]);
        EXPECT_EQ(pointsOf(*copy), pointsOf(*originals[i]));
    }
    for (const TElement *e : copies->Children()) {
        for (const TElement *v : static_cast<const TEntity *>(e)->Children()) {
            EXPECT_EQ(originalVertices.count(v), 0u);
            if (auto *part = dynamic_cast<const TEntity *>(v)) {
                for (const TElement *pv : part->Children())
                    EXPECT_EQ(originalVertices.count(pv), 0u);
            }
        }
    }
    // The copy of a multi-line has copies of its parts, walked the same way.
    auto *multiCopy = dynamic_cast<TMultiPolyLineElement *>(copies->Children()[7]);
    ASSERT_NE(multiCopy, nullptr);
    EXPECT_EQ(pointsOf(*multiCopy), pointsOf(*multi));
    EXPECT_EQ(multiCopy->GetOrigin(1), false);
}

TEST_F(LineExtractor, DepthLimitLeavesHolesOut)
{
    // Level 1 is the map, 2 its elements: no deeper, except into holes.
    TEntity *shallow = extract(false, true, 2);
    EXPECT_EQ(shallow->Children(), (std::vector<TElement *>{lineA, h1, h2, multi}));
}

using LineExtractorOutput = SpatialWorldTest;

TEST_F(LineExtractorOutput, MadeWhenMissingAndRefusedWhenNoEntity)
{
    auto *map = new TOwnerEntity;
    world->AddElement(map);
    auto *l = makeLine({{0, 0}, {1, 1}});
    map->AddElement(l);

    auto *tool = new TLineExtractor;
    world->AddElement(tool);
    tool->SetInput(map);
    tool->DoIt();
    TEntity *made = tool->Lines();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tool->IndexOf(made), 0) << "an output the tool made is its own";
    EXPECT_EQ(made->Children(), std::vector<TElement *>{l});
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("Lines")),
              QString::number(ElementHandles::refOf(made)));

    // An output that is no entity: one protocol line, nothing else.
    auto *vertex = new T2DCoordinate(1, 1);
    world->AddElement(vertex);
    tool->SetOutput(vertex);
    EXPECT_EQ(tool->IndexOf(made), -1) << "the made output went when replaced";
    tool->DoIt();
    pump();
    EXPECT_EQ(mainTool()->Protocol(),
              QStringList{QStringLiteral("ERROR: LineExtractor expected TEntity at output!")});
    EXPECT_EQ(l->GetOwnersCount(), 1);
}
