// The forest-model builder on layers made here: designations read with
// their defaults, units found again, geometry given once, transfer entries
// into the geometry and the unit, the areas layer and the parcel links;
// and the lines-and-points mode with its lists of points left over.

#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

using Attributes = std::initializer_list<std::pair<const char *, QString>>;

// Holds a builder set up with attribute names and two target layers. A test adds the options it
// needs, hands over data with give, calls CreateModel and looks at the model. The attribute names
// here must agree with those the tests put on their areas and points.
class ForestBuilder : public BuildTest {
protected:
    void SetUp() override
    {
        BuildTest::SetUp();
        tool.SetForestModel(&model);
        // The kind of an area or label point decides what it becomes: 110 a stand group, 100 a
        // stand.
        tool.SetSkupinaGroup(110);
        tool.SetPorostGroup(100);
        tool.SetLHCPropertyName(QStringLiteral("LHC"));
        tool.SetLSPropertyName(QStringLiteral("LS"));
        tool.SetOddeleniPropertyName(QStringLiteral("ODD"));
        tool.SetDilecPropertyName(QStringLiteral("DIL"));
        tool.SetPorostPropertyName(QStringLiteral("POR"));
        tool.SetSkupinaPropertyName(QStringLiteral("PSK"));
        tool.SetKatastrPropertyName(QStringLiteral("KU"));
        tool.SetSkupinaParcelPropertyName(QStringLiteral("SKP"));
        tool.SetLinesLayer(&lines);
        tool.SetAreasLayer(&areasLayer);
    }
    // A square of side 10 at (x, 0) with the attributes.
    static TTopolAreaElement *square(int group, double x, Attributes attributes)
    {
        // The ring is passed open and closed by topolArea, which puts the label point in the
        // middle, at (x + 5, 5).
        TTopolAreaElement *area = topolArea(group, {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}});
        setAttributes(area, attributes);
        return area;
    }
    // Read data of one border line and the areas.
    void give(std::initializer_list<TTopolAreaElement *> areas)
    {
        auto *data = new TRectEntity;
        auto *lineCollection = new TPolyLineCollection;
        // The line is here because a run over areas takes them only when the data also has a line
        // layer; without one it ends with error 1.
        lineCollection->AddElement(topolLine(1, {{0, 0}, {0, 10}}));
        data->AddElement(layerOf("LIN", lineCollection));
        auto *areaCollection = new TAreaCollection;
        for (TTopolAreaElement *a : areas)
            areaCollection->AddElement(a);
        data->AddElement(layerOf("ARE", areaCollection));
        tool.SetData(data);
    }

    // The tool is declared after the model and the layers it points to, so it is destroyed before
    // them.
    Tgis_ForestModel model;
    TRectEntity lines, areasLayer;
    TCreateForestModel tool;
};

// One stand-group (110) or stand (100) area and the unit it becomes.
TEST_F(ForestBuilder, DesignationsAreReadWithTheirDefaults)
{
    struct Case {
        const char *what;
        int group;
        bool jprl;
        Attributes attributes;
        const char *path;
    };
    // Attributes is a view of an array, not a copy. The arrays live as long as `cases` only
    // because the members are initialised directly from the braces; a constructor for Case would
    // leave them dangling.
    const Case cases[] = {
        {"a whole designation", 110, false,
         {{"LHC", "5"}, {"LS", "2"}, {"ODD", "12"}, {"DIL", "b"}, {"POR", "3"}, {"PSK", "1"}}, "5/2/12/b/3/1"},
        {"a sub-compartment not a letter takes the stand upper-cased", 110, false,
         {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "1"}, {"POR", "a"}, {"PSK", "1"}}, "5/1/12/A/a/1"},
        {"an empty stand is a", 110, false, {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "B"}, {"PSK", "1"}}, "5/1/12/B/a/1"},
        {"district 0 is district 1", 110, false,
         {{"LHC", "5"}, {"LS", "0"}, {"ODD", "3"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "2"}}, "5/1/3/A/1/2"},
        {"compartment 0 is taken", 100, false, {{"LHC", "5"}, {"ODD", "0"}, {"DIL", "A"}, {"POR", "1"}}, "5/1/0/A/1"},
        {"with trimming, _ is the sub-compartment -", 110, true,
         {{"LHC", "5"}, {"ODD", "4"}, {"DIL", " _ "}, {"POR", "1"}, {"PSK", "1"}}, "5/1/4/-/1/1"},
        {"with trimming, an empty group is group 0", 110, true,
         {{"LHC", "5"}, {"ODD", "4"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", " "}}, "5/1/4/A/1/0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an empty model, so the single unit found is surely its own. The tool is
        // pointed at it before anything runs.
        Tgis_ForestModel own;
        tool.SetForestModel(&own);
        tool.SetJPRL_Translate_SK(c.jprl);
        TTopolAreaElement *area = square(c.group, 0, c.attributes);
        give({area});
        tool.CreateModel();
        EXPECT_EQ(tool.Error(), 0);
        const std::vector<Tgis_PorostniSkupina *> groups = standGroupsOf(own);
        if (c.group == 110) {
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(pathOf(groups[0]), QLatin1String(c.path));
            EXPECT_EQ(groups[0]->Geometry(), area->Geometry()) << "the geometry is shared with the read area";
        } else {
            EXPECT_TRUE(groups.empty());
            // standGroupsOf does not report stands, so the stand made of a kind 100 area is taken
            // from the model's current one.
            ASSERT_TRUE(own.ActualPorost());
            EXPECT_EQ(pathOf(own.ActualPorost()), QLatin1String(c.path));
            EXPECT_EQ(own.ActualPorost()->Geometry(), area->Geometry());
        }
        // The square of each case spans x 0 to 10, and the box must have been passed up to the
        // model itself.
        EXPECT_DOUBLE_EQ(own.MaxX(), 10) << "the model's box holds the area";
    }
}

TEST_F(ForestBuilder, AManagementUnitReadAsZeroIsLeftOutWithAProtocolLine)
{
    tool.SetComment(QStringLiteral("Import lesa"));
    tool.SetLHCTranslate(true);
    // The three areas try the three outcomes. "vzor" is found in the table, letter case aside, and
    // gives 901001. "neznámý" is neither in the table nor a number and reads as 0. "42" is not in
    // the table but stands for itself.
    tool.SetLHCTranslateString(QStringLiteral("Vzor=901001,Jiny=7"));
    give({square(110, 0, {{"LHC", "vzor"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}}),
          square(110, 20, {{"LHC", "neznámý"}, {"ODD", "2"}, {"DIL", "B"}, {"POR", "3"}, {"PSK", "1"}}),
          square(110, 40, {{"LHC", "42"}, {"ODD", "3"}, {"DIL", "C"}, {"POR", "1"}, {"PSK", "1"}})});
    // Must exist before the run, as it collects the lines written while it lives.
    pluvo::testing::CapturedProtocol protocol;
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 0);
    QStringList paths;
    for (Tgis_PorostniSkupina *g : standGroupsOf(model))
        paths << pathOf(g);
    EXPECT_EQ(paths, (QStringList{"901001/1/1/A/1/1", "42/1/3/C/1/1"}));
    // The area is named by compartment 2, sub-compartment B, stand 3 and group 1, behind the
    // tool's comment. This is the only line expected, so the two areas taken must report nothing.
    EXPECT_EQ(protocol.lines, QStringList{"Import lesa: plocha 2B3/1 nemá číslo lesního celku, vynechána"});
}

// Two areas of one designation make one stand group of both; the official
// areas go into the geometry; a second run over the same data gives no
// unit a geometry twice.
TEST_F(ForestBuilder, AreasOfOneDesignationMakeOneMultiAreaAndARepeatedRunAddsNothing)
{
    tool.TransferModel()->AddNameIsValue(QStringLiteral("VYM=FIXEDAREA"));
    // One attribute may feed several targets: IDX goes into the geometry here and into the unit by
    // the next entry.
    tool.TransferModel()->AddNameIsValue(QStringLiteral("IDX=FIXEDAREAINDEX"));
    tool.TransferModel()->AddNameIsValue(QStringLiteral("IDX=LVS"));
    const Attributes designation{{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}};
    TTopolAreaElement *first = square(110, 0, designation), *second = square(110, 20, designation);
    // Adds to the designation already attached by square, whose list is kept.
    setAttributes(first, {{"VYM", "1.25"}, {"IDX", "2"}});
    setAttributes(second, {{"VYM", "0.5"}, {"IDX", "2"}});
    give({first, second});
    // The data is given once and used by both runs, so the second meets geometries the units
    // already have. All the checks, sums included, must hold unchanged after it.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        tool.CreateModel();
        EXPECT_EQ(tool.Error(), 0);
        const std::vector<Tgis_PorostniSkupina *> groups = standGroupsOf(model);
        ASSERT_EQ(groups.size(), 1u);
        auto *multi = dynamic_cast<TMultiAreaElement *>(groups[0]->Geometry());
        ASSERT_TRUE(multi);
        EXPECT_EQ(multi->GetCount(), 2);
        // 1.25 + 0.5. A second run that added the areas again would give 3.5.
        EXPECT_DOUBLE_EQ(groups[0]->Vymera(), 1.75);
        EXPECT_EQ(dynamic_cast<TAreaElement *>(first->Geometry())->FixedAreaIndex(), 2);
        EXPECT_EQ(groups[0]->LVS(), 2) << "a plain entry copies into the unit";
        EXPECT_EQ(areasLayer.GetCount(), 1) << "the unit is in the areas layer once";
        // The second square starts at x = 20 and ends at 30.
        EXPECT_DOUBLE_EQ(model.MaxX(), 30);
    }
}

// Compartments of two districts in turn, one there before the run: each
// designation finds the compartment of its district and number, the one
// there before included, and a number not there yet is made once.
TEST_F(ForestBuilder, CompartmentsAreFoundInTheirOwnDistrictAndMadeOnce)
{
    // Makes compartment 12 of district 1 before the run; the pointer kept below shows later
    // whether the builder found it or made another.
    Tgis_Porost *before = model.CreatePorost(5, 1, 12, QStringLiteral("A"), QStringLiteral("1"));
    ASSERT_TRUE(before && before->Get_Oddeleni());
    Tgis_Oddeleni *there = before->Get_Oddeleni();
    auto designation = [](const char *ls, const char *oddeleni, const char *skupina) {
        return square(
            110, 0,
            {{"LHC", "5"}, {"LS", ls}, {"ODD", oddeleni}, {"DIL", "A"}, {"POR", "1"}, {"PSK", skupina}});
    };
    // The districts alternate and both have compartments 12 and 13, so a search by number alone,
    // or one that trusted the last compartment used, would put groups in the wrong place. The last
    // designation, "012", has to be read as the number 12.
    give({designation("1", "13", "1"), designation("2", "12", "1"), designation("1", "12", "1"),
          designation("2", "13", "1"), designation("1", "13", "2"), designation("1", "012", "2")});
    tool.CreateModel();
    ASSERT_EQ(tool.Error(), 0);
    QStringList paths;
    for (Tgis_PorostniSkupina *group : standGroupsOf(model)) {
        paths << pathOf(group);
        if (group->Get_LS() && group->Get_LS()->Cislo() == 1 && group->Get_Oddeleni()->Cislo() == 12) {
            EXPECT_EQ(group->Get_Oddeleni(), there) << "the compartment there before is found";
        }
    }
    // Tree order depends on the order in which units were made, which is not what is tested here.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"5/1/12/A/1/1", "5/1/12/A/1/2", "5/1/13/A/1/1", "5/1/13/A/1/2",
                                  "5/2/12/A/1/1", "5/2/13/A/1/1"}));
    ASSERT_TRUE(there->Get_LS());
    // Four of the six areas lie in district 1, two in each compartment, and must not make a
    // compartment of their own each.
    EXPECT_EQ(there->Get_LS()->Units().size(), 2u) << "district 1 holds compartments 12 and 13 once each";
}

TEST_F(ForestBuilder, WithoutTransferEntriesUnitsAreBuiltButNeitherLayeredNorLinked)
{
    Tgis_ParcelModel parcels;
    tool.SetParcelModel(&parcels);
    // The area carries a cadastral area and a parcel group and the tool has a parcel model. What
    // keeps the links from being made is the empty list of transfer entries.
    give({square(110, 0,
                 {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}, {"KU", "600001"}, {"SKP", "4"}})});
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 0);
    ASSERT_EQ(standGroupsOf(model).size(), 1u);
    Tgis_PorostniSkupina *group = standGroupsOf(model)[0];
    EXPECT_DOUBLE_EQ(group->Get_Porost()->MaxX(), 10) << "the boxes up the tree are widened";
    EXPECT_DOUBLE_EQ(group->Get_LHC()->MaxY(), 10);
    EXPECT_EQ(areasLayer.GetCount(), 0);
    EXPECT_FALSE(group->SkupinaParcel());
    EXPECT_EQ(parcels.GetCount(), 0);
    EXPECT_EQ(lines.GetCount(), 1) << "the lines go over all the same";
}

// An empty parcel model gets, per parcel group, the official areas, the
// index, the category and the geometry of its areas; one that holds
// cadastral areas already only gets the links.
TEST_F(ForestBuilder, ParcelGroupsAreLinkedAndAnEmptyParcelModelIsFilled)
{
    for (const bool emptyAtStart : {true, false}) {
        SCOPED_TRACE(emptyAtStart ? "an empty parcel model" : "a parcel model with a cadastral area");
        Tgis_ForestModel own;
        Tgis_ParcelModel parcels;
        // The number is not used by the areas below; it only makes the parcel model not empty.
        if (!emptyAtStart)
            parcels.CreateKatastrCislo(999);
        tool.SetForestModel(&own);
        tool.SetParcelModel(&parcels);
        // The tool is shared by both rounds, so the entries of the first must go before they are
        // added again.
        tool.TransferModel()->Clear();
        tool.TransferModel()->AddNameIsValue(QStringLiteral("VYM=FIXEDAREA"));
        tool.TransferModel()->AddNameIsValue(QStringLiteral("IDX=FIXEDAREAINDEX"));
        tool.TransferModel()->AddNameIsValue(QStringLiteral("KAT=KATPAR_KOD"));
        // The attributes all three areas share. Stand, parcel group and official area follow one
        // by one, so that a and b fall into parcel group 4 and c into none.
        const Attributes common{{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"KU", "600001"}, {"KAT", "3"}, {"IDX", "1"}};
        TTopolAreaElement *a = square(110, 0, common), *b = square(110, 20, common), *c = square(110, 40, common);
        setAttributes(a, {{"POR", "1"}, {"PSK", "1"}, {"SKP", "4"}, {"VYM", "1.5"}});
        setAttributes(b, {{"POR", "2"}, {"PSK", "1"}, {"SKP", "4"}, {"VYM", "2.25"}});
        setAttributes(c, {{"POR", "3"}, {"PSK", "1"}, {"SKP", "0"}, {"VYM", "1"}});
        give({a, b, c});
        tool.CreateModel();
        const std::vector<Tgis_PorostniSkupina *> groups = standGroupsOf(own);
        ASSERT_EQ(groups.size(), 3u);
        Tgis_SkupinaParcel *skp = groups[0]->SkupinaParcel();
        ASSERT_TRUE(skp);
        EXPECT_EQ(skp->Cislo(), 4);
        EXPECT_EQ(groups[1]->SkupinaParcel(), skp);
        EXPECT_FALSE(groups[2]->SkupinaParcel()) << "parcel group 0 links nothing";
        if (emptyAtStart) {
            // 1.5 + 2.25 from a and b; the area of c stays out because its parcel group is 0. The
            // index checked next comes from IDX and the category from KAT.
            EXPECT_DOUBLE_EQ(skp->Vymera(), 3.75);
            EXPECT_EQ(skp->KVAL_P(), 1);
            EXPECT_EQ(skp->KATPAR_KOD(), 3);
            auto *multi = dynamic_cast<TMultiAreaElement *>(skp->Geometry());
            ASSERT_TRUE(multi);
            EXPECT_EQ(multi->GetCount(), 2);
        } else {
            // The group was made for the links, but nothing was copied into it.
            EXPECT_DOUBLE_EQ(skp->Vymera(), 0);
            EXPECT_FALSE(skp->Geometry());
        }
    }
}

TEST_F(ForestBuilder, LinesWithTransferEntriesGoIntoTheLinesLayerOnce)
{
    // Both entries read the kind of the line, which give sets to 1, so colour and symbol both end
    // up as 1. Two entries must still put the line into the layer only once.
    tool.LineTransferModel()->AddNameIsValue(QStringLiteral("Druh=Barva"));
    tool.LineTransferModel()->AddNameIsValue(QStringLiteral("Druh=Znacka"));
    give({square(110, 0, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}})});
    tool.CreateModel();
    ASSERT_EQ(lines.GetCount(), 1);
    auto *line = dynamic_cast<TTopolLineElement *>(lines.Get(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Barva(), 1);
    EXPECT_EQ(line->Znacka(), 1);
}

TEST_F(ForestBuilder, WithoutLinesOrAreasTheRunEndsWithItsError)
{
    // Built by hand because give would add the line layer whose absence is tested.
    auto *data = new TRectEntity;
    auto *areaCollection = new TAreaCollection;
    areaCollection->AddElement(square(110, 0, {{"LHC", "5"}}));
    data->AddElement(layerOf("ARE", areaCollection));
    tool.SetData(data);
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 1);
    EXPECT_EQ(model.GetCount(), 0) << "areas are only taken with a line layer";
}

// ------------------------------------------------------- lines and points

class LinesAndPoints : public ForestBuilder {
protected:
    // Two squares side by side, bordered by lines of the lines layer.
    void SetUp() override
    {
        ForestBuilder::SetUp();
        tool.SetCreateByLinesAndPoints(true);
        // The lines meet only at their ends: the long sides are split at x = 10, where the last
        // line divides the two squares. The left square spans x 0 to 10, the right one 10 to 20.
        addLines({{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {{20, 0}, {20, 10}}, {{20, 10}, {10, 10}},
                  {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}, {{10, 0}, {10, 10}}});
    }
    // Lines of the lines layer, each through its points.
    void addLines(const std::vector<std::vector<TDoubleCoord>> &all)
    {
        for (const std::vector<TDoubleCoord> &points : all) {
            auto *line = new TPolyLineElement;
            for (const TDoubleCoord &p : points)
                line->AddXY(p.X, p.Y);
            // The line's box has to be right before the line is added, since the layer's box is
            // updated from it.
            line->RecalculateRect();
            lines.AddAndUpdateRect(line);
        }
    }
    // Gives a point layer only. In this mode the areas are built from the fixture's lines layer,
    // not from lines in the data.
    void givePoints(std::initializer_list<TTopolPointElement *> points)
    {
        auto *data = new TRectEntity;
        auto *collection = new TPointCollection;
        for (TTopolPointElement *p : points)
            collection->AddElement(p);
        data->AddElement(layerOf("PNT", collection));
        tool.SetData(data);
    }
    static TTopolPointElement *label(int group, TDoubleCoord at, Attributes attributes)
    {
        TTopolPointElement *point = topolPoint(group, at);
        setAttributes(point, attributes);
        return point;
    }
};

TEST_F(LinesAndPoints, LabelPointsNameTheAreasAndThoseLeftOverAreListed)
{
    // The first two points lie in the left square: the first names it, the second comes too late
    // and is listed under "Ax". The third, at x = 50, lies in no area and goes under "A0". The
    // fourth names the right square, as a stand.
    givePoints({label(110, {5, 5}, {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "1"}, {"POR", "B"}, {"PSK", "2"}}),
                label(110, {6, 6}, {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "A"}, {"POR", "4"}, {"PSK", "1"}}),
                label(110, {50, 5}, {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "A"}, {"POR", "3"}, {"PSK", "1"}}),
                label(100, {15, 5}, {{"LHC", "5"}, {"ODD", "12"}, {"DIL", "C"}, {"POR", "7"}})});
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 0);
    ASSERT_TRUE(tool.BuiltAreas());
    EXPECT_EQ(tool.BuiltAreas()->GetCount(), 2);
    EXPECT_EQ(tool.SolvedAreas()->GetCount(), 2);
    const std::vector<Tgis_PorostniSkupina *> groups = standGroupsOf(model);
    ASSERT_EQ(groups.size(), 1u);
    // The stand upper-cased is the sub-compartment, the stand lower-cased.
    EXPECT_EQ(pathOf(groups[0]), QStringLiteral("5/1/12/B/b/2"));
    ASSERT_TRUE(groups[0]->Geometry());
    // The group got the left square, whose right side is at 10, not the one next to it.
    EXPECT_DOUBLE_EQ(groups[0]->Geometry()->MaxX(), 10);
    ASSERT_EQ(areasLayer.GetCount(), 2) << "without transfer entries the units still go into the layer";
    auto *errors = tool.Errs();
    auto *outside = dynamic_cast<TEntity *>(errors->FindElementName(QStringLiteral("A0")));
    auto *twice = dynamic_cast<TEntity *>(errors->FindElementName(QStringLiteral("Ax")));
    ASSERT_TRUE(outside && twice);
    EXPECT_EQ(namesOf(*outside), QStringList{"12A3"});
    EXPECT_EQ(namesOf(*twice), QStringList{"12A4"});
}

TEST_F(LinesAndPoints, WithoutLinesEveryPointIsLeftOverAndTheMissingLayerIsNamed)
{
    tool.SetComment(QStringLiteral("Les"));
    // Removes the lines SetUp made; the layer itself stays set in the tool.
    lines.FreeAll();
    givePoints({label(110, {5, 5}, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}})});
    tool.CreateModel();
    EXPECT_EQ(host.messages(), QStringList{"Les: Vrstva linií chybí nebo je prázdná!"});
    // Unlike a run over areas without lines, this one reports no error, only the message.
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_EQ(model.GetCount(), 0);
    auto *outside = dynamic_cast<TEntity *>(tool.Errs()->FindElementName(QStringLiteral("A0")));
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->GetCount(), 1);
}

TEST_F(LinesAndPoints, ARepeatedRunGivesTheUnitsNoSecondGeometry)
{
    givePoints({label(110, {5, 5}, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}})});
    tool.CreateModel();
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 0);
    const std::vector<Tgis_PorostniSkupina *> groups = standGroupsOf(model);
    ASSERT_EQ(groups.size(), 1u);
    // A second geometry would have turned the unit's area into a multi-area, so a plain one shows
    // that the second run added nothing.
    EXPECT_FALSE(dynamic_cast<TMultiAreaElement *>(groups[0]->Geometry()));
    EXPECT_EQ(areasLayer.GetCount(), 1);
}

} // namespace

namespace {

// The box of a unit as its minimum and maximum x (every square spans y 0
// to 10).
std::pair<double, double> spanOf(const TRectEntity *unit)
{
    // No expected span has these values, so a missing unit fails the comparison instead of
    // crashing the test.
    return unit ? std::pair{unit->MinX(), unit->MaxX()} : std::pair{-1.0, -1.0};
}

} // namespace

// A stand with its own area keeps the box of that area grown over its
// groups: each group widens its own stand, also when the point before it
// was of another stand or of a stand itself.
TEST_F(LinesAndPoints, AStandWithAnAreaIsWidenedByItsOwnGroupsOnly)
{
    // Two more squares to the right: four in a row, 10 wide each.
    addLines({{{20, 0}, {30, 0}}, {{30, 0}, {30, 10}}, {{30, 10}, {20, 10}}, {{30, 0}, {40, 0}}, {{40, 0}, {40, 10}},
              {{40, 10}, {30, 10}}});
    // Stand and group points take turns from left to right: stand 1 at x 0 to 10, its group at 10
    // to 20, stand 2 at 20 to 30, its group at 30 to 40. A group that widened the stand handled
    // last, whatever its own, would go unnoticed only if the next checks left out the stands.
    givePoints({label(100, {5, 5}, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}}),
                label(110, {15, 5}, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}}),
                label(100, {25, 5}, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "2"}}),
                label(110, {35, 5}, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "2"}, {"PSK", "1"}})});
    tool.CreateModel();
    ASSERT_EQ(tool.Error(), 0);
    const std::vector<Tgis_PorostniSkupina *> groups = standGroupsOf(model);
    ASSERT_EQ(groups.size(), 2u);
    // The stands' boxes join their own square and that of their group: 0 to 10 with 10 to 20, and
    // 20 to 30 with 30 to 40. The units above them hold all four squares.
    const std::pair<double, double> firstGroup{10, 20}, secondGroup{30, 40}, firstStand{0, 20}, secondStand{20, 40},
        all{0, 40};
    EXPECT_EQ(pathOf(groups[0]), QStringLiteral("5/1/1/A/1/1"));
    EXPECT_EQ(pathOf(groups[1]), QStringLiteral("5/1/1/A/2/1"));
    EXPECT_EQ(spanOf(groups[0]), firstGroup);
    EXPECT_EQ(spanOf(groups[1]), secondGroup);
    EXPECT_EQ(spanOf(groups[0]->Get_Porost()), firstStand);
    EXPECT_EQ(spanOf(groups[1]->Get_Porost()), secondStand);
    for (const TRectEntity *above : std::initializer_list<const TRectEntity *>{
             groups[0]->Get_Dilec(), groups[0]->Get_Oddeleni(), groups[0]->Get_LS(), groups[0]->Get_LHC(), &model})
        EXPECT_EQ(spanOf(above), all);
}

// A point left over is named by its texts as read, not by the
// sub-compartment and stand the defaults make of them.
TEST_F(LinesAndPoints, APointLeftOverIsNamedByItsTextsAsRead)
{
    givePoints({label(110, {50, 5}, {{"LHC", "5"}, {"ODD", "7"}, {"DIL", "1"}, {"POR", "b"}, {"PSK", "1"}}),
                label(110, {60, 5}, {{"LHC", "5"}, {"ODD", "8"}, {"DIL", "C"}, {"PSK", "2"}})});
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 0);
    auto *outside = dynamic_cast<TEntity *>(tool.Errs()->FindElementName(QStringLiteral("A0")));
    ASSERT_TRUE(outside);
    // The names are compartment, sub-compartment and stand run together. With the defaults applied
    // the first would be "7Bb"; the second has no stand text and simply ends after C.
    EXPECT_EQ(namesOf(*outside), (QStringList{"71b", "8C"}));
}

namespace {

// The area a search of the quadtree over the areas finds at (x, y): the
// area a label point there has always named.
TElement *quadtreeAreaAt(TEntity *areas, double x, double y)
{
    // The tree is built anew for each search, from the areas passed in. The result is used after
    // tree and finder are gone, so it has to be an element of `areas` itself; the tests compare it
    // by pointer with a unit's geometry.
    TAddEntityToQTree tree;
    tree.SetNoProgress(true);
    tree.SetInput(areas);
    tree.DoIt();
    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(tree.Output());
    // No tolerance, so a point close to an area but outside it finds nothing.
    finder.SetTolerance(0);
    finder.SetX(x);
    finder.SetY(y);
    finder.DoIt();
    return finder.Output();
}

// The stand group a run made of the compartment's point.
Tgis_PorostniSkupina *groupOfCompartment(Tgis_ForestModel &model, int oddeleni)
{
    // Returns the first match, which is enough here because the tests that call it give each point
    // a compartment of its own.
    for (Tgis_PorostniSkupina *group : standGroupsOf(model))
        if (group->Get_Oddeleni() && group->Get_Oddeleni()->Cislo() == oddeleni)
            return group;
    return nullptr;
}

} // namespace

// A point inside one area, on the outer border of one, on the border and
// at the corners two areas share, and outside: each is placed in the area
// the quadtree search finds there, or left over when it finds none.
TEST_F(LinesAndPoints, PointsOnBordersGoToTheAreaTheQuadtreeFinds)
{
    // In order: inside the right square, on the left outer side, on the shared side, at its two
    // ends, at an outer corner, on an outer top side, and outside both squares.
    const TDoubleCoord points[] = {{15, 5}, {0, 5}, {10, 5}, {10, 0}, {10, 10}, {20, 10}, {5, 10}, {30, 5}};
    int leftOver = 0;
    for (std::size_t i = 0; i < std::size(points); ++i) {
        SCOPED_TRACE(::testing::Message() << "point " << points[i].X << ", " << points[i].Y);
        // The model is kept through all the runs, so the compartment number, 1 for the first
        // point, is what tells this run's group from the earlier ones.
        const int oddeleni = int(i) + 1;
        givePoints({label(
            110, points[i],
            {{"LHC", "5"}, {"ODD", QString::number(oddeleni)}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}})});
        tool.CreateModel();
        ASSERT_EQ(tool.Error(), 0);
        ASSERT_TRUE(tool.BuiltAreas());
        ASSERT_EQ(tool.BuiltAreas()->GetCount(), 2);
        // Searched after the run and in the areas that run built, since the group must hold the
        // very same element. No area is written down as expected, as the choice on a border is the
        // search's own.
        TElement *expected = quadtreeAreaAt(tool.BuiltAreas(), points[i].X, points[i].Y);
        Tgis_PorostniSkupina *group = groupOfCompartment(model, oddeleni);
        if (!expected) {
            EXPECT_FALSE(group) << "a point in no area makes no unit";
            auto *outside = dynamic_cast<TEntity *>(tool.Errs()->FindElementName(QStringLiteral("A0")));
            ASSERT_TRUE(outside);
            // The list of left-over points grows from run to run, so the expected count does too.
            // The solved areas checked below start again with each run and stay at 1.
            EXPECT_EQ(outside->GetCount(), ++leftOver) << "the runs' points left over stay listed";
            continue;
        }
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Geometry(), expected);
        EXPECT_EQ(tool.SolvedAreas()->GetCount(), 1);
    }
}

// An island inside an area: a point on the island names the island, one in
// the area around it the area with the hole, two points in the island the
// island once.
TEST_F(LinesAndPoints, APointOnAnIslandNamesTheIslandNotTheAreaAroundIt)
{
    lines.FreeAll();
    // Here each line is a whole closed ring, one inside the other, instead of single sides. The
    // island spans 10 to 20 both ways, the outer ring 0 to 30.
    addLines(
        {{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}});
    // The third point, (12, 18), lies on the island too. The first has already named it, so
    // compartment 3 gets no unit and the point is listed as "3A1".
    givePoints(
        {label(110, {15, 15}, {{"LHC", "5"}, {"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}}),
         label(110, {5, 5}, {{"LHC", "5"}, {"ODD", "2"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}}),
         label(110, {12, 18}, {{"LHC", "5"}, {"ODD", "3"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}})});
    tool.CreateModel();
    ASSERT_EQ(tool.Error(), 0);
    ASSERT_TRUE(tool.BuiltAreas());
    ASSERT_EQ(tool.BuiltAreas()->GetCount(), 2);
    Tgis_PorostniSkupina *island = groupOfCompartment(model, 1);
    Tgis_PorostniSkupina *around = groupOfCompartment(model, 2);
    ASSERT_TRUE(island && around);
    // The outer area's box also covers the island, so a search by boxes alone could not tell the
    // two apart at (15, 15).
    EXPECT_EQ(island->Geometry(), quadtreeAreaAt(tool.BuiltAreas(), 15, 15));
    EXPECT_EQ(around->Geometry(), quadtreeAreaAt(tool.BuiltAreas(), 5, 5));
    EXPECT_EQ(spanOf(island), (std::pair<double, double>{10, 20}));
    EXPECT_EQ(spanOf(around), (std::pair<double, double>{0, 30}));
    EXPECT_FALSE(groupOfCompartment(model, 3));
    auto *twice = dynamic_cast<TEntity *>(tool.Errs()->FindElementName(QStringLiteral("Ax")));
    ASSERT_TRUE(twice);
    EXPECT_EQ(namesOf(*twice), QStringList{"3A1"});
}

namespace {

// The label point with an attached list of the values in order,
// duplicates and names in any letter case kept as given.
TTopolPointElement *pointWithList(TTopolPointElement *point,
                                  std::initializer_list<std::pair<const char *, QString>> values)
{
    // The values are appended one by one instead of being set by name, and the new list replaces
    // one the point may have had.
    auto *list = new TDynamicProperties;
    for (const auto &[name, value] : values)
        list->AddElement(TStringElement::CreateAll(QLatin1String(name), value));
    point->SetProperties(list);
    return point;
}

} // namespace

// Designation attributes are read as a read by name reads them: the first
// value of a name in the attached list, letter case aside, padding cut;
// a property of the point's class before the list; the values of the
// element an export point stands for when its own list lacks them.
TEST_F(LinesAndPoints, DesignationAttributesAreReadAsAReadByNameReadsThem)
{
    struct Case {
        const char *what;
        const char *oddeleniName;
        TTopolPointElement *point;
        const char *path;
        // Only the last case sets this. It reads the stand from "dil" while the sub-compartment
        // comes from "DIL", so both get the same value.
        const char *porostName = "POR";
    };
    auto *coloured = pointWithList(topolPoint(110, {5, 5}),
                                   {{"LHC", "5"}, {"Barva", "3"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}});
    // The class's own colour is 7, while the attached list has a "Barva" of 3. The case reads the
    // compartment from this name and expects 7.
    coloured->SetBarva(7);
    auto *exported = new TTopolExportPointElement;
    {
        auto *shape = new TPointElement;
        shape->SetByDoubleRect({15, 5, 15, 5});
        exported->SetGeometry(shape);
        exported->SetDruh(110);
        exported->SetAbsRefX(15);
        exported->SetAbsRefY(5);
        pointWithList(exported, {{"LHC", "5"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}});
    }
    // Holds the compartment that the exported point's own list leaves out. The point refers to
    // this local object, so it has to live through the runs below.
    TTopolPointElement standIn;
    setAttributes(&standIn, {{"ODD", "44"}});
    exported->SetExportProperties(&standIn);
    // In the first case " 12 " comes before "99" and "2" before "4", so compartment 12 and group 2
    // are expected. In the last, "C" serves as sub-compartment and, lower-cased, as stand; the "9"
    // under POR is not read.
    const Case cases[] = {
        {"the first of two values, names in any case, padding cut", "ODD",
         pointWithList(topolPoint(110, {5, 5}), {{"lhc", "5"},
                                                 {"Odd", " 12 "},
                                                 {"ODD", "99"},
                                                 {"dil", "b"},
                                                 {"POR", "3 "},
                                                 {"psk", "2"},
                                                 {"PSK", "4"}}),
         "5/1/12/b/3/2"},
        {"a property of the class before the list", "Barva", coloured, "5/1/7/A/1/1"},
        {"an export point's stand-in", "ODD", exported, "5/1/44/A/1/1"},
        {"two attributes named alike but for letter case", "ODD",
         pointWithList(topolPoint(110, {5, 5}),
                       {{"LHC", "5"}, {"ODD", "13"}, {"DIL", "C"}, {"POR", "9"}, {"PSK", "1"}}),
         "5/1/13/C/c/1", "dil"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both names are set in each round, as the tool keeps those of the case before.
        tool.SetOddeleniPropertyName(QLatin1String(c.oddeleniName));
        tool.SetPorostPropertyName(QLatin1String(c.porostName));
        auto *data = new TRectEntity;
        auto *collection = new TPointCollection;
        collection->AddElement(c.point);
        data->AddElement(layerOf("PNT", collection));
        tool.SetData(data);
        // The model keeps the units of earlier cases, so a case is checked by one group more and
        // by its path being among all of them.
        const std::size_t before = standGroupsOf(model).size();
        tool.CreateModel();
        ASSERT_EQ(tool.Error(), 0);
        QStringList paths;
        for (Tgis_PorostniSkupina *group : standGroupsOf(model))
            paths << pathOf(group);
        EXPECT_EQ(standGroupsOf(model).size(), before + 1);
        EXPECT_TRUE(paths.contains(QLatin1String(c.path))) << paths.join(QLatin1Char(' ')).toStdString();
    }
    // The tool belongs to the fixture and outlives this function's locals, so it lets go of the
    // data while `standIn` still exists.
    tool.SetData(nullptr);
}
