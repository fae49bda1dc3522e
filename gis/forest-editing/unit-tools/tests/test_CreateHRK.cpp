// The compartment, sub-compartment and forest border lines derived from
// the stand-group lines, and the two selections they build on.

#include "gis/forest-editing/unit-tools/t_CreateHRK.h"
#include "gis/forest-editing/unit-tools/t_ForestSelections.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

#include <map>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// The tool copies the stand-group lines, gives each copy a kind by the highest unit that changes
// across it, joins the pieces and puts them into the target layer. The tests lay out small maps,
// run the tool through setUp and compare lengths and counts by kind. The selections checked at the
// end are run on the same map of lines and on a few loose groups.
class CreateHRK : public UnitToolsTest {
protected:
    // The tool over the map's stand-group lines into the layer.
    static void setUp(TCreateHRK &tool, UnitMap &map, TPolyLineCollection &hrk, const QString &referenceClass)
    {
        tool.SetNoProgress(true);
        tool.SetLines_HRK(&hrk);
        tool.SetLines_Source(map.linDet);
        tool.SetReferenceClassName(referenceClass);
        tool.SetTolerance(0.5);
    }
};

// Compartment 1 of sub-compartments A (stand 1 of groups 1 and 2) and B,
// compartment 2 of sub-compartment A; 400 × 200 m.
std::vector<std::vector<QString>> hrkMap()
{
    const std::vector<QString> row{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2"), QStringLiteral("1/B/1/1"),
                                   QStringLiteral("2/A/1/1")};
    // The two rows are the same, so each unit is two cells high and its borders come in two pieces
    // of 100, which gives the tool something to join.
    return {row, row};
}

// Length and count of the TopoL lines of each kind (Druh) in the layer.
std::map<int, std::pair<double, int>> lengthsByKind(const TEntity &layer)
{
    std::map<int, std::pair<double, int>> kinds;
    for (TElement *e : layer.Children())
        if (auto *line = ElementAs<TTopolLineElement>(e))
            if (auto *polyline = ElementAs<TPolyLineElement>(line->Geometry())) {
                // A kind met for the first time starts at length 0 and count 0, since the map
                // value-initialises a new entry.
                kinds[line->Druh()].first += polyline->GetLength();
                kinds[line->Druh()].second += 1;
            }
    return kinds;
}

// The line at x = 100 parts two groups of one stand and gives nothing. The line at x = 200 parts
// sub-compartments A and B, the one at x = 300 compartments 1 and 2, and the outline is the forest
// border.
TEST_F(CreateHRK, KindsJoinedLinesAndASecondRunAddingNothing)
{
    UnitMap map(hrkMap());
    TPolyLineCollection hrk;
    TCreateHRK tool;
    setUp(tool, map, hrk, QStringLiteral("Tgis_PorostniSkupina"));
    const int sourceLines = map.linDet->GetCount();
    tool.DoIt();

    const auto kinds = lengthsByKind(hrk);
    ASSERT_EQ(kinds.size(), 3u);
    // The compartment line and the sub-compartment line, each joined into
    // one line; the forest border in four lines between the nodes where a
    // third line meets it.
    EXPECT_NEAR(kinds.at(10592).first, 200.0, 1e-9);
    EXPECT_EQ(kinds.at(10592).second, 1);
    EXPECT_NEAR(kinds.at(10602).first, 200.0, 1e-9);
    EXPECT_EQ(kinds.at(10602).second, 1);
    // The outline is 2 × (400 + 200). The inner lines meet it at x = 200 and x = 300, below and
    // above, and these four nodes cut it into pieces of 600, 100, 400 and 100.
    EXPECT_NEAR(kinds.at(0).first, 1200.0, 1e-9);
    EXPECT_EQ(kinds.at(0).second, 4);
    for (TElement *e : hrk.Children()) {
        auto *line = ElementAs<TTopolLineElement>(e);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Presnost(), 1);
        EXPECT_EQ(line->Barva(), line->Druh() == 0 ? 9 : 13);
        EXPECT_EQ(line->Znacka(), line->Druh() == 0 ? 1 : line->Druh());
    }
    // The source lines are untouched.
    EXPECT_EQ(map.linDet->GetCount(), sourceLines);
    // The kind is written to the copies; a source line that carried one would show that the tool
    // had worked on the originals.
    for (TElement *e : map.linDet->Children())
        EXPECT_EQ(static_cast<TTopolLineElement *>(e)->Druh(), 0);

    const int first = hrk.GetCount();
    // The lines made by the first run are still in the layer, and the second run has to recognise
    // them instead of adding the same ones again.
    tool.DoIt();
    EXPECT_EQ(hrk.GetCount(), first);
}

// A copy keeps its direction when its X grows from first to last point and is turned round
// otherwise. A vertical line has equal X at both ends and is therefore turned too: (3,0) to (3,8)
// comes out starting at (3,8).
TEST_F(CreateHRK, CopiesRunFromWestToEast)
{
    TPolyLineCollection source;
    struct Case {
        const char *what;
        std::initializer_list<TDoubleCoord> points;
        double firstX, firstY;
    } cases[] = {
        {"eastwards stays", {{0, 0}, {10, 5}}, 0, 0},
        {"westwards is reversed", {{10, 5}, {0, 0}}, 0, 0},
        {"vertical is reversed", {{3, 0}, {3, 8}}, 3, 8},
    };
    for (const Case &c : cases) {
        auto *line = new TTopolLineElement;
        line->SetGeometry(test::makeLine(c.points));
        source.AddAndUpdateRect(line);
    }
    TCreateHRK tool;
    tool.SetNoProgress(true);
    TPolyLineCollection *copies = tool.CopyLin(&source);
    ASSERT_EQ(copies->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        auto *line = ElementAs<TPolyLineElement>(static_cast<TTopolLineElement *>(copies->Get(i))->Geometry());
        // The copy needs a polyline of its own, or turning it would turn the source line as well.
        EXPECT_NE(line, static_cast<TTopolLineElement *>(source.Get(i))->Geometry());
        EXPECT_EQ(line->GetX(0), cases[i].firstX);
        EXPECT_EQ(line->GetY(0), cases[i].firstY);
    }
}

TEST_F(CreateHRK, WithoutReferenceClassNothingHappens)
{
    UnitMap map(hrkMap());
    TPolyLineCollection hrk;
    TCreateHRK tool;
    setUp(tool, map, hrk, QStringLiteral("Tgis_Neni"));
    tool.DoIt();
    EXPECT_EQ(hrk.GetCount(), 0);
    // The run ends before the working layer is made, so an unknown class name leaves no half-built
    // result behind.
    EXPECT_EQ(tool.Lin_HRKNew(), nullptr);
}

TEST_F(CreateHRK, SelectionsOfBorderLinesAndGroupNumbers)
{
    UnitMap map(hrkMap());
    TSelectForestBorderLines borders;
    borders.SetInput(map.linDet);
    borders.DoIt();
    auto *picked = ElementAs<TEntity>(borders.Output());
    ASSERT_NE(picked, nullptr);
    // All lines but the two between the groups of stand 1/A/1.
    EXPECT_EQ(picked->GetCount(), map.linDet->GetCount() - 2);
    EXPECT_EQ(picked->IndexOf(map.lineAt(100, 50)), -1);
    EXPECT_GE(picked->IndexOf(map.lineAt(0, 50)), 0);
    // The output is kept between runs and not emptied, so the entity fetched before still shows
    // the result of this run.
    borders.DoIt();
    EXPECT_EQ(picked->GetCount(), 2 * (map.linDet->GetCount() - 2)) << "a second run adds them again";

    struct Number {
        const char *designation;
        int number;
    } numbers[] = {{" 12a", 12}, {"a12", 0}, {"", 0}, {"100", 100}, {"1000/2", 1000}};
    for (const Number &n : numbers)
        EXPECT_EQ(TSelectPorostniSkupinaNumber::LeadingNumber(QString::fromLatin1(n.designation)), n.number)
            << n.designation;

    Tgis_ForestModel model;
    TAreaCollection groups;
    // Chosen around the limits set below: 99 and 1001 fall just outside, 100 and 1000 lie on them
    // and are taken, and " 500b" is taken by its leading number.
    for (const char *name : {"99", "100", "1000", "1001", " 500b"}) {
        Tgis_PorostniSkupina *group =
            model.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QString::fromLatin1(name));
        group->SetGeometry(test::makeArea({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
        groups.AddElement(group);
    }
    // Its number 200 lies within the limits, but it has no geometry, and the selection leaves it
    // out.
    groups.AddElement(model.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("200")));
    TSelectPorostniSkupinaNumber select;
    EXPECT_EQ(select.NumberToPropertyName(0), QStringLiteral("Min"));
    EXPECT_EQ(select.NumberToPropertyName(1), QStringLiteral("Max"));
    select.SetMin(100);
    select.SetMax(1000);
    select.SetInput(&groups);
    select.DoIt();
    auto *chosen = ElementAs<TEntity>(select.Output());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(test::namesOf(*chosen), (QStringList{QStringLiteral("100"), QStringLiteral("1000"),
                                                   QStringLiteral(" 500b")}));
}

} // namespace
