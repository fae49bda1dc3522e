// The units of the forest map model: names and numbers, enclosing units,
// areas with and without geometry, the code lists KATS and ZVL_STATUT,
// surveyors inherited down the tree and handed back, parcel links of
// stands and stand groups, moving a stand group, box updates, and values
// read by name.

#include "ForestTestSupport.h"

#include "gis/models/parcels/e_Persons.h"
#include "platform/geometry/shapes/e_AreaElement.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Tests of single units standing alone and of units inside the small forest, where a value is set
// at one level and read back at another, by method or by property name. standOf fetches a stand by
// its sub-compartment and stand name below unit, district and compartment 1. It clears the model's
// current unit first, so the path does not depend on earlier calls, and the stand is created if it
// is missing. Surveyors and parcel groups keep lists of the units linked to them, so the tests of
// those links check both ends after a change.
Tgis_Porost *standOf(Tgis_ForestModel &model, const char *dilec, const char *porost)
{
    model.SetActualLHC(nullptr);
    return model.CreatePorost(1, 1, 1, QString::fromLatin1(dilec), QString::fromLatin1(porost));
}

} // namespace

class ForestUnits : public GisTest {};

TEST_F(ForestUnits, NumberedUnitTakesOnlyWholeNumbersAsName)
{
    // The name is kept as a number: "007" is stored as 7 and reads back as "7", so leading zeros
    // are lost. The same number answers under the property name ODD.
    Tgis_Oddeleni compartment;
    compartment.SetName(QStringLiteral("007"));
    EXPECT_EQ(compartment.Cislo(), 7);
    EXPECT_EQ(compartment.GetName(), QStringLiteral("7"));
    compartment.SetName(QStringLiteral("12a"));
    EXPECT_EQ(compartment.Cislo(), 7) << "a text that is no whole number keeps the number";
    EXPECT_EQ(compartment.GetPropertyStringByName(QStringLiteral("ODD")), QStringLiteral("7"));
}

TEST_F(ForestUnits, StandOutsideEveryCollectionReadsTheBlanks)
{
    // Each property has its own blank when there is no enclosing unit or link: "0" for numbers,
    // one space for Dilec, "-" for the surveyor and "?" for TaxPro. Porost still answers, as it is
    // the stand's own name.
    Tgis_Porost stand;
    stand.SetName(QStringLiteral("3"));
    const struct {
        const char *property;
        const char *value;
    } cases[] = {{"LHC", "0"},      {"Dilec", " "},   {"Oddeleni", "0"}, {"VLASTNIK", "0"}, {"Taxator", "-"},
                 {"TaxPro", "?"},   {"SK_PARC", "0"}, {"KU_KOD", "0"},   {"Porost", "3"},   {"TaxatorPIN", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(stand.GetPropertyStringByName(QString::fromLatin1(c.property)), QString::fromLatin1(c.value))
            << c.property;
    // A compartment names its own level in TaxPro even with no surveyor set, where the stand above
    // answers "?".
    Tgis_Oddeleni compartment;
    EXPECT_EQ(compartment.GetPropertyStringByName(QStringLiteral("TaxPro")), QStringLiteral("ODD"));
}

TEST_F(ForestUnits, EnclosingUnitsAreFoundThroughTheCollections)
{
    auto model = makeSmallForest();
    model->SetActualLHC(nullptr);
    // The group is reached by its full path, then each enclosing unit is asked for from the group
    // upwards.
    Tgis_PorostniSkupina *group = model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"),
                                                       QStringLiteral("2"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Get_Porost()->GetName(), QStringLiteral("1"));
    EXPECT_EQ(group->Get_Dilec()->GetName(), QStringLiteral("A"));
    EXPECT_EQ(group->Get_Oddeleni()->Cislo(), 1);
    EXPECT_EQ(group->Get_LS()->Cislo(), 1);
    EXPECT_EQ(group->Get_LHC()->Cislo(), 1);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("Dilec")), QStringLiteral("A"));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("LHC")), QStringLiteral("1"));
    EXPECT_EQ(group->GetGroup(), 110);
    // The write is dropped: the group number reads 110 before and after it.
    group->SetGroup(5);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("Group")), QStringLiteral("110"));
    // Derived values ignore writes.
    group->SetPropertyStringByName(QStringLiteral("LHC"), QStringLiteral("9"));
    EXPECT_EQ(group->LHC(), 1);
}

TEST_F(ForestUnits, CreateItemMakesAChildEveryTimeAndGetFindsTheFirst)
{
    Tgis_Oddeleni compartment;
    EXPECT_TRUE(compartment.NoItems());
    // Unlike the model's Create methods, which return a unit that already exists, this call does
    // not look for the name first. A caller that wants one child per name has to use GetItemName
    // before it.
    Tgis_ForestUnit *first = compartment.CreateItemName(QStringLiteral("A"));
    Tgis_ForestUnit *second = compartment.CreateItemName(QStringLiteral("A"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(compartment.Items()->GetCount(), 2);
    // The lookup ignores letter case and returns the earlier of the two children named "A".
    EXPECT_EQ(compartment.GetItemName(QStringLiteral("a")), first);
    EXPECT_EQ(compartment.Items()->GetName(), QStringLiteral("Dilce"));
    // The collection's name is fixed by the kind of unit that holds it, so this write has no
    // effect.
    compartment.Items()->SetName(QStringLiteral("Jinak"));
    EXPECT_EQ(compartment.Items()->GetName(), QStringLiteral("Dilce"));
    EXPECT_EQ(compartment.ItemClass(), QStringLiteral("Tgis_Dilec"));
}

TEST_F(ForestUnits, AreasOfStandsAndGroupsAreHectares)
{
    auto model = makeSmallForest();
    Tgis_Porost *stand = standOf(*model, "A", "1");
    auto *g1 = ElementAs<Tgis_PorostniSkupina>(stand->GetItemName(QStringLiteral("1")));
    auto *g2 = ElementAs<Tgis_PorostniSkupina>(stand->GetItemName(QStringLiteral("2")));
    ASSERT_TRUE(g1 && g2);
    // Without geometry a group reads 0 whatever was written.
    g1->SetPropertyStringByName(QStringLiteral("Vymera"), QStringLiteral("7"));
    // KVAL_P is written here but read from the geometry, so it stays 0 and SameKVAL_P stays false
    // until an area is set.
    g1->SetPropertyStringByName(QStringLiteral("KVAL_P"), QStringLiteral("3"));
    EXPECT_EQ(g1->Plocha(), 0.0);
    EXPECT_EQ(g1->Vymera(), 0.0);
    EXPECT_EQ(g1->KVAL_P(), 0);
    EXPECT_FALSE(g1->SameKVAL_P());

    TAreaElement *a1 = rectArea(0, 0, 150, 100); // 1.5 ha
    // The fixed area is already in hectares. Vymera returns it as it stands, while Plocha computes
    // 150 x 100 = 15000 m², which is 1.5 ha, so the two may differ.
    a1->SetFixedArea(1.48);
    // The index stored on the area is what the group answers as KVAL_P.
    a1->SetFixedAreaIndex(2);
    g1->SetGeometry(a1);
    g2->SetGeometry(rectArea(150, 0, 300, 150)); // 2.25 ha
    EXPECT_DOUBLE_EQ(g1->Plocha(), 1.5);
    EXPECT_DOUBLE_EQ(g1->Vymera(), 1.48);
    EXPECT_EQ(g1->KVAL_P(), 2);
    EXPECT_TRUE(g1->SameKVAL_P());
    // The stand has no geometry of its own, so Plocha adds up its groups: 1.5 + 2.25 = 3.75.
    EXPECT_DOUBLE_EQ(stand->Plocha(), 3.75);
    EXPECT_EQ(stand->Vymera(), 0.0) << "a stand without geometry does not sum official areas";
    // The compartment sums its sub-compartments, which sum their stands.
    EXPECT_DOUBLE_EQ(stand->Get_Oddeleni()->Plocha(), 3.75);

    // A stand with its own geometry of 25000 m² reads hectares as well.
    Tgis_Porost *own = standOf(*model, "A", "2");
    TAreaElement *big = rectArea(0, 0, 250, 100);
    // Differs from the computed 2.5 ha on purpose, so the checks below can tell which of the two
    // values was read.
    big->SetFixedArea(2.4);
    own->SetGeometry(big);
    EXPECT_DOUBLE_EQ(own->Plocha(), 2.5);
    EXPECT_DOUBLE_EQ(own->Vymera(), 2.4);
}

TEST_F(ForestUnits, CategoryListRules)
{
    // Writing KAT puts the code at the front and removes its earlier place, so "10,21,32" with 32
    // becomes "32,10,21". Writing NextKAT appends the code only if it is not yet in the list.
    // Codes are compared whole: "21a" does not count as 21, so 21 is added beside it.
    const struct {
        const char *before;
        const char *property;
        const char *code;
        const char *after;
    } cases[] = {
        {"10,21,32", "KAT", "21", "21,10,32"},     {"10,21,32", "KAT", "32", "32,10,21"},
        {"10,21,32", "KAT", "10", "10,21,32"},     {"10,21,32", "KAT", "41", "41,10,21,32"},
        {"", "KAT", "21", "21"},                   {"10,21,32", "NextKAT", "10", "10,21,32"},
        {"10,21,32", "NextKAT", "41", "10,21,32,41"}, {"21a,32", "KAT", "21", "21,21a,32"},
        {"", "NextKAT", "5", "5"},                 {"21a,32", "NextKAT", "21", "21a,32,21"},
    };
    for (const auto &c : cases) {
        // A new stand for each row, so no list carries over into the next case.
        Tgis_Porost stand;
        stand.SetKATS(QString::fromLatin1(c.before));
        stand.SetPropertyStringByName(QString::fromLatin1(c.property), QString::fromLatin1(c.code));
        EXPECT_EQ(stand.KATS(), QString::fromLatin1(c.after)) << c.before << " " << c.property << " " << c.code;
        // KAT reads the first code of the list, also after NextKAT has added one at the end.
        EXPECT_EQ(stand.KAT(), QString::fromLatin1(c.after).section(QLatin1Char(','), 0, 0));
    }
    Tgis_Porost stand;
    stand.SetPropertyStringByName(QStringLiteral("NextZVL_STATUT"), QStringLiteral("A"));
    stand.SetPropertyStringByName(QStringLiteral("NextZVL_STATUT"), QStringLiteral("B"));
    // A is already in the list, so the second write of it neither repeats it nor moves it.
    stand.SetPropertyStringByName(QStringLiteral("NextZVL_STATUT"), QStringLiteral("A"));
    EXPECT_EQ(stand.ZVL_STATUT(), QStringLiteral("A,B"));
}

TEST_F(ForestUnits, GroupPassesTheListsToItsStand)
{
    Tgis_PorostniSkupina alone;
    alone.SetKATS(QStringLiteral("10"));
    EXPECT_EQ(alone.KATS(), QString()) << "without a stand the write is ignored";
    EXPECT_EQ(alone.GetPropertyStringByName(QStringLiteral("KATS")), QString());

    auto model = makeSmallForest();
    Tgis_Porost *stand = standOf(*model, "A", "1");
    auto *group = ElementAs<Tgis_PorostniSkupina>(stand->GetItemName(QStringLiteral("1")));
    // Both writes go through the group to the stand's list: the first makes it "10", the second
    // puts 21 in front of it.
    group->SetPropertyStringByName(QStringLiteral("NextKAT"), QStringLiteral("10"));
    group->SetPropertyStringByName(QStringLiteral("KAT"), QStringLiteral("21"));
    EXPECT_EQ(stand->KATS(), QStringLiteral("21,10"));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("KAT")), QStringLiteral("21"));
    // A value the group lacks is read from the stand.
    stand->SetKAT_Poznamka(QStringLiteral("pozn."));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("KAT_Poznamka")), QStringLiteral("pozn."));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("MultiKatastr")), stand->GetPropertyStringByName(QStringLiteral("MultiKatastr")));
}

TEST_F(ForestUnits, SurveyorInheritance)
{
    auto model = makeSmallForest();
    Tgis_Porost *s1 = standOf(*model, "A", "1");
    Tgis_Porost *s2 = standOf(*model, "A", "2");
    Tgis_Porost *s3 = standOf(*model, "B", "1");
    Tgis_Oddeleni *compartment = s1->Get_Oddeleni();
    auto *g1 = ElementAs<Tgis_PorostniSkupina>(s1->GetItemName(QStringLiteral("1")));
    // Declared after the model and therefore destroyed before it, while the units that refer to
    // them still exist.
    Tgis_Taxator o, n;
    o.SetFullName(QStringLiteral("Jan Novák"));
    o.SetPIN(11);
    n.SetFullName(QStringLiteral("Eva Malá"));

    compartment->Set_Taxator(&o);
    // All five units answer with the compartment's surveyor, and TaxPro names the level the
    // surveyor was found on, here ODD for the compartment.
    const struct {
        Tgis_ForestUnit *unit;
        const char *taxator;
        const char *taxPro;
    } inherited[] = {{compartment, "Jan Novák", "ODD"}, {s1->Get_Dilec(), "Jan Novák", "ODD"},
                     {s1, "Jan Novák", "ODD"},          {g1, "Jan Novák", "ODD"},
                     {s3, "Jan Novák", "ODD"}};
    for (const auto &c : inherited) {
        EXPECT_EQ(c.unit->Taxator(), QString::fromUtf8(c.taxator)) << c.unit->GetName().toStdString();
        EXPECT_EQ(c.unit->TaxPro(), QString::fromLatin1(c.taxPro)) << c.unit->GetName().toStdString();
    }
    EXPECT_EQ(g1->TaxatorPIN(), 11);

    // One stand given another surveyor: the compartment loses O, every
    // other stand gets O of its own, the stand keeps N.
    s1->Set_Taxator(&n);
    EXPECT_EQ(compartment->OwnTaxator(), nullptr);
    EXPECT_EQ(compartment->Taxator(), QStringLiteral("-"));
    EXPECT_EQ(s1->OwnTaxator(), &n);
    EXPECT_EQ(s1->TaxPro(), QStringLiteral("POR"));
    EXPECT_EQ(g1->Taxator(), QStringLiteral("Eva Malá"));
    EXPECT_EQ(g1->TaxPro(), QStringLiteral("POR"));
    EXPECT_EQ(s2->OwnTaxator(), &o);
    EXPECT_EQ(s3->OwnTaxator(), &o);
    EXPECT_EQ(s3->TaxPro(), QStringLiteral("POR"));
    // A surveyor counts the units set directly on it, not those that inherit it: O has the stands
    // s2 and s3, N has only s1.
    EXPECT_EQ(o.GetCount(), 2);
    EXPECT_EQ(n.GetCount(), 1);

    // A surveyor set higher up clears the branch below.
    compartment->Set_Taxator(&n);
    EXPECT_EQ(s1->OwnTaxator(), nullptr);
    EXPECT_EQ(s2->OwnTaxator(), nullptr);
    // Clearing the branch also took the stands out of O's own list, so neither side keeps a stale
    // link.
    EXPECT_EQ(o.GetCount(), 0);
    EXPECT_EQ(s2->Taxator(), QStringLiteral("Eva Malá"));
    // Nil takes the unit off its surveyor.
    compartment->Set_Taxator(nullptr);
    EXPECT_EQ(n.GetCount(), 0);
    EXPECT_EQ(g1->TaxPro(), QStringLiteral("?"));
    // A surveyor holds forest units only.
    TOwnerEntity other;
    // An entity of another kind is turned away without an error, so the count stays at 0.
    n.AddElement(&other);
    EXPECT_EQ(n.GetCount(), 0);
}

TEST_F(ForestUnits, StandAndGroupParcelLinks)
{
    auto model = makeSmallForest();
    Tgis_Porost *stand = standOf(*model, "A", "1");
    auto *g1 = ElementAs<Tgis_PorostniSkupina>(stand->GetItemName(QStringLiteral("1")));
    auto *g2 = ElementAs<Tgis_PorostniSkupina>(stand->GetItemName(QStringLiteral("2")));
    Tgis_ParcelModel parcels;
    Tgis_Katastr *area = parcels.CreateKatastrCislo(600001);
    area->SetNazev(QStringLiteral("Horní Ves"));
    Tgis_SkupinaParcel *p4 = area->CreateSkupinaParcelCislo(4);
    Tgis_SkupinaParcel *p7 = area->CreateSkupinaParcelCislo(7);
    // Set on the parcel group and read further down through g2, which gets it by way of its stand.
    p4->SetKATPAR_KOD(3);

    // The first group's link goes to its stand.
    g1->SetSkupinaParcel(p4);
    EXPECT_EQ(stand->SkupinaParcel(), p4);
    // The group itself stores nothing. It reads the link through its stand, and so does the second
    // group.
    EXPECT_EQ(g1->OwnSkupinaParcel(), nullptr);
    EXPECT_EQ(g2->SkupinaParcel(), p4);
    EXPECT_FALSE(stand->MultiKatastr());
    EXPECT_EQ(g2->GetPropertyStringByName(QStringLiteral("SK_PARC")), QStringLiteral("4"));
    EXPECT_EQ(g2->GetPropertyStringByName(QStringLiteral("KU_KOD")), QStringLiteral("600001"));
    EXPECT_EQ(g2->GetPropertyStringByName(QStringLiteral("KU_Nazev")), QStringLiteral("Horní Ves"));
    EXPECT_EQ(g2->KATPAR_KOD(), 3);
    // Nothing was set for these values on the parcel group, so they read as blanks: "0" for the
    // first two and an empty text for the name.
    EXPECT_EQ(g2->VLASTNIK(), QStringLiteral("0"));
    EXPECT_EQ(g2->MAJ_KOD(), QStringLiteral("0"));
    EXPECT_EQ(g2->MAJ_Name(), QString());
    EXPECT_EQ(p4->Porosty()->GetName(), QStringLiteral("SKP_Porosty"));

    // A group on another parcel group carries its own link.
    g2->SetSkupinaParcel(p7);
    // True because g2 now links to p7 while its stand stays on p4.
    EXPECT_TRUE(stand->MultiKatastr());
    EXPECT_EQ(g2->OwnSkupinaParcel(), p7);
    EXPECT_EQ(g2->SkupinaParcel(), p7);
    // The link runs both ways: the parcel group lists the stand group as well.
    EXPECT_EQ(p7->Skupiny()->IndexOf(g2), 0);
    EXPECT_EQ(stand->SkupinaParcel(), p4);
    // The group still sits in its stand's collection as its first holder.
    EXPECT_EQ(g2->Get_Porost(), stand);

    // Nil drops only the group's own link.
    g2->SetSkupinaParcel(nullptr);
    EXPECT_EQ(g2->OwnSkupinaParcel(), nullptr);
    // With its own link gone the group falls back to the stand's link, p4.
    EXPECT_EQ(g2->SkupinaParcel(), p4);
    EXPECT_TRUE(p7->NoSkupiny());

    // Moving the stand to another group detaches it from the first.
    stand->SetSkupinaParcel(p7);
    // A stand has one parcel group at a time, so linking it to p7 also takes it out of p4's list.
    EXPECT_TRUE(p4->NoPorosty());
    EXPECT_EQ(stand->SK_PARC(), 7);
    // Dropping the connections leaves the units in their collections.
    p7->SetDisconnect(true);
    EXPECT_EQ(stand->SkupinaParcel(), nullptr);
    EXPECT_EQ(stand->Get_Dilec()->GetName(), QStringLiteral("A"));
    EXPECT_FALSE(p7->ForestConnected());
}

TEST_F(ForestUnits, MovingAGroupKeepsItsLinkSurveyorAndGeometry)
{
    auto model = makeSmallForest();
    Tgis_Porost *from = standOf(*model, "A", "1");
    Tgis_Porost *to = standOf(*model, "B", "1");
    auto *group = ElementAs<Tgis_PorostniSkupina>(from->GetItemName(QStringLiteral("2")));
    group->SetGeometry(rectArea(0, 0, 100, 100));
    Tgis_Taxator t;
    group->Set_Taxator(&t);
    Tgis_ParcelModel parcels;
    Tgis_SkupinaParcel *p = parcels.CreateKatastrCislo(1)->CreateSkupinaParcelCislo(9);
    Tgis_SkupinaParcel *q = parcels.CreateKatastrCislo(1)->CreateSkupinaParcelCislo(10);
    from->SetSkupinaParcel(p);
    // The group's link has to differ from its stand's, otherwise the check after the move could
    // not tell an own link from one read through a stand.
    group->SetSkupinaParcel(q);

    // The target stand is given first as a handle number through the property and then as a
    // pointer. The count of 1 below shows that naming the same stand twice does not add the group
    // twice.
    group->SetPropertyStringByName(QStringLiteral("_Porost"), QString::number(ElementHandles::refOf(to)));
    group->Set_Porost(to);
    EXPECT_EQ(group->Get_Porost(), to);
    // Only the group "1" is left behind in the old stand.
    EXPECT_EQ(from->Items()->GetCount(), 1);
    EXPECT_EQ(to->Items()->GetCount(), 1);
    EXPECT_EQ(to->Items()->GetName(), QStringLiteral("Skupiny"));
    EXPECT_EQ(group->OwnTaxator(), &t);
    EXPECT_EQ(group->OwnSkupinaParcel(), q);
    // The geometry came along: 100 x 100 = 10000 m², which is 1 ha.
    EXPECT_DOUBLE_EQ(group->Plocha(), 1.0);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("Dilec")), QStringLiteral("B"));
    // Without a stand the group only leaves.
    group->Set_Porost(nullptr);
    EXPECT_TRUE(to->NoItems());
    EXPECT_EQ(group->Get_Porost(), nullptr);
    // After leaving its stand the group belongs to no collection, so the test has to free it. This
    // happens while the surveyor and the parcel group it is linked to still exist.
    delete group;
}

TEST_F(ForestUnits, UpdateAllTakesBoxesFromChildrenBottomUp)
{
    auto model = makeSmallForest();
    Tgis_Porost *stand = standOf(*model, "A", "1");
    ElementAs<Tgis_ForestUnit>(stand->GetItemName(QStringLiteral("1")))->SetGeometry(rectArea(0, 0, 10, 10));
    ElementAs<Tgis_ForestUnit>(stand->GetItemName(QStringLiteral("2")))->SetGeometry(rectArea(10, 5, 30, 20));
    Tgis_Porost *other = standOf(*model, "B", "1");
    // This stand has no groups and carries its own geometry, so its box comes from there and not
    // from children.
    other->SetGeometry(rectArea(-5, -5, 0, 0));
    // False changes nothing.
    Tgis_Oddeleni *compartment = stand->Get_Oddeleni();
    compartment->SetUpdateAll(false);
    // The geometries are already set, yet the compartment has no valid box until the update runs.
    EXPECT_FALSE(compartment->IsValid());
    compartment->SetUpdateAll(true);
    // The boxes 0,0 to 10,10 and 10,5 to 30,20 join to 0,0 to 30,20. One level up the other
    // stand's box widens this to start at -5,-5.
    EXPECT_EQ(stand->GetRect()->DoubleRect(), (TDoubleRect{0, 0, 30, 20}));
    EXPECT_EQ(compartment->GetRect()->DoubleRect(), (TDoubleRect{-5, -5, 30, 20}));
    // The model writes false as true and recomputes its own box.
    model->SetUpdateAll(false);
    EXPECT_EQ(model->GetRect()->DoubleRect(), (TDoubleRect{-5, -5, 30, 20}));
}

TEST_F(ForestUnits, UserAreaIdsFillTheFirstGap)
{
    Tgis_UserCollection users;
    // Numbering starts at 1 in an empty collection.
    EXPECT_EQ(users.FindUserID(), 1);
    // The numbers in use are taken from the names. With 1, 2 and 4 present the first free one is
    // 3, not 5.
    for (const char *name : {"1", "2", "4"}) {
        auto *u = new Tgis_PorostniSkupina;
        u->SetName(QString::fromLatin1(name));
        users.AddElement(u);
    }
    EXPECT_EQ(users.FindUserID(), 3);
}

TEST_F(ForestUnits, SecondAreaMakesAMultiArea)
{
    Tgis_PorostniSkupina group;
    group.SetPropertyStringByName(QStringLiteral("Skupina"), QStringLiteral("2.1"));
    // The part from the dot on is left out, so "2.1" gives "2".
    EXPECT_EQ(group.PureSkupina(), QStringLiteral("2"));
    TAreaElement *first = rectArea(0, 0, 100, 100);
    first->SetFixedAreaIndex(4);
    // With no geometry yet, the first area is simply taken as the group's geometry; it is the next
    // one that turns it into a multi-area.
    group.SetNextGeometry(first);
    TAreaElement *second = rectArea(200, 0, 300, 100);
    second->SetFixedAreaIndex(5);
    group.SetNextGeometry(second);
    auto *multi = dynamic_cast<TMultiAreaElement *>(group.Geometry());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetCount(), 2);
    // The parts are added up: two squares of 100 x 100 m give 1 ha each.
    EXPECT_DOUBLE_EQ(group.Plocha(), 2.0);
    EXPECT_EQ(group.KVAL_P(), 4) << "the first part's index";
    // The parts carry the indexes 4 and 5; SameKVAL_P is true only when they agree.
    EXPECT_FALSE(group.SameKVAL_P());
}
