// The forest model's cursor: look-ups by number and name inside the
// current unit above, creation of missing units, the cursor properties in
// both AutoCreate modes, sorting the tree, counting and listing the
// compartments, and the cursor reading none once a unit is freed.

#include "ForestTestSupport.h"

#include "platform/core/tools/e_SortedEntity.h"

using namespace pluvo;
using namespace pluvo::test;

// Walks a forest model's cursor, the chain of current units from the management unit down to the
// stand group, which look-ups, creations and the published cursor properties all share. A look-up
// searches inside the current unit of the level above, so the order of calls decides where it
// looks, and several tests call SetActualLHC(nullptr) to start again from the top. The Create
// methods answer a unit that already has the designation and make one only when it is missing, so
// they also serve as look-ups. Tests check the returned pointer and the Actual getters separately,
// because a call can answer null and still have moved the cursor.
class ForestModelCursor : public GisTest {};

TEST_F(ForestModelCursor, MatchingCurrentUnitKeepsTheLevelsBelow)
{
    auto model = std::make_unique<Tgis_ForestModel>();
    model->CreateLHCCislo(5);
    Tgis_Porost *stand = model->CreatePorost(5, 1, 3, QStringLiteral("A"), QStringLiteral("1"));
    ASSERT_TRUE(stand);
    // Unit 5 is current since its creation, so this call matches it and must leave the stand below
    // current.
    EXPECT_EQ(model->GetLHCCislo(5)->Cislo(), 5);
    EXPECT_EQ(model->ActualPorost(), stand);
    // A miss empties the cursor from the level searched downwards. Numbers then read -1 and names
    // read as empty text.
    EXPECT_EQ(model->GetLHCCislo(6), nullptr);
    EXPECT_EQ(model->ActualLHC(), nullptr);
    EXPECT_EQ(model->ActualLS(), nullptr);
    EXPECT_EQ(model->ActualPorost(), nullptr);
    EXPECT_EQ(model->LHC_Cislo(), -1);
    EXPECT_EQ(model->Porost_Name(), QString());
}

TEST_F(ForestModelCursor, CompartmentIsLookedForInEveryDistrictOnlyWithoutACurrentOne)
{
    auto model = makeSmallForest();
    model->GetLHCCislo(1);
    Tgis_Oddeleni *found = model->GetOddeleniCislo(12);
    ASSERT_TRUE(found);
    // The search over all districts also makes the district it ended in current: compartment 12
    // lies in district 2.
    EXPECT_EQ(model->ActualLS()->Cislo(), 2);
    // With district 1 current, 12 is not found there.
    model->GetLHCCislo(1);
    // Asking for management unit 1 again matches the current one and leaves district 2 in place,
    // so it is this call that moves the cursor to district 1 and drops compartment 12.
    model->GetLSCislo(1);
    EXPECT_EQ(model->GetOddeleniCislo(12), nullptr);
    EXPECT_EQ(model->ActualOddeleni(), nullptr);
    // Only the level that missed is emptied; the district above it stays current.
    EXPECT_EQ(model->ActualLS()->Cislo(), 1);
    // Without a management unit nothing is found and nothing changes.
    model->SetActualLHC(nullptr);
    EXPECT_EQ(model->GetOddeleniCislo(1), nullptr);
    EXPECT_EQ(model->GetLSCislo(1), nullptr);
}

TEST_F(ForestModelCursor, NamesCompareInAnyLetterCase)
{
    auto model = makeSmallForest();
    model->GetLHCCislo(1);
    model->GetOddeleniCislo(1);
    // The text given is "a" and the unit found is named "A": the comparison ignores case and the
    // stored name stays unchanged.
    Tgis_Dilec *a = model->GetDilecName(QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetName(), QStringLiteral("A"));
    // A new one keeps the text as written.
    Tgis_Dilec *c = model->CreateDilecName(QStringLiteral("c"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetName(), QStringLiteral("c"));
    EXPECT_EQ(model->Dilec_Name(), QStringLiteral("c"));
}

TEST_F(ForestModelCursor, CursorPropertiesSearchOrCreate)
{
    auto model = makeSmallForest();
    const struct {
        bool autoCreate;
        int compartment;
        bool districtCurrent;
        bool found;
        // Counted over the same model in every case, so a compartment made in one case is still
        // there in the next.
        int compartmentsAfter;
    } cases[] = {
        {false, 12, false, true, 3},  // searched in every district
        {false, 44, true, false, 3},  // only searched
        {true, 44, false, false, 3},  // no district to create it in
        {true, 44, true, true, 4},    // created in the current district
    };
    for (const auto &c : cases) {
        model->SetAutoCreate(c.autoCreate);
        // The property takes text and acts like the look-up by number. The cursor was emptied at
        // the end of the previous case, so no district is current after this line unless the next
        // step sets one.
        model->SetPropertyStringByName(QStringLiteral("LHC_Cislo"), QStringLiteral("1"));
        if (c.districtCurrent)
            model->SetPropertyStringByName(QStringLiteral("LS_Cislo"), QStringLiteral("1"));
        model->SetPropertyStringByName(QStringLiteral("Oddeleni_Cislo"), QString::number(c.compartment));
        EXPECT_EQ(model->ActualOddeleni() != nullptr, c.found) << c.autoCreate << " " << c.compartment;
        // Cleared so that the count starts from no current unit. The count itself makes the first
        // management unit current, which is why the cursor is cleared once more after it.
        model->SetActualLHC(nullptr);
        EXPECT_EQ(model->GetOddCount(), c.compartmentsAfter);
        model->SetActualLHC(nullptr);
    }
    // Compartment 44 exists since the last case, so it is found through all districts although
    // none is current. The names below it are missing and are made one level at a time, each
    // inside the unit the line before made current.
    model->SetAutoCreate(true);
    model->SetPropertyStringByName(QStringLiteral("LHC_Cislo"), QStringLiteral("1"));
    model->SetPropertyStringByName(QStringLiteral("Oddeleni_Cislo"), QStringLiteral("44"));
    model->SetPropertyStringByName(QStringLiteral("Dilec_Name"), QStringLiteral("D"));
    model->SetPropertyStringByName(QStringLiteral("Porost_Name"), QStringLiteral("3"));
    model->SetPropertyStringByName(QStringLiteral("Skupina_Name"), QStringLiteral("1"));
    EXPECT_EQ(model->GetPropertyStringByName(QStringLiteral("Skupina_Name")), QStringLiteral("1"));
    EXPECT_EQ(model->ActualSkupina()->Get_Oddeleni()->Cislo(), 44);
    // Still 4: compartment 44 was found, not made a second time.
    EXPECT_EQ(model->GetOddCount(), 4);
}

TEST_F(ForestModelCursor, CreateSkupinaMakesTheWholePathCurrent)
{
    Tgis_ForestModel model;
    Tgis_PorostniSkupina *group = model.CreateSkupina(1, 1, 12, QStringLiteral("A"), QStringLiteral("1"),
                                                      QStringLiteral("2"));
    ASSERT_TRUE(group);
    EXPECT_EQ(model.LHC_Cislo(), 1);
    EXPECT_EQ(model.LS_Cislo(), 1);
    EXPECT_EQ(model.Oddeleni_Cislo(), 12);
    EXPECT_EQ(model.Dilec_Name(), QStringLiteral("A"));
    EXPECT_EQ(model.Porost_Name(), QStringLiteral("1"));
    EXPECT_EQ(model.ActualSkupina(), group);
    // The same designations again: nothing new, the cursor stays.
    EXPECT_EQ(model.CreateSkupina(1, 1, 12, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2")), group);
    // One management unit and one group in the stand show that "a" matched the sub-compartment "A"
    // and no second branch was made.
    EXPECT_EQ(model.GetCount(), 1);
    EXPECT_EQ(group->Get_Porost()->Items()->GetCount(), 1);
}

TEST_F(ForestModelCursor, DesignationDefaults)
{
    // What the builders hand over for missing parts of a designation: "_"
    // for a sub-compartment, an empty stand, district 0.
    Tgis_ForestModel model;
    Tgis_PorostniSkupina *group = model.CreateSkupina(7, 0, 3, QStringLiteral("_"), QString(), QStringLiteral("1"));
    ASSERT_TRUE(group);
    // 0 is kept as an ordinary district number and does not stand for a missing district.
    EXPECT_EQ(group->Get_LS()->Cislo(), 0);
    EXPECT_EQ(group->Get_Dilec()->GetName(), QStringLiteral("_"));
    EXPECT_EQ(group->Get_Porost()->GetName(), QString());
    // An unnamed stand publishes a single space while GetName gives empty text, so the two cannot
    // be compared with each other.
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("Porost")), QStringLiteral(" "));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("Dilec")), QStringLiteral("_"));
    // Found again through the same defaults, from a fresh cursor.
    model.SetActualLHC(nullptr);
    EXPECT_EQ(model.CreateSkupina(7, 0, 3, QStringLiteral("_"), QString(), QStringLiteral("1")), group);
    // Without a district the compartment is still found in district 0.
    model.SetActualLHC(nullptr);
    model.GetLHCCislo(7);
    EXPECT_EQ(model.GetOddeleniCislo(3), group->Get_Oddeleni());
}

TEST_F(ForestModelCursor, SortOrdersEveryLevel)
{
    Tgis_ForestModel model;
    // Compartments go in as 2, 10, 1, each with a sub-compartment "x"; the next loop adds b, A, c
    // behind the "x" of compartment 2.
    for (int compartment : {2, 10, 1})
        model.CreatePorost(3, 1, compartment, QStringLiteral("x"), QStringLiteral("1"));
    for (const char *dilec : {"b", "A", "c"})
        model.CreatePorost(3, 1, 2, QString::fromLatin1(dilec), QStringLiteral("1"));
    model.SetActualLHC(nullptr);
    // Made after unit 3, so the top level is out of order too.
    model.CreateLHCCislo(1);
    const struct {
        const char *name;
        int vek;
    } groups[] = {{"1", 7}, {"2", 3}, {"3", 9}, {"4", 3}};
    for (const auto &g : groups) {
        Tgis_PorostniSkupina *u = model.CreateSkupina(3, 1, 2, QStringLiteral("A"), QStringLiteral("1"),
                                                      QString::fromLatin1(g.name));
        u->SetVEK_ST(quint8(g.vek));
    }
    // Writing this property sorts the tree, even with "0" as its value.
    model.SetPropertyStringByName(QStringLiteral("Sort"), QStringLiteral("0"));
    EXPECT_EQ(namesOf(model), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // The management unit has to be current before the district is asked for, as districts are
    // searched only inside it.
    Tgis_LS *ls = model.GetLHCCislo(3) ? model.GetLSCislo(1) : nullptr;
    ASSERT_TRUE(ls);
    // Compartments sort as numbers; as text, 10 would come before 2.
    EXPECT_EQ(namesOf(*ls->Items()), (QStringList{"1", "2", "10"}));
    Tgis_Oddeleni *two = model.GetOddeleniCislo(2);
    EXPECT_EQ(namesOf(*two->Items()), (QStringList{"A", "b", "c", "x"}));
    Tgis_Porost *stand = model.CreatePorost(3, 1, 2, QStringLiteral("A"), QStringLiteral("1"));
    // Ages are 7, 3, 9, 3 for groups 1 to 4. Groups 2 and 4 share age 3 and keep the order they
    // were added in, so the sort has to be stable.
    EXPECT_EQ(namesOf(*stand->Items()), (QStringList{"2", "4", "1", "3"})) << "groups by age, equal ages in order";
}

TEST_F(ForestModelCursor, OddCountAndOddsList)
{
    Tgis_ForestModel empty;
    EXPECT_EQ(empty.GetOddCount(), 0);
    // The caller owns the list FindOdds returns, also when it is empty, and has to free it.
    std::unique_ptr<TOwnerEntity> none(empty.FindOdds());
    EXPECT_EQ(none->GetName(), QStringLiteral("ODDS"));
    EXPECT_EQ(none->GetCount(), 0);

    auto model = makeSmallForest();
    EXPECT_EQ(model->GetOddCount(), 3);
    EXPECT_EQ(model->LHC_Cislo(), 1) << "the first unit became current";
    {
        std::unique_ptr<TOwnerEntity> odds(model->FindOdds());
        EXPECT_EQ(namesOf(*odds), (QStringList{"1", "2", "12"}));
    }
    // Freeing the list leaves the compartments in their districts.
    EXPECT_EQ(model->GetOddCount(), 3);
    EXPECT_EQ(model->GetLHCCislo(1)->GetItemCislo(1)->GetOwnersCount(), 1);
}

TEST_F(ForestModelCursor, CursorReadsNoneOnceAUnitIsFreed)
{
    auto model = makeSmallForest();
    Tgis_PorostniSkupina *group = model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"),
                                                       QStringLiteral("2"));
    Tgis_Porost *stand = model->ActualPorost();
    ASSERT_TRUE(group && stand);
    // The collection frees the group while the cursor still points at it, so the cursor has to
    // notice the end of a unit without being told.
    stand->Items()->FreeElement(group);
    EXPECT_EQ(model->ActualSkupina(), nullptr);
    EXPECT_EQ(model->Skupina_Name(), QString());
    // A new group of that name is made, not the freed one answered.
    Tgis_PorostniSkupina *again = model->CreateSkupinaName(QStringLiteral("2"));
    ASSERT_TRUE(again);
    // The stand stayed current, so the new group went into it beside group 1.
    EXPECT_EQ(stand->Items()->GetCount(), 2);
    Tgis_Dilec *dilec = model->ActualDilec();
    // Freeing the stand empties two levels of the cursor at once, its own and the group's. The
    // local pointer to the stand must not be used after this.
    dilec->Items()->FreeElement(stand);
    EXPECT_EQ(model->ActualPorost(), nullptr);
    EXPECT_EQ(model->ActualSkupina(), nullptr);
    // No stand is current, so there is nothing to search in.
    EXPECT_EQ(model->GetSkupinaName(QStringLiteral("1")), nullptr);
}
