// Joining, duplicating and cleaning forest models.

#include "gis/forest-editing/unit-tools/t_ForestModelJoins.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// Runs the join, clean-up and duplicate tools on small forest models and checks the unit tree each
// one leaves behind. A test builds its units with the Create calls, hands the model to the tool
// through setters, calls DoIt, and then finds units again by number and name from the LHC
// downwards. The current LHC is cleared before that walk, so the check does not lean on a unit
// left current by the building or the tool. Merge counts, error codes and host messages are
// compared as well.
class ForestModelJoins : public UnitToolsTest {
protected:
    static TAreaElement *square(double x)
    {
        // A closed 10 by 10 ring whose last point repeats the first. Callers place squares at 0,
        // 20 and 40, so neighbours stay 10 apart and never touch.
        return test::makeArea({{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 0}});
    }
    // Gives the names in stored order. A missing compartment or one without items yields an empty
    // list, so a failed lookup shows up as a failed comparison and not as a crash.
    static QStringList dilceOf(Tgis_Oddeleni *compartment)
    {
        QStringList names;
        if (compartment && compartment->Items())
            for (TElement *e : compartment->Items()->Children())
                names << e->GetName();
        return names;
    }
};

TEST_F(ForestModelJoins, JoinHangsTheSubCompartmentsIntoTheTarget)
{
    // Without the number check, source LHC 2 is hung into target LHC 1, and compartment 5 ends up
    // with A and B. With it, the numbers 1 and 2 differ, so LHC 2 stays a unit of its own and its
    // compartment 5 holds only B.
    for (bool checkNumber : {false, true}) {
        SCOPED_TRACE(checkNumber);
        Tgis_ForestModel target, source;
        // The arguments run from the top of the tree down: LHC, LS, compartment, sub-compartment,
        // stand.
        target.CreatePorost(1, 1, 5, QStringLiteral("A"), QStringLiteral("1"));
        source.CreatePorost(2, 1, 5, QStringLiteral("B"), QStringLiteral("1"));
        source.CreatePorost(2, 1, 6, QStringLiteral("A"), QStringLiteral("1"));
        TJoinForestModel join;
        EXPECT_EQ(join.NumberToPropertyName(0), QStringLiteral("ForestModel1"));
        join.SetForestModel(&target);
        join.SetForestModel1(&source);
        join.SetCHeckLHCNumber(checkNumber);
        join.DoIt();
        target.SetActualLHC(nullptr);
        target.SetLHC_Cislo(checkNumber ? 2 : 1);
        target.SetLS_Cislo(1);
        target.SetOddeleni_Cislo(5);
        EXPECT_EQ(dilceOf(target.ActualOddeleni()),
                  checkNumber ? QStringList{QStringLiteral("B")} : (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(target.GetCount(), checkNumber ? 2 : 1);
    }
}

TEST_F(ForestModelJoins, CleaningMergesDuplicatesAndFreesEmptyUnits)
{
    Tgis_ForestModel model;
    // "b " differs from the later "B" only in case and a trailing blank, which makes the two
    // sub-compartments duplicates for the tool. Only the group gets an area here; its stand "a"
    // has none of its own.
    model.CreateSkupina(1, 1, 1, QStringLiteral("b "), QStringLiteral("a"), QStringLiteral("1"))->SetGeometry(square(0));
    Tgis_Porost *second = model.CreatePorost(1, 1, 1, QStringLiteral("B"), QStringLiteral("b"));
    second->SetGeometry(square(20));
    model.CreateSkupina(1, 1, 1, QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("1"))->SetGeometry(square(20));
    // A second stand "B " in the same sub-compartment (made directly).
    Tgis_Dilec *dilecB = second->Get_Dilec();
    auto *twin = static_cast<Tgis_Porost *>(dilecB->CreateItemName(QStringLiteral("B ")));
    twin->SetGeometry(square(40));
    // Makes the twin the current stand, so that group 7 is created under it and not under the
    // first stand b.
    model.SetActualPorost(twin);
    auto *twinGroup = model.CreateSkupinaName(QStringLiteral("7"));
    twinGroup->SetGeometry(square(40));
    // An empty stand and a group without geometry.
    model.CreatePorost(1, 1, 1, QStringLiteral("B"), QStringLiteral("c"));
    model.CreateSkupina(1, 1, 1, QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("8"));

    TAreaCollection zak, det;
    TSolveForestModelMishMash tool;
    tool.SetForestModel(&model);
    tool.SetFreeEmptyItems(true);
    tool.SetZAKAreas(&zak);
    tool.SetDETAreas(&det);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 2) << "sub-compartment b merged into B, the twin stand b into the first";
    // Stand c and group 8 are the two. Stand a has no area either but is kept, because its group
    // has one.
    EXPECT_EQ(tool.EmptyUnits(), 2);
    EXPECT_EQ(host.messages().value(0),
              QStringLiteral("V modelu LHC bylo odstraněno 2 duplicit a myšmašů a 2 prázdných jednotek"));
    model.SetActualLHC(nullptr);
    model.SetLHC_Cislo(1);
    model.SetLS_Cislo(1);
    model.SetOddeleni_Cislo(1);
    EXPECT_EQ(dilceOf(model.ActualOddeleni()), QStringList{QStringLiteral("B")});
    model.SetDilec_Name(QStringLiteral("B"));
    Tgis_Dilec *dilec = model.ActualDilec();
    ASSERT_NE(dilec, nullptr);
    EXPECT_EQ(test::namesOf(*dilec->Items()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    auto *stand2 = ElementAs<Tgis_Porost>(dilec->GetItemName(QStringLiteral("b")));
    ASSERT_NE(stand2, nullptr);
    auto *multi = ElementAs<TMultiAreaElement>(stand2->Geometry());
    ASSERT_NE(multi, nullptr);
    // The squares at 20 and 40 become parts of one multi-area on the surviving stand, so neither
    // drawn area is lost in the merge.
    EXPECT_EQ(multi->GetCount(), 2);
    EXPECT_EQ(stand2->Items()->GetCount(), 2) << "groups 1 and 7";
    // Only the merged stand b has a stand area, and its two parts count as one element. The three
    // group areas come from group 1 of stand a and groups 1 and 7 of stand b.
    EXPECT_EQ(zak.GetCount(), 1);
    EXPECT_EQ(det.GetCount(), 3);
    // The first letter decides and the flag picks upper or lower case. A digit or an empty name
    // falls back to the letter a in that case.
    EXPECT_EQ(TSolveForestModelMishMash::NormalName(QStringLiteral(" b x"), true), QStringLiteral("B"));
    EXPECT_EQ(TSolveForestModelMishMash::NormalName(QStringLiteral("5"), false), QStringLiteral("a"));
    EXPECT_EQ(TSolveForestModelMishMash::NormalName(QString(), true), QStringLiteral("A"));
}

TEST_F(ForestModelJoins, DuplicateBuildsTheSelectionsHierarchyOnce)
{
    Tgis_ForestModel source, target;
    Tgis_PorostniSkupina *g1 = source.CreateSkupina(7, 1, 3, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    Tgis_PorostniSkupina *g2 = source.CreateSkupina(7, 1, 3, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
    g1->SetGeometry(square(0));
    g2->SetGeometry(square(20));
    g1->Get_Porost()->SetKATS(QStringLiteral("10"));
    TQuickEntity select;
    select.AddElement(g1);
    select.AddElement(g2);
    // The repeated g1 must not produce a second copy, so three selected entries still give two
    // group areas in det.
    select.AddElement(g1);
    TAreaCollection det;
    TDuplicateForestModelForSelect tool;
    tool.SetForestModel(&target);
    tool.SetSelect(&select);
    tool.SetDETAreas(&det);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    target.SetActualLHC(nullptr);
    target.SetLHC_Cislo(7);
    target.SetLS_Cislo(1);
    target.SetOddeleni_Cislo(3);
    target.SetDilec_Name(QStringLiteral("A"));
    ASSERT_EQ(target.ActualDilec()->Items()->GetCount(), 1) << "the stand is made once";
    target.SetPorost_Name(QStringLiteral("1"));
    // KATS was set on the source stand, which is not itself selected, so the parent's values must
    // travel with its groups.
    EXPECT_EQ(target.ActualPorost()->KATS(), QStringLiteral("10"));
    target.SetSkupina_Name(QStringLiteral("1"));
    Tgis_PorostniSkupina *copy = target.ActualSkupina();
    ASSERT_NE(copy, nullptr);
    // Compares pointers: the copied group refers to the very same area object as g1, not to an
    // equal clone.
    EXPECT_EQ(copy->Geometry(), g1->Geometry()) << "selected twice, one area shared";
    EXPECT_EQ(det.GetCount(), 2);

    TDuplicateForestModelForSelect self;
    self.SetForestModel(&source);
    self.SetSelect(&select);
    self.DoIt();
    // Source and target are the same model here, which is refused with code 4. The text is the
    // first host message of the test, so the earlier run reported nothing.
    EXPECT_EQ(self.Error(), 4);
    EXPECT_EQ(host.messages().value(0), QStringLiteral("Pokoušíte se duplikovat model LHC do sebe sama!"));
}

} // namespace
