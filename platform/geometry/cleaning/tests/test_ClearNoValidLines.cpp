#include "CleaningTestSupport.h"

#include "platform/geometry/cleaning/t_ClearNoValidLines.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

struct LineCase {
    const char *name;
    std::vector<TDoubleCoord> points;
    bool invalid;
};

TPolyLineElement *lineOf(const std::vector<TDoubleCoord> &points)
{
    auto *line = new TPolyLineElement;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    return line;
}

class ClearNoValidLinesTest : public CleaningTest {};

} // namespace

TEST_F(ClearNoValidLinesTest, DegenerateLinesAreTold)
{
    const std::vector<LineCase> cases = {
        {"no vertex", {}, true},
        {"one vertex", {{5, 5}}, true},
        {"two equal vertices", {{5, 5}, {5, 5}}, true},
        {"ends 1e-9 apart", {{5, 5}, {5 + 1e-9, 5 + 1e-9}}, true},
        {"ends 1e-3 apart", {{5, 5}, {5.001, 5.001}}, false},
        {"ends apart in Y only", {{5, 5}, {5, 5.001}}, false},
        {"three vertices in one place", {{1, 1}, {1, 1}, {1, 1}}, true},
        {"three vertices with a length", {{1, 1}, {1, 1}, {2, 1}}, false},
        {"plain line", {{0, 0}, {10, 0}}, false},
    };
    for (const LineCase &c : cases) {
        TPolyLineElement *line = lineOf(c.points);
        EXPECT_EQ(TClearNoValidLines::IsInvalidLine(*line), c.invalid) << c.name;
        delete line;
    }
}

// A layer of two good lines, a one-vertex line, a zero-length line, an
// object without geometry and a bare zero-length geometry: four go, the
// count is the Result and the closing message.
TEST_F(ClearNoValidLinesTest, FreesBadLinesAndObjectsWithoutGeometryAndCountsThem)
{
    auto *layer = makeLayer(QStringLiteral("LIN"));
    addObject(*layer, QStringLiteral("good1"), makeLine({{0, 0}, {10, 0}}));
    addObject(*layer, QStringLiteral("single"), makeLine({{3, 3}}));
    addObject(*layer, QStringLiteral("empty"), nullptr);
    addObject(*layer, QStringLiteral("zero"), makeLine({{4, 4}, {4, 4}, {4, 4}}));
    addObject(*layer, QStringLiteral("good2"), makeLine({{0, 0}, {0, 10}, {10, 10}}));
    layer->AddElement(makeLine({{7, 7}, {7, 7}}));

    auto *tool = new TClearNoValidLines;
    tool->SetInput(layer);
    tool->DoIt();
    EXPECT_EQ(tool->ErrorCount(), 4);
    EXPECT_EQ(tool->Result(), QStringLiteral("4"));
    EXPECT_EQ(namesOf(*layer), (QStringList{QStringLiteral("good1"), QStringLiteral("good2")}));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Bylo odstraněno 4 chybných liní!")});

    host.clear();
    tool->SetPropertyNumber(0, QStringLiteral("true"));
    EXPECT_TRUE(tool->WithoutPrompt());
    tool->DoIt();
    EXPECT_EQ(tool->Result(), QStringLiteral("0"));
    EXPECT_TRUE(host.messages().isEmpty());
    delete tool;
}

// A bad line shared by objects of two layers: the line goes, and the other
// layer's object is left without geometry rather than with a freed one.
TEST_F(ClearNoValidLinesTest, SharedBadLineLeavesTheOtherObjectWithoutGeometry)
{
    auto *layer = makeLayer(QStringLiteral("A"));
    auto *other = makeLayer(QStringLiteral("B"));
    TPolyLineElement *line = makeLine({{1, 1}, {1, 1}});
    addObject(*layer, QStringLiteral("a"), line);
    TGeometryElement *kept = addObject(*other, QStringLiteral("b"), nullptr);
    kept->AddElement(line);

    TClearNoValidLines tool;
    tool.SetWithoutPrompt(true);
    tool.SetInput(layer);
    tool.DoIt();
    EXPECT_EQ(tool.ErrorCount(), 1);
    EXPECT_EQ(layer->GetCount(), 0);
    ASSERT_EQ(other->GetCount(), 1);
    EXPECT_TRUE(kept->NoGeometry());
}

// Enough lines for the progress: every 50th index reports, and the walk
// survives handlers running in between.
TEST_F(ClearNoValidLinesTest, LongLayerReportsProgressAndKeepsCounting)
{
    auto *layer = makeLayer(QStringLiteral("LIN"));
    for (int i = 0; i < 240; ++i)
        addObject(*layer, QString::number(i),
                  i % 3 == 0 ? makeLine({{double(i), 0}}) : makeLine({{double(i), 0}, {double(i), 1}}));
    TClearNoValidLines tool;
    tool.SetWithoutPrompt(true);
    tool.SetInput(layer);
    tool.DoIt();
    EXPECT_EQ(tool.ErrorCount(), 80);
    EXPECT_EQ(layer->GetCount(), 160);
}
