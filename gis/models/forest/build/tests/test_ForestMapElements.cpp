// User and felling areas belong to a stand group through its collection
// of their kind and read their designation through it; the hatched,
// felling and forest-type elements keep their own values and fixed groups.

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"

#include "platform/geometry/shapes/e_AreaElement.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

class ForestMapElements : public BuildTest {
protected:
    // The two groups differ in their Oddeleni number (12 and 14) and in their group name ("1" and
    // "3"), so a value read through a group tells which of the two it came from. The parcel group
    // is set on the second group's stand alone, which leaves the first group as the case without a
    // link.
    void SetUp() override
    {
        BuildTest::SetUp();
        first = model.CreateSkupina(5, 1, 12, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
        second = model.CreateSkupina(5, 1, 14, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("3"));
        parcels.CreateKatastrCislo(600001);
        skp = parcels.CreateSkupinaParcelCislo(4);
        second->Get_Porost()->SetSkupinaParcel(skp);
    }
    Tgis_ForestModel model;
    Tgis_ParcelModel parcels;
    Tgis_PorostniSkupina *first = nullptr, *second = nullptr;
    Tgis_SkupinaParcel *skp = nullptr;
};

TEST_F(ForestMapElements, AUserAreaMovedToAnotherGroupFollowsIt)
{
    auto *user = new Tgis_UserAreaElement;
    user->SetUserID(7);
    // Set_Skupina is what puts the area into the group's collection; the test adds it nowhere else
    // and does not delete it.
    user->Set_Skupina(first);
    // ASSERT rather than EXPECT, because the lines below dereference the collection.
    ASSERT_TRUE(first->UserAreas());
    EXPECT_EQ(first->UserAreas()->GetName(), QStringLiteral("USER"));
    EXPECT_EQ(first->UserAreas()->IndexOf(user), 0);
    EXPECT_EQ(user->Get_Skupina(), first);
    EXPECT_EQ(user->GetName(), QStringLiteral("7"));
    EXPECT_EQ(user->Skupina(), QStringLiteral("1"));
    EXPECT_EQ(user->OddeleniNumber(), 12);
    EXPECT_FALSE(user->SkupinaParcel());
    EXPECT_EQ(user->GetGroup(), 110);

    EXPECT_FALSE(second->UserAreas()) << "made on the first area only";
    // The move has to do both halves: take the area out of the old collection and make the new
    // group's collection on demand. The check that the second group has none yet therefore has to
    // come before this call.
    user->Set_Skupina(second);
    EXPECT_EQ(first->UserAreas()->GetCount(), 0) << "it left the first group's collection";
    ASSERT_TRUE(second->UserAreas());
    EXPECT_EQ(second->UserAreas()->IndexOf(user), 0);
    EXPECT_EQ(user->Get_Skupina(), second);
    EXPECT_EQ(user->Skupina(), QStringLiteral("3"));
    EXPECT_EQ(user->OddeleniNumber(), 14);
    EXPECT_EQ(user->SkupinaParcel(), skp) << "the parcel link through the group's stand";
    // Writing the group name of a user area changes nothing.
    user->SetPropertyStringByName(QStringLiteral("Skupina"), QStringLiteral("9"));
    // The name is derived from the group, so the written "9" is ignored and "3" is still read.
    EXPECT_EQ(user->Skupina(), QStringLiteral("3"));
    // Set again to the same group: still there once.
    user->Set_Skupina(second);
    // Joining the same group twice must not enter the area a second time, or the count would be 2.
    EXPECT_EQ(second->UserAreas()->GetCount(), 1);
}

TEST_F(ForestMapElements, AFellingAreaJoinsTheTEZCollectionAndIsNamedByItsCodes)
{
    auto *felling = new TTEZPlocha;
    felling->SetZpusob(3);
    felling->SetNalehavost(0);
    // The name is put together from Zpusob 3 and Nalehavost 0; a zero code is printed, not left
    // out as if it were unset.
    EXPECT_EQ(felling->GetName(), QStringLiteral("TEZ 3:0"));
    felling->SetGroup(110);
    EXPECT_EQ(felling->GetGroup(), 135) << "whatever group it was read with";
    // An empty group name written before the area has joined a group must leave it without one.
    felling->SetPropertyStringByName(QStringLiteral("_Skupina"), QString());
    EXPECT_FALSE(felling->Get_Skupina());
    felling->Set_Skupina(first);
    ASSERT_TRUE(first->Tezby());
    EXPECT_EQ(first->Tezby()->GetName(), QStringLiteral("TEZ"));
    EXPECT_EQ(first->Tezby()->IndexOf(felling), 0);
    EXPECT_FALSE(first->UserAreas()) << "a felling area is no user area of the group";
    EXPECT_EQ(felling->Get_Skupina(), first);
    EXPECT_EQ(felling->GetPropertyStringByName(QStringLiteral("Nalehavost")), QStringLiteral("0"));
}

TEST_F(ForestMapElements, HatchedAndForestTypeAreasAndThePointsKeepTheirValues)
{
    TSRFPlocha hatched;
    hatched.SetGroup(110);
    EXPECT_EQ(hatched.GetGroup(), 144);

    Tgis_LT type;
    EXPECT_DOUBLE_EQ(type.Plocha(), 0) << "no geometry";
    // The ring is closed by repeating its first point, and its sides of 20 and 10 give the area of
    // 200 checked below.
    type.SetGeometry(test::makeArea({{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}));
    EXPECT_DOUBLE_EQ(type.Plocha(), 200);
    type.SetPropertyStringByName(QStringLiteral("Plocha"), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(type.Plocha(), 200) << "writing the area changes nothing";
    type.SetPropertyStringByName(QStringLiteral("Vymera"), QStringLiteral("0.02"));
    // Vymera is a value of its own, kept as written, while Plocha follows the geometry.
    EXPECT_DOUBLE_EQ(type.Vymera(), 0.02);
    // PLT_ is the part of PLT before the hyphen: "3K-1" gives "3K", a text without a hyphen stays
    // whole, and "-2" leaves nothing.
    const struct {
        const char *plt, *bare;
    } cases[] = {{"3K-1", "3K"}, {"3K", "3K"}, {"-2", ""}, {"", ""}};
    // One element serves all the cases, so PLT_ must follow each new PLT and keep nothing of the
    // case before.
    for (const auto &c : cases) {
        type.SetPropertyStringByName(QStringLiteral("PLT"), QLatin1String(c.plt));
        EXPECT_EQ(type.GetPropertyStringByName(QStringLiteral("PLT_")), QLatin1String(c.bare)) << c.plt;
    }

    TTEZBod point;
    point.SetPropertyStringByName(QStringLiteral("Nalehavost"), QStringLiteral("2"));
    EXPECT_EQ(point.Nalehavost(), 2);
    TSRFBod srf;
    srf.SetPropertyStringByName(QStringLiteral("VEK_ST"), QStringLiteral("8"));
    EXPECT_EQ(srf.VEK_ST(), 8);
}

} // namespace
