// The variant builders on layers made here: felling areas tied to the
// stand group under them or named by their attributes, districts gathered
// by name, hatched and forest-type areas and points, the high-level model.

#include "gis/models/forest/build/t_CreateVariantModels.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

using Attributes = std::initializer_list<std::pair<const char *, QString>>;

// Squares of side 10 with their lower left corner at (x, y): each covers 100 units and reaches to
// x + 10, which the area and box checks below rely on.
TTopolAreaElement *squareAt(int group, double x, double y, Attributes attributes)
{
    TTopolAreaElement *area = topolArea(group, {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}});
    setAttributes(area, attributes);
    return area;
}

// Read data: one line, the areas and the points.
TRectEntity *readData(std::initializer_list<TTopolAreaElement *> areas,
                      std::initializer_list<TTopolPointElement *> points = {})
{
    // The result is handed to SetData, and the tool then holds it together with the elements
    // passed in.
    auto *data = new TRectEntity;
    auto *lines = new TPolyLineCollection;
    // The line is put in every time, so a tool with a lines target should end up with exactly one
    // line there.
    lines->AddElement(topolLine(1, {{0, 0}, {0, 10}}));
    data->AddElement(layerOf("LIN", lines));
    // Without areas there is no ARE layer at all, rather than an empty one; the points below are
    // treated the same way.
    if (areas.size() > 0) {
        auto *collection = new TAreaCollection;
        for (TTopolAreaElement *a : areas)
            collection->AddElement(a);
        data->AddElement(layerOf("ARE", collection));
    }
    if (points.size() > 0) {
        auto *collection = new TPointCollection;
        for (TTopolPointElement *p : points)
            collection->AddElement(p);
        data->AddElement(layerOf("PNT", collection));
    }
    return data;
}

// Tells a builder which attribute holds each level of the forest division. The rows below use
// these same keys, so a name changed here has to be changed there too.
void nameAttributes(TCreateForestModel &tool)
{
    tool.SetLHCPropertyName(QStringLiteral("LHC"));
    tool.SetLSPropertyName(QStringLiteral("LS"));
    tool.SetOddeleniPropertyName(QStringLiteral("ODD"));
    tool.SetDilecPropertyName(QStringLiteral("DIL"));
    tool.SetPorostPropertyName(QStringLiteral("POR"));
    tool.SetSkupinaPropertyName(QStringLiteral("PSK"));
}

class VariantBuilders : public BuildTest {};

TEST_F(VariantBuilders, AFellingAreaJoinsTheGroupUnderItElseTheOneItsAttributesName)
{
    Tgis_ForestModel model;
    // Stand group 1 of stand 2 over the square (0, 0)-(10, 10).
    Tgis_PorostniSkupina *under = model.CreateSkupina(5, 1, 3, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("1"));
    // The ring is closed by repeating its first point, unlike the corner lists given to topolArea.
    under->AddGeometry(test::makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    model.SetUpdateAll(true);
    struct Case {
        const char *what;
        double x;
        // An initializer_list only refers to its pairs. Here they live as long as the array of
        // cases, because the list is initialised in place as a member of it.
        Attributes attributes;
        const char *group; // the path of the felling area's stand group, empty for none
        bool useAttributes;
    };
    // Row one lies on the existing group, so its path wins over ODD 12 and PSK 2. In row two
    // nothing lies underneath: LS 0 comes out as 1, and DIL 1 gives way to the stand b, which
    // makes 5/1/12/b/b/3. Row three has the stand 1, which is no letter, so no group results.
    const Case cases[] = {
        {"on a stand group: that one, whatever the attributes say", 0,
         {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "C"}, {"POR", "c"}, {"PSK", "2"}}, "5/1/3/A/2/1", false},
        {"outside: the attributes, the sub-compartment 1 replaced by the stand", 40,
         {{"LHC", "5"}, {"LS", "0"}, {"ODD", "12"}, {"DIL", "1"}, {"POR", "b"}, {"PSK", "3"}}, "5/1/12/b/b/3", true},
        {"outside, a stand that is no letter: no stand group", 60,
         {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "1"}, {"POR", "1"}, {"PSK", "3"}}, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new tool for each row, so that UseAttributes starts afresh. The model is shared, and
        // what one row adds to it is still there for the next.
        TCreateTEZModel tool;
        nameAttributes(tool);
        tool.SetForestModel(&model);
        tool.SetAreasGroup(135);
        TRectEntity layer;
        tool.SetAreasLayer(&layer);
        tool.TransferModel()->AddNameIsValue(QStringLiteral("ZP=Zpusob"));
        TTopolAreaElement *read = squareAt(135, c.x, 0, c.attributes);
        // Adds ZP to the attributes set by squareAt; the others have to stay, since row two takes
        // its path from them. ZP is set on this area alone and not on the one of group 110.
        setAttributes(read, {{"ZP", "2"}});
        tool.SetData(readData({read, squareAt(110, c.x, 20, c.attributes)}));
        tool.CreateModel();
        EXPECT_EQ(tool.Error(), 0);
        ASSERT_EQ(layer.GetCount(), 1) << "only the areas of the group, with transfer entries in the layer";
        auto *felling = dynamic_cast<TTEZPlocha *>(layer.Get(0));
        ASSERT_TRUE(felling);
        // The same name in each row although the group attributes differ, so it does not depend on
        // them.
        EXPECT_EQ(felling->GetName(), QStringLiteral("TEZ 2:0"));
        // An empty path in the row stands for the text (none), which pathOf gives for a felling
        // area without a stand group.
        EXPECT_EQ(pathOf(felling->Get_Skupina()), *c.group ? QLatin1String(c.group) : QLatin1String("(none)"));
        // True only where the attributes really supplied the group: false when the place decided,
        // and also when the attributes led to none.
        EXPECT_EQ(tool.UseAttributes(), c.useAttributes);
    }
}

TEST_F(VariantBuilders, DistrictAreasOfOneNameMakeOneDistrict)
{
    TCreateREV tool;
    tool.SetAreasGroup(150);
    tool.SetRevPropertyName(QStringLiteral("REV"));
    TRectEntity layer, lines;
    tool.SetAreasLayer(&layer);
    tool.SetLinesLayer(&lines);
    tool.SetData(readData({squareAt(150, 0, 0, {{"REV", "7"}}), squareAt(150, 20, 0, {{"REV", "7"}}),
                           squareAt(150, 40, 0, {{"REV", "7.5"}}), squareAt(150, 60, 0, {{"REV", "7.5"}}),
                           squareAt(110, 80, 0, {{"REV", "7"}})}));
    // Neither the 0 of a completed step nor the 1 of a failed one, so any write to Error by the
    // builder would show.
    tool.SetError(3);
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 3) << "the district builder leaves Error alone";
    ASSERT_EQ(layer.GetCount(), 3) << "a district 7 and two numbered 0";
    auto *seven = dynamic_cast<Tgis_LS *>(layer.Get(0));
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->Cislo(), 7);
    // The two squares numbered 7 do not touch; they are kept as two parts of one geometry, not
    // merged into a single outline.
    auto *multi = dynamic_cast<TMultiAreaElement *>(seven->Geometry());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetCount(), 2);
    // The text 7.5 is not cut to 7 here but gives number 0. Areas numbered 0 are not gathered,
    // even with equal texts, so the two make two districts.
    EXPECT_EQ(layer.Get(1)->GetName(), QStringLiteral("0"));
    EXPECT_EQ(layer.Get(2)->GetName(), QStringLiteral("0"));
    EXPECT_EQ(lines.GetCount(), 1);
    // The fourth square ends at 60 + 10. The one of group 110 would have pushed the edge to 90,
    // although its REV is also 7.
    EXPECT_DOUBLE_EQ(layer.MaxX(), 70);
}

TEST_F(VariantBuilders, HatchedAreasOfTheGroupAndEveryPointAreMadeOnce)
{
    TCreateSRFModel tool;
    tool.SetAreasGroup(144);
    TRectEntity areas, points;
    tool.SetAreasLayer(&areas);
    tool.SetPointsLayer(&points);
    tool.TransferModel()->AddNameIsValue(QStringLiteral("VEK=VEK_ST"));
    // The second point has another group and no attributes, and must still be made: the group set
    // above picks areas only.
    TTopolPointElement *p1 = topolPoint(1, {5, 5}), *p2 = topolPoint(77, {15, 5});
    setAttributes(p1, {{"VEK", "40"}});
    tool.SetData(readData({squareAt(144, 0, 0, {}), squareAt(110, 20, 0, {})}, {p1, p2}));
    // The same tool runs twice over the same data. The counts have to stay at 1 and 2, so a second
    // run must not add to what the first left in the layers.
    for (int run = 0; run < 2; ++run) {
        tool.CreateModel();
        EXPECT_EQ(tool.Error(), 0) << "a completed builder leaves no error";
        ASSERT_EQ(areas.GetCount(), 1);
        EXPECT_TRUE(dynamic_cast<TSRFPlocha *>(areas.Get(0)));
        ASSERT_EQ(points.GetCount(), 2) << "every point, whatever its group, once";
        auto *srf = dynamic_cast<TSRFBod *>(points.Get(0));
        ASSERT_TRUE(srf);
        EXPECT_EQ(srf->VEK_ST(), 40);
        // The made point shares the geometry of the read one. The pointer comparison holds after
        // the second run too, so the run must leave the read data in place.
        EXPECT_EQ(srf->Geometry(), p1->Geometry());
    }
}

TEST_F(VariantBuilders, ForestTypeAreasGoIntoTheLayerWithOrWithoutTransferEntries)
{
    // Both rounds expect the same area in the layer; the entries decide only which attributes
    // reach it.
    for (const bool entries : {false, true}) {
        SCOPED_TRACE(entries ? "with entries" : "without entries");
        TCreateTYPModel tool;
        tool.SetAreasGroup(50);
        TRectEntity layer, lines;
        tool.SetAreasLayer(&layer);
        tool.SetLinesLayer(&lines);
        if (entries) {
            tool.TransferModel()->AddNameIsValue(QStringLiteral("KOD=PLT"));
            tool.TransferModel()->AddNameIsValue(QStringLiteral("DYNAMIC=POZN"));
        }
        tool.SetData(readData({squareAt(50, 0, 0, {{"KOD", "3K-1"}, {"POZN", "x"}}), squareAt(51, 20, 0, {})}));
        tool.CreateModel();
        EXPECT_EQ(tool.Error(), 0);
        ASSERT_EQ(layer.GetCount(), 1);
        auto *type = dynamic_cast<Tgis_LT *>(layer.Get(0));
        ASSERT_TRUE(type);
        EXPECT_DOUBLE_EQ(type->Plocha(), 100);
        // With entries, KOD 3K-1 arrives in PLT as 3K, without the dash and what follows. Without
        // them the field stays empty although the area carries KOD.
        EXPECT_EQ(type->PLT_(), entries ? QStringLiteral("3K") : QString());
        EXPECT_EQ(type->GetPropertyStringByName(QStringLiteral("POZN")), entries ? QStringLiteral("x") : QString());
    }
}

TEST_F(VariantBuilders, TheHighLevelModelTakesUnitCompartmentAndSubCompartmentAreas)
{
    struct Case {
        const char *what;
        int lhcGroup, oddeleniGroup;
        const char *compartmentGeometry; // "unit" or "compartment": who got the group-2 area
    };
    // In the second row both levels ask for group 2. The unit comes first and takes the area, so
    // the compartment is left without geometry.
    for (const Case &c : {Case{"separate groups", 1, 2, "compartment"}, Case{"the unit's group first", 2, 2, "unit"}}) {
        SCOPED_TRACE(c.what);
        Tgis_ForestModel model;
        TCreateSimpleHighLevelForestModel tool;
        nameAttributes(tool);
        tool.SetForestModel(&model);
        tool.SetLHCGroup(c.lhcGroup);
        tool.SetOddeleniGroup(c.oddeleniGroup);
        tool.SetDilecGroup(3);
        // The third square names the same unit and compartment as the first, so only its group 9
        // can keep it out.
        tool.SetData(readData({squareAt(2, 0, 0, {{"LHC", "5"}, {"ODD", "4"}}),
                               squareAt(3, 20, 0, {{"LHC", "5"}, {"ODD", "4"}, {"DIL", "b"}}),
                               squareAt(9, 40, 0, {{"LHC", "5"}, {"ODD", "4"}})}));
        tool.CreateModel();
        EXPECT_EQ(tool.Error(), 0);
        Tgis_LHC *lhc = model.GetLHCCislo(5);
        ASSERT_TRUE(lhc);
        // The lookups below take just a number or a name and no parent, so they go from the top
        // down: unit 5, then LS 1, compartment 4 and sub-compartment b. The attributes name no LS,
        // and 1 is where the compartment is found.
        model.SetLS_Cislo(1);
        Tgis_Oddeleni *odd = model.GetOddeleniCislo(4);
        ASSERT_TRUE(odd);
        Tgis_Dilec *dil = model.GetDilecName(QStringLiteral("b"));
        ASSERT_TRUE(dil);
        EXPECT_TRUE(dil->Geometry());
        const bool toUnit = QLatin1String(c.compartmentGeometry) == QLatin1String("unit");
        // Together with the next check this makes sure that exactly one of the two levels has the
        // area, never both.
        EXPECT_EQ(lhc->Geometry() != nullptr, toUnit);
        EXPECT_EQ(odd->Geometry() != nullptr, !toUnit);
        EXPECT_DOUBLE_EQ(dil->Geometry()->MinX(), 20);
        // The cast gives both branches a common type. The square of group 2 ends at 10; had the
        // one of group 9 been added, the edge would be at 50.
        EXPECT_DOUBLE_EQ((toUnit ? lhc : static_cast<Tgis_ForestUnit *>(odd))->Geometry()->MaxX(), 10)
            << "the area of another group is left out";
    }
}

} // namespace
