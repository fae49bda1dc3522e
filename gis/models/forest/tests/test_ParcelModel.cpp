// The parcel model as far as the forest links, the selector and the checks
// use it: cadastral areas and parcel groups created and found by number
// through the cursor, parcels and parts created through it, fixed
// collection names, the connection containers,
// owners read as none, box updates, the person record's full name, and the
// parcel-model selector with its cached group.

#include "ForestTestSupport.h"

#include "gis/models/parcels/e_Persons.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"

using namespace pluvo;
using namespace pluvo::test;

class ParcelModel : public GisTest {};

// The steps share one model, and each relies on the cursor left by the step before, so they cannot
// be reordered freely.
TEST_F(ParcelModel, CursorCreatesAndFindsByNumber)
{
    Tgis_ParcelModel model;
    // With no current area there is nothing to hold group 4, so the cursor is expected to stay
    // empty.
    model.SetPropertyStringByName(QStringLiteral("SkupinaParcel_Cislo"), QStringLiteral("4"));
    EXPECT_EQ(model.ActualSkupinaParcel(), nullptr) << "no area, no group";
    model.SetAutoCreate(true);
    // The area number goes in before the group number because the group is made inside the current
    // area; that is why its KU_KOD reads 600001 below.
    model.SetPropertyStringByName(QStringLiteral("Katastr_Cislo"), QStringLiteral("600001"));
    model.SetPropertyStringByName(QStringLiteral("SkupinaParcel_Cislo"), QStringLiteral("4"));
    Tgis_SkupinaParcel *group = model.ActualSkupinaParcel();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->KU_KOD(), 600001);
    EXPECT_EQ(group->GetName(), QStringLiteral("4"));
    // Asking for a number that exists must return the same element, and the count of 1 below shows
    // that no second group was added on the way.
    EXPECT_EQ(model.CreateKatastrCislo(600001), model.ActualKatastr());
    EXPECT_EQ(model.ActualSkupinaParcel(), group) << "a matching area keeps the group current";
    EXPECT_EQ(model.CreateSkupinaParcelCislo(4), group);
    EXPECT_EQ(model.ActualKatastr()->SkupinyParcel()->GetCount(), 1);
    EXPECT_EQ(model.ActualKatastr()->SkupinyParcel()->GetName(), QStringLiteral("Skupiny parcel"));
    // With creation off, a missed lookup does more than return null: it also clears the cursor, so
    // the group is null and both numbers read -1.
    model.SetAutoCreate(false);
    EXPECT_EQ(model.GetKatastrCislo(2), nullptr);
    EXPECT_EQ(model.ActualSkupinaParcel(), nullptr);
    EXPECT_EQ(model.Katastr_Cislo(), -1);
    EXPECT_EQ(model.SkupinaParcel_Cislo(), -1);
    // Freed, the group reads none in the cursor.
    model.SetPropertyStringByName(QStringLiteral("Katastr_Cislo"), QStringLiteral("600001"));
    // Creation is still off, so this finds the group made earlier and puts the cursor on the
    // element about to be freed. After that only the cursor may be asked, as the local pointer is
    // dangling.
    model.SetPropertyStringByName(QStringLiteral("SkupinaParcel_Cislo"), QStringLiteral("4"));
    model.ActualKatastr()->SkupinyParcel()->FreeElement(group);
    EXPECT_EQ(model.ActualSkupinaParcel(), nullptr);
}

TEST_F(ParcelModel, ParcelsAndPartsCreatedThroughTheCursor)
{
    Tgis_ParcelModel model;
    EXPECT_EQ(model.CreateParcelaCislo(12, 3, -1), nullptr) << "no area, no parcel";
    EXPECT_EQ(model.CreateParCast(), nullptr) << "no parcel, no part";
    Tgis_Katastr *area = model.CreateKatastrCislo(600001);
    Tgis_SkupinaParcel *group = model.CreateSkupinaParcelCislo(4);
    // A former area of -1 is stored as 0, so the later calls with 0 and with -1 must both find
    // this parcel again.
    Tgis_Parcela *parcel = model.CreateParcelaCislo(12, 3, -1);
    ASSERT_NE(parcel, nullptr);
    EXPECT_EQ(model.ActualParcela(), parcel);
    EXPECT_EQ(parcel->KATUZE_KOD_PUV(), 0) << "any former area is stored as none";
    EXPECT_EQ(parcel->GetKatastr(), area);
    EXPECT_EQ(parcel->SkupinaParcel(), group) << "a new parcel joins the current group";
    EXPECT_EQ(model.CreateParcelaCislo(12, 3, 0), parcel);
    EXPECT_EQ(model.CreateParcelaCislo(12, 3, -1), parcel);
    // Number, subdivision and former area together identify a parcel: 12/3 with former area 5 is a
    // second parcel, and 12 with subdivision 0 matches neither of the two.
    Tgis_Parcela *former = model.CreateParcelaCislo(12, 3, 5);
    EXPECT_NE(former, parcel) << "another former area is another parcel";
    EXPECT_EQ(area->GetParcelaCislo(12, 3, 5), former);
    EXPECT_EQ(area->GetParcelaCislo(12, 0, -1), nullptr);
    EXPECT_EQ(area->Parcely()->GetCount(), 2);

    // Parts are made on the current parcel, and the last one created was the other 12/3, so the
    // cursor is put back first.
    model.SetActualParcela(parcel);
    Tgis_ParcelaCast *first = model.CreateParCast();
    Tgis_ParcelaCast *second = model.CreateParCast();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(model.ActualParCast(), second);
    // A part is named after its parcel with its position behind a dot once the parcel has several
    // parts.
    EXPECT_EQ(first->GetName(), QStringLiteral("12/3.1"));
    EXPECT_EQ(second->GetName(), QStringLiteral("12/3.2"));

    // The parcel's values through a part; the flag texts as "ANO"/"NE".
    second->SetPropertyStringByName(QStringLiteral("LV"), QStringLiteral("77"));
    // Values written through the second part are read back from the parcel and from the first
    // part, which shows that they are held by the parcel and not by each part.
    second->SetPropertyStringByName(QStringLiteral("Kultura"), QStringLiteral("10"));
    EXPECT_EQ(parcel->LV(), 77);
    EXPECT_EQ(first->Kultura(), 10);
    struct Flag {
        const char *text;
        bool before, after;
    };
    // "ano" in lower case sets the flag, an empty text leaves it as it was, and other texts such
    // as "x" clear it. Apart from the empty text, each row starts from the opposite value, so a
    // setter that does nothing would fail.
    for (const Flag &f : {Flag{"ano", false, true}, Flag{"", true, true}, Flag{"NE", true, false}, Flag{"x", true, false}}) {
        parcel->SetPUPFL(f.before);
        first->SetPUPFL_Text(QLatin1String(f.text));
        EXPECT_EQ(parcel->PUPFL(), f.after) << f.text;
        // The same table is run on PUPFLc, set and read on the part itself and written by property
        // name instead of by the setter.
        first->SetPUPFLc(f.before);
        first->SetPropertyStringByName(QStringLiteral("PUPFLc_Text"), QLatin1String(f.text));
        EXPECT_EQ(first->PUPFLc(), f.after) << f.text;
    }
    // The last row cleared the flag, so the text reads "NE".
    EXPECT_EQ(first->GetPropertyStringByName(QStringLiteral("PUPFL_Text")), QStringLiteral("NE"));

    Tgis_ParcelaCast loose;
    loose.SetLV(5);
    EXPECT_EQ(loose.LV(), 0) << "a part without a parcel ignores the parcel's values";
    EXPECT_EQ(loose.PUPFL_Text(), QStringLiteral("NE"));
}

TEST_F(ParcelModel, ConnectionContainersKeepTheirNamesAndHoldEachUnitOnce)
{
    Tgis_SkupinaParcel group;
    EXPECT_TRUE(group.NoPorosty());
    EXPECT_FALSE(group.ForestConnected());
    Tgis_Porost stand;
    group.SetNextPorost(&stand);
    // The same stand is added twice on purpose: the container must hold it once.
    group.SetNextPorost(&stand);
    EXPECT_EQ(group.Porosty()->GetCount(), 1);
    // Renaming the container must have no effect; it goes on reading as its fixed name.
    group.Porosty()->SetName(QStringLiteral("jiné"));
    EXPECT_EQ(group.Porosty()->GetName(), QStringLiteral("SKP_Porosty"));
    Tgis_PorostniSkupina standGroup;
    group.SetNextSkupina(&standGroup);
    EXPECT_EQ(group.Skupiny()->GetName(), QStringLiteral("SKP_Skupiny"));
    EXPECT_TRUE(group.ForestConnected());
    // Removal has to undo the ownership as well as the entry, which the owner count of 0 checks.
    group.RemovePorost(&stand);
    group.RemoveSkupina(&standGroup);
    EXPECT_TRUE(group.NoPorosty());
    EXPECT_TRUE(group.NoSkupiny());
    EXPECT_EQ(stand.GetOwnersCount(), 0);
    // Removing from a group without containers does nothing.
    Tgis_SkupinaParcel bare;
    bare.RemovePorost(&stand);
    // The container is still null, so a removal must not create one as a side effect.
    EXPECT_EQ(bare.Porosty(), nullptr);
}

TEST_F(ParcelModel, OwnersReadAsNone)
{
    Tgis_ParcelModel model;
    model.SetAutoCreate(true);
    // Area 5 is what the KU_KOD row expects; the owner rows expect 0, an empty text or false.
    model.SetKatastr_Cislo(5);
    model.SetSkupinaParcel_Cislo(1);
    Tgis_SkupinaParcel *group = model.ActualSkupinaParcel();
    const struct {
        const char *property;
        const char *value;
    } cases[] = {{"Vlastnik", "0"}, {"MAJ_KOD", "0"}, {"MAJ_DRUH", "0"}, {"MAJ_Name", ""},
                 {"OLH_ID", ""},     {"LV", "0"},      {"KU_KOD", "5"},   {"IsKUMajitel", "False"}};
    // Both sides are lowered before the compare, so the letter case of the boolean text does not
    // matter.
    for (const auto &c : cases)
        EXPECT_EQ(group->GetPropertyStringByName(QString::fromLatin1(c.property)).toLower(),
                  QString::fromLatin1(c.value).toLower())
            << c.property;
    Tgis_SkupinaParcel loose;
    EXPECT_EQ(loose.KU_KOD(), -1);
}

TEST_F(ParcelModel, PersonFullNameBothWays)
{
    // The swap flag puts the second name first, and when one of the names is empty no stray space
    // may remain around the other.
    const struct {
        bool swap;
        const char *first, *second, *full;
    } cases[] = {{false, "Jan", "Novák", "Jan Novák"}, {true, "Jan", "Novák", "Novák Jan"}, {false, "Jan", "", "Jan"},
                 {true, "", "Novák", "Novák"}};
    for (const auto &c : cases) {
        TPersonElement person;
        person.SetSwapName(c.swap);
        // The two trailing spaces must not reach the full name: "Jan  " and "Novák" still give
        // "Jan Novák".
        person.SetFirstName(QString::fromUtf8(c.first) + QStringLiteral("  "));
        person.SetSecondName(QString::fromUtf8(c.second));
        EXPECT_EQ(person.FullName(), QString::fromUtf8(c.full));
        EXPECT_EQ(person.GetName(), QString::fromUtf8(c.full));
        TPersonElement back;
        // The flag is set before the name, so the text is taken apart and put together under the
        // same order. Only the rebuilt full name is compared, so the test does not fix which field
        // a single word lands in.
        back.SetSwapName(c.swap);
        back.SetName(QStringLiteral("  ") + QString::fromUtf8(c.full));
        EXPECT_EQ(back.FullName(), QString::fromUtf8(c.full));
    }
}

namespace {

// Area 1 (its box only) with groups 4 (x 0-20) and 7 (x 20-40), each of
// y 0-20 and with its own area; area 2 (x 100-120) without groups, with
// parcel 88 whose one part covers it.
std::unique_ptr<Tgis_ParcelModel> makeParcelMap()
{
    auto model = std::make_unique<Tgis_ParcelModel>();
    Tgis_Katastr *one = model->CreateKatastrCislo(1);
    one->CreateSkupinaParcelCislo(4)->SetGeometry(rectArea(0, 0, 20, 20));
    one->CreateSkupinaParcelCislo(7)->SetGeometry(rectArea(20, 0, 40, 20));
    Tgis_Katastr *two = model->CreateKatastrCislo(2);
    // The parcel is made by hand, outside the cursor, and belongs to the model only once it is
    // passed to SetNextParcela below.
    auto *parcel = new Tgis_Parcela;
    parcel->SetName(QStringLiteral("88"));
    parcel->CreateParCast()->SetGeometry(rectArea(100, 0, 120, 20));
    two->SetNextParcela(parcel);
    // Called after the last geometry is in place, so that the boxes the selector tests cover all
    // of it.
    model->SetUpdateAll(true);
    return model;
}

} // namespace

TEST_F(ParcelModel, SelectorFindsAreaGroupAndPart)
{
    auto model = makeParcelMap();
    TParcelModelSelector selector;
    selector.SetParcelModel(model.get());
    // Folds one selection into a text of area, group and part, with "-" for none, so a single
    // compare checks all three.
    auto select = [&](double x, double y) {
        selector.SetX(x);
        selector.SetY(y);
        selector.DoIt();
        const Tgis_SkupinaParcel *g = selector.ActualSkupinaParcel();
        const Tgis_Katastr *k = selector.ActualKatastr();
        return (k ? k->GetName() : QStringLiteral("-")) + QLatin1Char('/') +
               (g ? g->GetName() : QStringLiteral("-")) + QLatin1Char('/') +
               (selector.ActualParCast() ? selector.ActualParCast()->GetName() : QStringLiteral("-"));
    };
    // The point (45, 10) lies just beyond group 7, which ends at x 40, and (19.5, 19.5) just
    // inside the corner of group 4. Part 88 carries its parcel's plain name, as it is the only
    // part.
    const struct {
        double x, y;
        const char *expected;
    } cases[] = {{5, 5, "1/4/-"},    {25, 5, "1/7/-"},   {50, 50, "-/-/-"},
                 {110, 10, "2/-/88"}, {45, 10, "-/-/-"}, {19.5, 19.5, "1/4/-"}};
    for (const auto &c : cases)
        EXPECT_EQ(select(c.x, c.y), QString::fromLatin1(c.expected)) << c.x << "," << c.y;
    // Two points on one group: the second costs one group test.
    select(5, 5);
    // The counter is read after group 4 has become the cached group, so the difference covers the
    // second point alone.
    const int tests = selector.GroupTests();
    select(6, 6);
    EXPECT_EQ(selector.GroupTests(), tests + 1);
}

TEST_F(ParcelModel, SelectByParcelsNeedsAPartUnderThePoint)
{
    auto model = makeParcelMap();
    Tgis_Katastr *one = model->GetKatastrCislo(1);
    Tgis_SkupinaParcel *four = one->GetSkupinaParcelCislo(4);
    auto *parcel = new Tgis_Parcela;
    parcel->SetName(QStringLiteral("12/3"));
    // The part covers x 0 to 10 of a group that spans x 0 to 20, which leaves a strip inside the
    // group with no part under it.
    parcel->CreateParCast()->SetGeometry(rectArea(0, 0, 10, 20));
    one->SetNextParcela(parcel);
    four->SetNextParcela(parcel);
    // The map was updated before this part was added, so the update is repeated to take the new
    // geometry in.
    model->SetUpdateAll(true);
    TParcelModelSelector selector;
    selector.SetParcelModel(model.get());
    selector.SetSelectByParcely(true);
    selector.SetX(5);
    selector.SetY(5);
    selector.DoIt();
    EXPECT_EQ(selector.ActualSkupinaParcel(), four);
    EXPECT_EQ(selector.ActualParcela(), parcel);
    EXPECT_EQ(selector.ActualParCast()->GetName(), QStringLiteral("12/3"));
    // Inside the group's box, on none of its parts: not selected.
    selector.SetX(15);
    // Only x has changed, so the point is now (15, 5), in the strip without a part.
    selector.DoIt();
    EXPECT_EQ(selector.ActualSkupinaParcel(), nullptr);
    EXPECT_EQ(selector.ActualParcela(), nullptr);
}

TEST_F(ParcelModel, SelectorForgetsAFreedGroup)
{
    auto model = makeParcelMap();
    TParcelModelSelector selector;
    selector.SetParcelModel(model.get());
    selector.SetX(5);
    selector.SetY(5);
    selector.DoIt();
    Tgis_SkupinaParcel *four = selector.ActualSkupinaParcel();
    ASSERT_TRUE(four);
    Tgis_Katastr *one = model->GetKatastrCislo(1);
    one->SkupinyParcel()->FreeElement(four);
    // Checked before the next DoIt: the selector has to drop the freed group by itself, not at the
    // next selection.
    EXPECT_EQ(selector.ActualSkupinaParcel(), nullptr);
    selector.DoIt();
    EXPECT_EQ(selector.ActualSkupinaParcel(), nullptr);
    EXPECT_EQ(selector.ActualKatastr(), nullptr) << "area 1 has no geometry of its own to be hit";
    // Group 7 is still there, so the selector must go on working after losing its cached group.
    selector.SetX(25);
    selector.DoIt();
    EXPECT_EQ(selector.ActualSkupinaParcel()->Cislo(), 7);
    // The model is destroyed while the selector still refers to it. The reference must read null,
    // and a selection without a model must simply find nothing.
    model.reset();
    EXPECT_EQ(selector.ParcelModel(), nullptr);
    selector.DoIt();
    EXPECT_EQ(selector.ActualSkupinaParcel(), nullptr);
}
