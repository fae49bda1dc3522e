// The parcel-model builder over in-memory layers: the role of each area by
// its group, numbers in one text, kinds of parcel numbers, official areas
// summed or kept, owners and forest managers, lines copied or re-made as
// topology lines, and the two names of the cadastral area code.

#include "gis/models/forest/build/tests/BuildTestSupport.h"
#include "gis/models/parcels/build/ParcelsBuildRegistration.h"
#include "gis/models/parcels/build/t_CreateParcelModel.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

// Google Test builds a new fixture object for each test, so the tool, the model and the two lists
// start fresh. A test fills areas and lines, calls run() and then reads model, owners, managers
// and the target layers.
class CreateParcelModel : public BuildTest {
protected:
    // This static function hides the one of BuildTest, so the base version has to be called by
    // name. The parcel module is registered after it, once for the suite.
    static void SetUpTestSuite()
    {
        BuildTest::SetUpTestSuite();
        InitParcelsBuildModule();
    }

    // Groups 1, 2 and 3 stand for cadastral area, parcel group and parcel. An area of another
    // group, such as 9 below, takes no role. The property names are the attribute names that the
    // tests write on their areas.
    void SetUp() override
    {
        BuildTest::SetUp();
        tool.SetParcelModel(&model);
        tool.SetMajitele(&owners);
        tool.SetOLHs(&managers);
        tool.SetKatastrGroup(1);
        tool.SetSkupinaParcelGroup(2);
        tool.SetParcelaGroup(3);
        tool.SetKatastrPropertyName(QStringLiteral("KU"));
        tool.SetKatastrPropertyName1(QStringLiteral("KU_KOD"));
        tool.SetSkupinaParcelPropertyName(QStringLiteral("SKP"));
        tool.SetParcisPropertyName(QStringLiteral("PAR"));
        // PAR holds number and subdivision in one text, so "123/4a" is split by SplitParcelNumber.
        tool.SetParcisPodInOne(true);
        tool.SetVlastnikPropertyName(QStringLiteral("VLAST"));
        tool.SetOLHPropertyName(QStringLiteral("OLH"));
        tool.SetOLH_PR_TITPropertyName(QStringLiteral("TIT"));
        // Attribute VYM of an area goes to the property Vymera, which gives the official areas
        // that are summed or kept below.
        tool.TransferModel()->AddNameIsValue(QStringLiteral("VYM=Vymera"));
    }

    // Members are destroyed only after TearDown, so the model is emptied here, before the base
    // class tears its part down.
    void TearDown() override
    {
        model.FreeAll();
        BuildTest::TearDown();
    }

    // One area of the group at x, 10 m square, with text attributes.
    TTopolAreaElement *area(int group, double x, std::initializer_list<std::pair<const char *, QString>> values)
    {
        TTopolAreaElement *a = topolArea(group, {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}});
        setAttributes(a, values);
        areas->AddElement(a);
        return a;
    }

    // Hands the layers over as read and runs the model step.
    void run(bool withLines = true)
    {
        // Setting the data and building the model are two calls, so a test can change a parameter
        // and call CreateModel again on the same data. An empty line collection still counts as a
        // line layer; withLines = false leaves the layer out.
        auto *data = new TRectEntity;
        data->AddElement(layerOf("ARE", areas));
        if (withLines)
            data->AddElement(layerOf("LIN", lines));
        tool.SetData(data);
        tool.CreateModel();
    }

    Tgis_ParcelModel model;
    Tgis_Majitele owners;
    TGis_OLHs managers;
    TCreateParcelModel tool;
    // A second run() in the same test wraps these same collections again, so earlier areas take
    // part once more unless the test frees them first.
    TAreaCollection *areas = new TAreaCollection;
    TPolyLineCollection *lines = new TPolyLineCollection;
};

} // namespace

TEST(ParcelNumberText, OneTextGivesNumberAndSubdivision)
{
    // A leading star or minus makes the number negative, and digits are read up to the first other
    // character: "4/12b/3" gives 4 and 12. A text that starts with a letter gives 0, while "/5"
    // keeps its subdivision. A blank before the slash does no harm, but one right after it gives
    // subdivision 0, as " *12 / 7" shows.
    const struct {
        const char *text;
        int parcis, parpod;
    } cases[] = {{"123/4a", 123, 4}, {"*57", -57, 0}, {"st57", 0, 0}, {"57", 57, 0},
                 {" 88 /12", 88, 12}, {"9/x", 9, 0}, {"", 0, 0}, {"/5", 0, 5},
                 {"-5", -5, 0}, {"*", 0, 0}, {"*57/3", -57, 3}, {" *12 / 7", -12, 0},
                 {"123/0\\456", 123, 0}, {"4/12b/3", 4, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(TCreateParcelModel::SplitParcelNumber(QLatin1String(c.text)), std::make_pair(c.parcis, c.parpod))
            << c.text;
}

TEST_F(CreateParcelModel, AreasBecomeCadastralAreasGroupsAndParts)
{
    // This one line is what the line target must hold after the run.
    lines->AddElement(topolLine(7, {{0, 0}, {10, 0}}));
    area(1, 0, {{"KU", QStringLiteral("600001")}});
    area(2, 0, {{"KU", QStringLiteral("600001")}, {"SKP", QStringLiteral("4")}});
    area(3, 0, {{"KU", QStringLiteral("600001")}, {"SKP", QStringLiteral("4")}, {"PAR", QStringLiteral("123/4a")},
                {"VYM", QStringLiteral("0.5")}, {"VLAST", QStringLiteral("105")}, {"OLH", QStringLiteral("L1")},
                {"TIT", QStringLiteral("Ing.")}});
    // The same parcel again in another group: split, its areas add up.
    area(3, 10, {{"KU", QStringLiteral("600001")}, {"SKP", QStringLiteral("5")}, {"PAR", QStringLiteral("123/4")},
                 {"VYM", QStringLiteral("0.25")}, {"VLAST", QStringLiteral("0")}, {"OLH", QStringLiteral("0")}});
    // The star makes this parcel -57, a different parcel from the 57 of the next two areas. Its
    // owner is a null text, which the part later reads as "0".
    area(3, 20, {{"KU", QStringLiteral("600002")}, {"SKP", QStringLiteral("1")}, {"PAR", QStringLiteral("*57")},
                 {"VYM", QStringLiteral("1")}, {"VLAST", QString()}});
    // Both areas carry the parcel's whole area: it stays.
    area(3, 30, {{"KU", QStringLiteral("600002")}, {"SKP", QStringLiteral("1")}, {"PAR", QStringLiteral("57")},
                 {"VYM", QStringLiteral("2")}});
    area(3, 40, {{"KU", QStringLiteral("600002")}, {"SKP", QStringLiteral("1")}, {"PAR", QStringLiteral("57")},
                 {"VYM", QStringLiteral("2")}});
    // Group 9 matches none of the three roles, so code 600003 must not appear in the model.
    area(9, 50, {{"KU", QStringLiteral("600003")}});
    TRectEntity target;
    // Both target layers are set before run(), because the model step fills them.
    tool.SetAreasLayer(&target);
    TRectEntity lineTarget;
    tool.SetLinesLayer(&lineTarget);
    run();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_EQ(lineTarget.GetCount(), 1);
    EXPECT_EQ(namesOf(model), QStringList({QStringLiteral("600001"), QStringLiteral("600002")}));
    Tgis_Katastr *k1 = model.GetKatastrCislo(600001);
    EXPECT_TRUE(k1->Geometry()) << "the cadastral area takes its area's geometry";
    Tgis_Parcela *p123 = k1->GetParcelaCislo(123, 4, -1);
    ASSERT_NE(p123, nullptr);
    EXPECT_EQ(p123->PartCount(), 2);
    // The two areas carry different values, 0.5 and 0.25, so they are added. Parcel 57 below has 2
    // twice, which is taken as the whole area given twice, so the result is 2 and not 4.
    EXPECT_DOUBLE_EQ(p123->Vymera(), 0.75);
    EXPECT_EQ(p123->SkupinaParcel(), nullptr) << "parts in two groups split the parcel";
    Tgis_ParcelaCast *first = p123->FirstPart();
    EXPECT_EQ(first->SKUPAR_CIS(), 4);
    EXPECT_EQ(first->Vlastnik(), QStringLiteral("105"));
    EXPECT_EQ(first->OLH_PR_TIT(), QStringLiteral("Ing."));
    EXPECT_TRUE(first->ParZar());
    EXPECT_EQ(first->PKCIS(), 0) << "no kind attribute: no PK number";
    Tgis_ParcelaCast *second = p123->GetParcastDil(0, false, false) == first ? nullptr : first;
    (void)second;
    // The letter of "123/4a" is dropped, which is why both areas met in one parcel.
    EXPECT_EQ(p123->GetName(), QStringLiteral("123/4"));
    // The part added last is the one from the area at x = 10.
    const Tgis_ParcelaCast *other = ElementAs<Tgis_ParcelaCast>(p123->Children().back());
    EXPECT_EQ(other->Vlastnik(), QStringLiteral("0")) << "owner text 0";
    // A manager text "0" means no manager, whereas the owner text "0" is kept as it is.
    EXPECT_EQ(other->OLH_ID(), QString());
    EXPECT_EQ(other->SKUPAR_CIS(), 5);
    Tgis_Katastr *k2 = model.GetKatastrCislo(600002);
    Tgis_Parcela *building = k2->GetParcelaCislo(-57, 0, -1);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->FirstPart()->Vlastnik(), QStringLiteral("0"));
    Tgis_Parcela *p57 = k2->GetParcelaCislo(57, 0, -1);
    EXPECT_EQ(p57->PartCount(), 2);
    EXPECT_DOUBLE_EQ(p57->Vymera(), 2.0);
    EXPECT_EQ(p57->SkupinaParcel()->Cislo(), 1);
    // Only "105" makes an owner record; "0", the null text and a missing attribute make none. In
    // the same way "L1" is the single manager.
    EXPECT_EQ(owners.GetCount(), 1);
    EXPECT_EQ(managers.GetCount(), 1);
    // The cadastral area, the group and the parts of their areas in the area layer.
    EXPECT_EQ(target.GetCount(), 1 + 1 + 5);
}

// A missing line layer stops the step with error 1 before anything enters the model. With
// SetFindLinesInAreas the same data builds without it, and the parcel's area alone is enough to
// create cadastral area 5.
TEST_F(CreateParcelModel, WithoutLinesNothingIsBuiltUnlessAsked)
{
    area(3, 0, {{"KU", QStringLiteral("5")}, {"SKP", QStringLiteral("1")}, {"PAR", QStringLiteral("1")}});
    run(false);
    EXPECT_EQ(tool.Error(), 1);
    EXPECT_EQ(model.GetCount(), 0);
    tool.SetFindLinesInAreas(true);
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_EQ(model.GetCount(), 1);
}

// Codes 1, 4 and 6 turn the number negative, 2, 5 and 7 leave it positive. Codes from 4 up set PK,
// and 6 and 7 set GP as well. Each parcel's number equals its code, so no two areas fall into one
// parcel.
TEST_F(CreateParcelModel, KindsOfParcelNumbers)
{
    tool.SetPARSKUKNPropertyName(QStringLiteral("PARSKU"));
    const struct {
        const char *druh;
        int parcis;
        bool pk, gp;
    } codes[] = {{"1", -1, false, false}, {"2", 2, false, false}, {"4", -4, true, false},
                 {"5", 5, true, false},   {"6", -6, true, true},  {"7", 7, true, true}};
    int x = 0;
    // PAR is written without its sign, so a negative number in the model can come only from the
    // kind code.
    for (const auto &c : codes)
        area(3, x += 10,
             {{"KU", QStringLiteral("5")}, {"SKP", QStringLiteral("1")}, {"PAR", QString::number(std::abs(c.parcis))},
              {"PARSKU", QLatin1String(c.druh)}});
    run();
    Tgis_Katastr *k = model.GetKatastrCislo(5);
    for (const auto &c : codes) {
        Tgis_Parcela *p = k->GetParcelaCislo(c.parcis, 0, -1);
        ASSERT_NE(p, nullptr) << c.druh;
        EXPECT_EQ(p->PK(), c.pk) << c.druh;
        EXPECT_EQ(p->FirstPart()->GP(), c.gp) << c.druh;
        // PKCIS keeps the number without the sign: code 4 gives parcel -4 with PKCIS 4, while code
        // 1 gives parcel -1 with PKCIS 0.
        EXPECT_EQ(p->FirstPart()->PKCIS(), c.pk ? std::abs(c.parcis) : 0) << c.druh;
        // Building parcels in the PK evidence too: the part reads PK and
        // the code it was built from.
        EXPECT_EQ(p->FirstPart()->PK(), c.pk) << c.druh;
        EXPECT_EQ(p->FirstPart()->PAR_SKU_KN(), std::stoi(c.druh)) << "the part reads the code it was built from";
    }
    // As texts, compared with the marks after upper-casing the attribute.
    TCreateParcelModel texts;
    // A second tool is used here, so the marks read are the defaults and not values set on the
    // fixture's tool.
    texts.SetPARSKUKNasText(true);
    EXPECT_EQ(texts.PKText(), QStringLiteral("PK"));
    EXPECT_EQ(texts.GPText(), QStringLiteral("GP"));
    // Model and areas are both emptied; otherwise the number-coded areas would go through the
    // second run as well.
    model.FreeAll();
    areas->FreeAll();
    tool.SetPARSKUKNasText(true);
    area(3, 0, {{"KU", QStringLiteral("5")}, {"SKP", QStringLiteral("1")}, {"PAR", QStringLiteral("8")},
                {"PARSKU", QStringLiteral("gp")}});
    area(3, 10, {{"KU", QStringLiteral("5")}, {"SKP", QStringLiteral("1")}, {"PAR", QStringLiteral("9")},
                 {"PARSKU", QStringLiteral("pk")}});
    // The attribute "pk" is upper-cased to "PK" before the comparison, but the mark is taken as
    // given. So "PK" meets "pk" and fails, while "gp" becomes "GP" and meets the default mark.
    tool.SetPKText(QStringLiteral("pk"));
    run();
    k = model.GetKatastrCislo(5);
    EXPECT_TRUE(k->GetParcelaCislo(8, 0, -1)->PK()) << "a graphic allotment counts as PK";
    EXPECT_TRUE(k->GetParcelaCislo(8, 0, -1)->FirstPart()->GP());
    EXPECT_FALSE(k->GetParcelaCislo(9, 0, -1)->PK()) << "a mark in lower case never matches";
}

// The first area has no KU, so the tool turns to KU_KOD and reads 700. It then stays with that
// name, so the second area gives 701 although its KU says 800.
TEST_F(CreateParcelModel, SecondCodeNameServesTheRunOnly)
{
    area(1, 0, {{"KU", QString()}, {"KU_KOD", QStringLiteral("700")}});
    area(1, 10, {{"KU", QStringLiteral("800")}, {"KU_KOD", QStringLiteral("701")}});
    run();
    EXPECT_EQ(namesOf(model), QStringList({QStringLiteral("700"), QStringLiteral("701")}))
        << "the second name for the rest of the run";
    EXPECT_EQ(tool.KatastrPropertyName(), QStringLiteral("KU")) << "the parameters keep the names as given";
    EXPECT_EQ(tool.KatastrPropertyName1(), QStringLiteral("KU_KOD"));
    // KatastrID above 0 gives every area that code; equal group numbers:
    // the cadastral area wins.
    model.FreeAll();
    // Both areas from above run again, and the fixed code 42 replaces 700 and 701, so they end in
    // one cadastral area.
    tool.SetKatastrID(42);
    tool.SetParcelaGroup(1);
    run();
    EXPECT_EQ(namesOf(model), QStringList({QStringLiteral("42")}));
    EXPECT_TRUE(model.GetKatastrCislo(42)->NoParcela());
    EXPECT_EQ(tool.StavebniParcelaValue(), 1);
}

// Line attributes have a transfer table of their own, apart from the one for areas. No area is
// added, and the lines still reach the target layer.
TEST_F(CreateParcelModel, LinesBecomeTopologyLinesWithTheirAttributes)
{
    TTopolLineElement *line = topolLine(7, {{0, 0}, {10, 0}});
    setAttributes(line, {{"HRANICE", QStringLiteral("A")}, {"PARSKU", QStringLiteral("3")}});
    lines->AddElement(line);
    tool.SetChangeLinesToTopol(true);
    // The DYNAMIC form carries the attribute over under its own name. The @ form in the next entry
    // renames it: the value of PARSKU arrives as HR_DRUH.
    tool.LineTransferModel()->AddNameIsValue(QStringLiteral("DYNAMIC=HRANICE"));
    tool.LineTransferModel()->AddNameIsValue(QStringLiteral("@PARSKU=HR_DRUH"));
    TRectEntity lineTarget;
    tool.SetLinesLayer(&lineTarget);
    run();
    ASSERT_EQ(lineTarget.GetCount(), 1);
    TElement *made = lineTarget.Get(0);
    // With SetChangeLinesToTopol on, the target holds a new element. The next check compares
    // pointers, so the new line must refer to the same geometry object and not to an equal copy.
    EXPECT_NE(made, line);
    EXPECT_EQ(ElementAs<TGeometryElement>(made)->Geometry(), line->Geometry()) << "the geometry is shared";
    EXPECT_EQ(made->GetPropertyStringByName(QStringLiteral("HRANICE")), QStringLiteral("A"));
    EXPECT_EQ(made->GetPropertyStringByName(QStringLiteral("HR_DRUH")), QStringLiteral("3"));
}
