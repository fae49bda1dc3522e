// The five line tests on small maps: stand-group borders inside and
// between stands, cadastral areas, other reference levels, hatched and
// felling areas, layers and precision classes.

#include "gis/forest-editing/unit-tools/t_ForestLineTests.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// Throughout these tests a result of true means that the line is no border of the kind asked
// about, and false that it is one. The tools are given the bare polyline and find the areas and
// layers it belongs to through its owners.
class ForestLineTests : public UnitToolsTest {};

// Passes on the polyline and not the line object around it; a null line becomes a null input.
bool borderTest(TForestBorderTestTool &tool, TTopolLineElement *line)
{
    tool.SetInput(line ? line->Geometry() : nullptr);
    tool.DoIt();
    return tool.Result();
}

// A line is a border when the stands on its two sides differ or one side has none. KURespect adds
// the cadastral area to the comparison, so a line inside one stand can become a border too.
TEST_F(ForestLineTests, BorderTestKnowsStandBordersFromGroupBorders)
{
    struct Case {
        const char *what;
        double x, y;
        bool kuRespect;
        // Chooses the map and not a setting of the tool: the two groups get different cadastral
        // numbers or the same one. It changes the result only together with kuRespect.
        bool differentKu;
        bool result;
    } cases[] = {
        {"between two groups of one stand", 100, 50, false, false, true},
        {"between two stands", 200, 150, false, false, false},
        {"outer edge of a stand", 0, 50, false, false, false},
        {"outer edge along the top", 50, 200, false, false, false},
        {"two groups of one stand in different cadastral areas", 100, 50, true, true, false},
        {"same cadastral area with KURespect", 100, 50, true, false, true},
        {"different cadastral areas without KURespect", 100, 150, false, true, true},
    };
    for (const Case &c : cases) {
        // The map is built anew for each row, since the cadastral areas are part of its
        // designations.
        SCOPED_TRACE(c.what);
        UnitMap map(c.differentKu ? TwoStands(QStringLiteral(":600001"), QStringLiteral(":600002"))
                                  : TwoStands(QStringLiteral(":600001"), QStringLiteral(":600001")));
        TTopolLineElement *line = map.lineAt(c.x, c.y);
        ASSERT_NE(line, nullptr);
        TForestBorderTestTool tool;
        tool.SetKURespect(c.kuRespect);
        EXPECT_EQ(borderTest(tool, line), c.result);
    }
}

// The reference class decides which areas count at all, the frame class which unit above them is
// compared. Three tools ask about the same map at different levels.
TEST_F(ForestLineTests, OtherReferenceLevelIgnoresStandGroupAreas)
{
    UnitMap map(TwoStands());
    TForestBorderTestTool byGroups;
    EXPECT_FALSE(borderTest(byGroups, map.lineAt(200, 50)));
    // Every area of the map belongs to a stand group: with the stand as
    // the reference level no side has a unit.
    TForestBorderTestTool byStands;
    byStands.SetFrameClassName(QStringLiteral("Tgis_Dilec"));
    byStands.SetRefFrameClassName(QStringLiteral("Tgis_Porost"));
    EXPECT_TRUE(borderTest(byStands, map.lineAt(200, 50)));
    // This is an outer edge, which a tool with the default classes reports as a border. Here
    // neither side has a unit, and two missing units count as equal.
    EXPECT_TRUE(borderTest(byStands, map.lineAt(0, 50)));
    // Sub-compartments above the stand groups: the line between two
    // stands of one sub-compartment is no border of it.
    TForestBorderTestTool dilec;
    // The reference class keeps its default, the stand group, so the sides are found again and it
    // is their sub-compartments that are compared.
    dilec.SetFrameClassName(QStringLiteral("Tgis_Dilec"));
    EXPECT_TRUE(borderTest(dilec, map.lineAt(200, 50)));
    EXPECT_FALSE(borderTest(dilec, map.lineAt(300, 50)));
}

// The line between two cells of one row of a map: the test fresh, and a
// test keeping its side answers after it was asked about every line of
// the map (so each side answers from what another line found).
TEST_F(ForestLineTests, KeptSideAnswersEqualAFreshTest)
{
    // Cells of 100 m, west to east: two groups of stand 1/A/1, stand
    // 1/A/2, compartment 2 of forest 1, compartment 2 of forest 2, no unit.
    const std::vector<std::vector<QString>> row = {{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2"),
                                                    QStringLiteral("1/A/2/1"), QStringLiteral("2/A/1/1"),
                                                    QStringLiteral("2#2/A/1/1"), QString()}};
    // The row at x = 400 has units with the same designation in two forests. Comparing names would
    // call them equal; the expected false requires the units themselves to be compared.
    struct Case {
        const char *what;
        double x, y;
        // Gives the polyline a second owning line object and puts the line object into a second
        // layer. The extra owners must not be taken for further sides.
        bool ownedTwice;
        bool result;
    } cases[] = {
        {"two groups of one stand", 100, 50, false, true},
        {"two stands of one sub-compartment", 200, 50, false, false},
        {"two compartments", 300, 50, false, false},
        {"two forests, one designation", 400, 50, false, false},
        {"one side outside every unit", 500, 50, false, false},
        {"outer edge along the top", 150, 100, false, false},
        {"two groups of one stand, the line owned twice", 100, 50, true, true},
        {"two stands, the line owned twice", 200, 50, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built for each row, because a row with ownedTwice adds a layer to the map's data.
        UnitMap map(row);
        TTopolLineElement *line = map.lineAt(c.x, c.y);
        ASSERT_NE(line, nullptr);
        auto *polyline = ElementAs<TPolyLineElement>(line->Geometry());
        ASSERT_NE(polyline, nullptr);
        if (c.ownedTwice) {
            // A copy of the line object sharing its polyline, and the
            // object itself in a second layer.
            auto *copies = new TPolyLineCollection;
            map.data->AddElement(copies);
            auto *copy = new TTopolLineElement;
            // Shares the polyline instead of copying it, so from the polyline's point of view
            // there are now two line objects.
            copy->SetGeometry(polyline);
            copies->AddElement(copy);
            copies->AddElement(line);
        }
        // Keeps no answers and so serves as the reference for the tool that does.
        TForestBorderTestTool fresh;
        EXPECT_EQ(fresh.TestLine(*polyline), c.result);
        TForestBorderTestTool keeping;
        keeping.SetKeepSideAnswers(true);
        // Asks about the other lines first and leaves out the one under test, so the sides it
        // needs may already have been answered on behalf of its neighbours.
        for (TElement *e : map.linDet->Children())
            if (auto *other = ElementAs<TTopolLineElement>(e); other && other != line)
                keeping.TestLine(*ElementAs<TPolyLineElement>(other->Geometry()));
        EXPECT_EQ(keeping.TestLine(*polyline), c.result);
        // Asked again, now that the tool has met this very line, so the answer may come entirely
        // from what it kept.
        EXPECT_EQ(keeping.TestLine(*polyline), c.result);
    }
}

// The kept answers go as soon as any owners change: a stand group moved
// to the stand beside it turns the line between them into a group border.
// An owner added through KeepAnswersOver keeps them.
TEST_F(ForestLineTests, KeptSideAnswersFollowOwnerChanges)
{
    UnitMap map(TwoStands());
    TTopolLineElement *line = map.lineAt(200, 50);
    ASSERT_NE(line, nullptr);
    const auto &polyline = *ElementAs<TPolyLineElement>(line->Geometry());
    TForestBorderTestTool tool;
    // From here on the tool may reuse what it found for a side, which is right only as long as the
    // owners stay the same. The steps below change them in a permitted way, then in a real one.
    tool.SetKeepSideAnswers(true);
    EXPECT_FALSE(tool.TestLine(polyline));

    TPolyLineCollection gathered;
    // The callback adds an owner to the line, which would normally drop the kept answers.
    // KeepAnswersOver is for additions like this one, which do not alter the unit on either side
    // of a line.
    tool.KeepAnswersOver(gathered, [&] { gathered.AddElement(line); });
    EXPECT_FALSE(tool.TestLine(polyline));

    Tgis_Porost *west = map.stand(QStringLiteral("1/A/1"));
    Tgis_Porost *east = map.stand(QStringLiteral("1/A/2"));
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    auto *group = ElementAs<Tgis_PorostniSkupina>(east->Items()->Children().front());
    ASSERT_NE(group, nullptr);
    // Taken out of the old stand before it is added to the new one, so that the group has a single
    // stand above it when the tool walks up from it.
    east->Items()->RemoveElement(group);
    west->AddItem(group);
    // Both sides now lead to stand 1/A/1. An answer kept from before the move would still be
    // false.
    EXPECT_TRUE(tool.TestLine(polyline));
    // Confirms with a tool that has no memory that the new answer follows from the map and not
    // from the order of the calls.
    TForestBorderTestTool fresh;
    EXPECT_TRUE(fresh.TestLine(polyline));

    // A change of the classes drops the answers too.
    tool.SetFrameClass(&Tgis_Dilec::staticClass());
    // Both stands lie in one sub-compartment, so at this level the line is no border. The line at
    // x = 300 still is one, which shows that the new class is really compared.
    EXPECT_TRUE(tool.TestLine(polyline));
    EXPECT_FALSE(tool.TestLine(*ElementAs<TPolyLineElement>(map.lineAt(300, 50)->Geometry())));
}

// The unknown name is reported to the host and the stand class is used from then on, so the line
// between two stands is still found to be a border.
TEST_F(ForestLineTests, UnknownFrameClassIsReportedOnceAndTheStandTakesItsPlace)
{
    UnitMap map(TwoStands());
    TForestBorderTestTool tool;
    tool.SetFrameClassName(QStringLiteral("Tgis_Nesmysl"));
    EXPECT_FALSE(borderTest(tool, map.lineAt(200, 50)));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("ForestBorderTestTool: UnknownClass - Tgis_Nesmysl")});
    EXPECT_EQ(tool.FrameClass(), &Tgis_Porost::staticClass());
    tool.SetFrameClassName(QStringLiteral("Tgis_Dilec"));
    // A fresh tool given Tgis_Dilec answers true for this line. The false here shows that the
    // stand class, once put in place, stays in use after a later name is set.
    EXPECT_FALSE(borderTest(tool, map.lineAt(200, 50)));
    EXPECT_EQ(host.messages().size(), 1);
}

// Two squares sharing the middle line, each an area of its own element;
// the outer lines of each border only it.
struct TwoAreas {
    // Each border is a closed ring of two lines. The left one runs along a from (100,0) round to
    // (100,100) and back down the middle line; the right one takes the middle line backwards, from
    // (100,0) up to (100,100), and returns along b.
    TwoAreas(TGeometryElement *left, TGeometryElement *right)
    {
        middle = test::makeLine({{100, 100}, {100, 0}});
        auto *a = test::makeLine({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
        auto *b = test::makeLine({{100, 100}, {200, 100}, {200, 0}, {100, 0}});
        left->SetGeometry(test::makeBorder({{a, true}, {middle, true}}));
        right->SetGeometry(test::makeBorder({{middle, false}, {b, true}}));
        layer.AddElement(left);
        layer.AddElement(right);
        lines.AddElement(a);
        lines.AddElement(b);
    }
    // The one polyline both borders use, and so the one with an area on each side; the tests pass
    // it to the tool.
    TPolyLineElement *middle;
    TOwnerEntity layer, lines;
};

// The two areas agree when their hatching, or with TEZ their felling, is the same. An area against
// a stand group without either is a border, whatever the numbers.
TEST_F(ForestLineTests, HatchedAndFellingBorders)
{
    struct Case {
        const char *what;
        bool tez;
        int leftZnacka, rightZnacka;
        int leftZpusob, rightZpusob;
        // When set, the right-hand symbol and method of the row are not used, since the stand
        // group is made without them.
        bool rightIsGroup; // the right area is a stand group, no hatching
        bool result;
    } cases[] = {
        {"same hatching", false, 5, 5, 0, 0, false, true},
        {"different hatching", false, 5, 6, 0, 0, false, false},
        {"hatching against none", false, 5, 5, 0, 0, true, false},
        {"same felling", true, 5, 5, 2, 2, false, true},
        {"felling of another method", true, 5, 5, 2, 3, false, false},
        {"felling against none", true, 5, 5, 2, 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto makeArea = [&](int znacka, int zpusob) -> Tgis_ForestUnit * {
            if (c.tez) {
                auto *felling = new TTEZPlocha;
                felling->SetZpusob(zpusob);
                // The same for each felling area, as is the symbol 5 in these rows, so the method
                // is the one thing that can make a difference.
                felling->SetNalehavost(1);
                felling->SetZnacka(znacka);
                return felling;
            }
            auto *hatched = new TSRFPlocha;
            hatched->SetZnacka(znacka);
            return hatched;
        };
        Tgis_ForestUnit *left = makeArea(c.leftZnacka, c.leftZpusob);
        Tgis_ForestUnit *right =
            c.rightIsGroup ? static_cast<Tgis_ForestUnit *>(new Tgis_PorostniSkupina) : makeArea(c.rightZnacka, c.rightZpusob);
        TwoAreas areas(left, right);
        TSRFBorderTestTool tool;
        tool.SetTEZ(c.tez);
        tool.SetInput(areas.middle);
        tool.DoIt();
        EXPECT_EQ(tool.Result(), c.result);
    }
}

// Felling areas are compared by their stand group too: with equal attributes the line is no border
// while both point to g1, and becomes one as soon as the right area points to g2.
TEST_F(ForestLineTests, FellingAreasOfDifferentStandGroupsMeetAtABorder)
{
    Tgis_ForestModel model;
    Tgis_PorostniSkupina *g1 = model.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    Tgis_PorostniSkupina *g2 = model.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
    auto *left = new TTEZPlocha, *right = new TTEZPlocha;
    TwoAreas areas(left, right);
    left->Set_SkupinaProp(g1);
    right->Set_SkupinaProp(g1);
    TSRFBorderTestTool tool;
    tool.SetTEZ(true);
    tool.SetInput(areas.middle);
    tool.DoIt();
    EXPECT_TRUE(tool.Result());
    right->Set_SkupinaProp(g2);
    // The same tool is run again without a new input, so it has to read the groups afresh and not
    // repeat its first result.
    tool.DoIt();
    EXPECT_FALSE(tool.Result());
    // The felling areas refer to the groups, so they are freed while the model that holds the
    // groups is still alive.
    areas.layer.FreeAll();
}

// Three tools that look at the line object and its layer instead of the areas beside it. Each
// answers false when the line matches what it looks for and true otherwise.
TEST_F(ForestLineTests, LayerAndPrecisionTests)
{
    TPolyLineCollection zak, det;
    zak.SetName(QStringLiteral("LIN_ZAK"));
    det.SetName(QStringLiteral("LIN_DET"));
    // Returns the polyline and not the line object, so the tools have to find precision and layer
    // by way of its owners.
    auto lineIn = [](TPolyLineCollection &layer, int presnost) {
        auto *object = new TTopolLineElement;
        object->SetGeometry(test::makeLine({{0, 0}, {10, 0}}));
        object->SetPresnost(quint8(presnost));
        layer.AddAndUpdateRect(object);
        return object->Geometry();
    };
    TGeometry *inZak = lineIn(zak, 3);
    TGeometry *inDet = lineIn(det, 11);
    // Belongs to no line object and no layer, and so cannot be a line of LIN_ZAK.
    TPolyLineElement plain;

    auto run = [](TBooleanTool &tool, TElement *input) {
        tool.SetInput(input);
        tool.DoIt();
        return tool.Result();
    };
    TPolyLineISFromZAKTool fromZak;
    EXPECT_FALSE(run(fromZak, inZak));
    EXPECT_TRUE(run(fromZak, inDet));
    EXPECT_TRUE(run(fromZak, &plain));

    TPolyLineISFromLayerTool fromLayer;
    EXPECT_TRUE(run(fromLayer, inDet)) << "no Layers ever set";
    // Names are compared without regard to case, and the blank after the comma is ignored:
    // "lin_det" matches the layer LIN_DET.
    fromLayer.SetLayers(QStringLiteral("lin_det, LIN_X"));
    EXPECT_FALSE(run(fromLayer, inDet));
    EXPECT_TRUE(run(fromLayer, inZak));

    TPresnostTestTool presnost;
    // The "x" is no number and is dropped, which leaves the two values 10 and 11.
    presnost.SetValues(QStringLiteral("10,11,x"));
    presnost.SetLayerName(QStringLiteral("LIN_DET"));
    EXPECT_EQ(presnost.Vals()->GetCount(), 2);
    EXPECT_EQ(presnost.Vals()->GetName(), QStringLiteral("Values"));
    // False needs both conditions: precision 11 is listed and the line lies in the named layer.
    // The two checks that follow break one condition each.
    EXPECT_FALSE(run(presnost, inDet));
    presnost.SetLayerName(QStringLiteral("LIN_ZAK"));
    EXPECT_TRUE(run(presnost, inDet)) << "the same line in another layer";
    EXPECT_TRUE(run(presnost, inZak)) << "precision 3 is not listed";

    // A geometry that is no polyline answers true in every tool.
    TAreaElement area;
    TForestBorderTestTool border;
    TSRFBorderTestTool hatched;
    for (TBooleanTool *tool : std::initializer_list<TBooleanTool *>{&border, &hatched, &fromZak, &fromLayer, &presnost})
        EXPECT_TRUE(run(*tool, &area)) << tool->classInfo().name.toStdString();
}

// Looks each class up by name in the registry and creates one, so a tool left out of the
// registration, or entered under another class's name, fails here.
TEST_F(ForestLineTests, EveryUnitToolIsRegisteredByName)
{
    for (const char *name : {"TForestBorderTestTool", "TSRFBorderTestTool", "TPolyLineISFromZAKTool",
                             "TPolyLineISFromLayerTool", "TPresnostTestTool", "TCreateLHCGeometry",
                             "TSelectForestBorderLines", "TSelectPorostniSkupinaNumber", "TCreateHRK",
                             "TVyrovnani_ZAK_DET", "TCheckForestConnection", "TJoinForestModel",
                             "TDuplicateForestModelForSelect", "TSolveForestModelMishMash", "TJoinLHCLines",
                             "TLHCDivider", "TCreate1VSLayer"}) {
        const ClassInfo *c = GetRegisteredClass(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        // The registry hands out a new object, and the pointer frees it at the end of each turn.
        std::unique_ptr<TElement> made(c->create());
        EXPECT_EQ(made->ClassName(), QString::fromLatin1(name));
    }
}

} // namespace
