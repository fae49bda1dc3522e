// The unit over a whole generation-98 store: one step at any level climbing
// to the next compartment, the steps by compartment, sub-compartment and
// stand, the counts over every compartment (a walk in progress keeps its
// place), the header read quickly and saved back.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace pluvo {
namespace {

using namespace gen98::testing;

// Each test has a store folder of its own, filled through the compartment writer and then read
// through a unit, so the steps and counts work on real tables and not on elements kept in memory.
class UnitWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        store.create();
    }

    // Writes the compartments; the last species of every storey gets two
    // damage rows.
    void writeUnit(const std::vector<int> &numbers, int species = 2, int groups = 2)
    {
        // The store is held open only while the compartments are written and is released on
        // return, before a test opens its unit. A second call adds to what is already there.
        auto m = store.open();
        for (int n : numbers) {
            auto odd = makeCompartment(n, species, groups);
            // Without species the index of the last one would be -1, so storeys of such
            // compartments are passed over.
            if (species > 0) {
                for (auto *dil : ChildrenOf<TDilec>(odd->DilecMN()))
                    for (auto *por : ChildrenOf<TPorost>(dil->PorostMN()))
                        for (auto *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                            for (auto *etaz : ChildrenOf<TEtaz>(psk->EtazMN())) {
                                // The damage rows go to the last species so that a current element
                                // put last at every level down to them is the very last of the
                                // compartment.
                                auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), etaz->DrevinaMN()->GetCount() - 1);
                                for (int kind : {4, 5})
                                    static_cast<TPoskozeni *>(addTo(dr->PoskozeniMN(), QString::number(kind)))
                                        ->SetPOSKOZ_D(kind);
                            }
            }
            // A failed ASSERT leaves only this helper; the calling test goes on with the
            // compartments written so far.
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        }
    }

    std::unique_ptr<TLesniCelek> openUnit() { return openUnitOn(store); }

    // The place of the level's current element in its set; -1 for none.
    static int place(TLesniCelek &unit, TUrovenPlneni level)
    {
        // Places count from 0. A level without a current element and an element outside any set
        // both give -1.
        TElement *e = unit.AktualniPrvekUrovne(level);
        TLesniMnozina *set = e ? DirectSet(e) : nullptr;
        return set ? set->IndexOf(e) : -1;
    }

    StoreFolder store;
    port::ScriptedHost host;
};

TEST_F(UnitWalkTest, StepAtALevelClimbsAtTheEndOfEachSet)
{
    writeUnit({1, 2});
    // The chain of levels from the sub-compartment down to the damage rows.
    const std::vector<TUrovenPlneni> chain = {poDilec, poPorost, poSkupinu, PoEtaz, PoDrevinu, PoPoskoz};
    struct Case {
        const char *name;
        int start;                          // compartment held first
        std::vector<TUrovenPlneni> atLast; // levels put on their last element, top down
        TUrovenPlneni step;
        int odd;           // compartment held afterwards
        bool end;          // VkonecOddeleni
        TUrovenPlneni at;  // a level whose place is checked
        int placeAt;
    };
    // Compartments have two sub-compartments of one stand, with two groups, two storeys and two
    // species at each level below. Since the stand is the only one in its set, the step after the
    // last non-stocked land finds no next stand and ends at sub-compartment place 1. From the last
    // damage row every set on the way up is at its end, so the next compartment is loaded and its
    // places start again at 0.
    const std::vector<Case> cases = {
        {"last damage row of the compartment loads the next", 1, chain, PoPoskoz, 2, false, PoPoskoz, 0},
        {"last damage row of the last compartment ends", 2, chain, PoPoskoz, 2, true, PoPoskoz, 1},
        {"next damage row of the species", 1, {poDilec, poPorost, poSkupinu, PoEtaz, PoDrevinu}, PoPoskoz, 1, false,
         PoPoskoz, 1},
        {"last species of the first storey: the second storey", 1, {PoDrevinu}, PoDrevinu, 1, false, PoEtaz, 1},
        {"a storey without afforestation rows climbs to the next storey", 1, {}, PoZalesneni, 1, false, PoEtaz, 1},
        {"record-book rows climb to the storey", 1, {}, PoEvidenci, 1, false, PoEtaz, 1},
        {"last non-stocked land climbs over the stand to the sub-compartment", 1, {PoBezlesi}, PoBezlesi, 1, false,
         poDilec, 1},
        {"next stand group", 1, {}, poSkupinu, 1, false, poSkupinu, 1},
        {"last sub-compartment loads the next compartment", 1, {poDilec}, poDilec, 2, false, poDilec, 0},
        {"special statuses do not step", 1, chain, PoZvlSt, 1, false, poDilec, 1},
        {"nothing to fill does not step", 2, chain, PoNeplnit, 2, false, poDilec, 1},
        {"compartment level at the last compartment ends", 2, {}, poOddeleni, 2, true, poDilec, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit for each case keeps the places set by one case out of the next.
        auto unit = openUnit();
        unit->nactiPrvniOddeleni();
        if (c.start == 2)
            unit->nactiOddeleni();
        ASSERT_EQ(unit->stareOddeleni(), c.start);
        // The levels must go from the top down. Moving an upper level changes which sets lie below
        // it, so each lower element is looked up only after its parent has been moved.
        for (TUrovenPlneni level : c.atLast) {
            TElement *e = unit->AktualniPrvekUrovne(level);
            ASSERT_NE(e, nullptr) << int(level);
            TLesniMnozina *set = DirectSet(e);
            set->SetAktualniPrvek(set->Get(set->GetCount() - 1));
        }
        // The flag starts as the opposite of the expected value, so the test fails if the call
        // leaves it unwritten in either direction.
        bool end = !c.end;
        unit->nastavNaDalsiPodleUrovne1(c.step, end);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(unit->stareOddeleni(), c.odd);
        EXPECT_EQ(place(*unit, c.at), c.placeAt);
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(UnitWalkTest, WholeSourceStepsVisitEveryElementOnce)
{
    writeUnit({7, 1, 5}, 1, 1);
    struct Case {
        const char *name;
        std::function<bool(TLesniCelek &)> step;
        QStringList visits; // compartment/sub-compartment place
    };
    const std::vector<Case> cases = {
        {"compartments in list order", &TLesniCelek::NastavDalsiOddeleniCel, {"1/0", "5/0", "7/0"}},
        {"sub-compartments", &TLesniCelek::NastavDalsiDilecCel, {"1/0", "1/1", "5/0", "5/1", "7/0", "7/1"}},
        {"stands (one in each sub-compartment)", &TLesniCelek::NastavDalsiPorostCel,
         {"1/0", "1/1", "5/0", "5/1", "7/0", "7/1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto unit = openUnit();
        // The unit is open but has loaded nothing yet, so there is no place to step from.
        EXPECT_FALSE(c.step(*unit)) << "no compartment held";
        // The store keeps them in the order written (7, 1, 5); the steps go
        // by the list.
        unit->nactiPrvniOddeleni();
        ASSERT_EQ(unit->stareOddeleni(), 7);
        // The first compartment in the store is 7, but the walk has to start from the first in the
        // list. Its current elements are set to the first ones so that the visits begin at 1/0.
        unit->OddeleniDleCisla1(1)->nastavAktualniNaPrvni();
        QStringList visits;
        // The starting place is noted before the first step, and the step that answers false adds
        // nothing. The limit of 20 stops a step that would never report the end.
        do {
            visits << QStringLiteral("%1/%2").arg(unit->stareOddeleni()).arg(place(*unit, poDilec));
        } while (c.step(*unit) && visits.size() < 20);
        EXPECT_EQ(visits, c.visits);
    }
}

TEST_F(UnitWalkTest, CountsOverTheStoreKeepTheWalksPlace)
{
    writeUnit({1, 2});
    // Compartment 3: every storey without species.
    writeUnit({3}, 0, 1);
    auto unit = openUnit();
    unit->nactiPrvniOddeleni();
    ASSERT_EQ(unit->stareOddeleni(), 1);
    struct Case {
        const char *name;
        int (TLesniCelek::*count)();
        int expected;
    };
    // Per compartment: 2 sub-compartments of one stand with one non-stocked
    // land, other land and other area each; 2 groups (1 in compartment 3)
    // of 2 storeys with 2 species.
    const std::vector<Case> cases = {
        {"species, and storeys without species", &TLesniCelek::PocetDrevinAHolin, 16 + 16 + 4},
        {"stand groups", &TLesniCelek::PocetSkupin, 4 + 4 + 2},
        {"non-stocked land", &TLesniCelek::PocetBezlesi, 6},
        {"other land", &TLesniCelek::PocetJinychPozemku, 6},
        {"other areas", &TLesniCelek::PocetOstatnich, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counts run one after another on the same unit, in the middle of its walk. Each has
        // to go through all compartments and put the unit back on compartment 1.
        EXPECT_EQ((unit.get()->*c.count)(), c.expected);
    }
    EXPECT_EQ(unit->stareOddeleni(), 1) << "the compartment held stays";
    std::vector<int> rest;
    // The place has to survive as more than a number: the walk must go on with 2 and 3, neither
    // starting again nor ending early.
    while (!unit->KonecOddeleni()) {
        unit->nactiOddeleni();
        rest.push_back(unit->stareOddeleni());
    }
    EXPECT_EQ(rest, (std::vector<int>{2, 3}));
    EXPECT_EQ(unit->PocetSkupin(), 10) << "a count at the end of the walk";
    EXPECT_TRUE(unit->KonecOddeleni());
}

TEST_F(UnitWalkTest, PreviousCompartmentGoneFromTheStoreIsSaid)
{
    writeUnit({1, 2, 3}, 1, 1);
    auto unit = openUnit();
    unit->nactiPrvniOddeleni();
    // The walk to the end leaves 3 held, with 2 as the one before it in the list.
    while (!unit->KonecOddeleni())
        unit->nactiOddeleni();
    ASSERT_EQ(unit->stareOddeleni(), 3);
    // Another unit deletes compartment 2; this one's list still names it.
    ASSERT_TRUE(openUnit()->SmazOddeleni(QStringLiteral("2")));
    // The step back does not pass over the gap to compartment 1. It reports the missing one and
    // keeps 3.
    unit->nactiPredchazejiciOddeleni();
    EXPECT_EQ(unit->stareOddeleni(), 3);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Vybrané oddělení neexistuje.")});
}

TEST_F(UnitWalkTest, LastCompartmentOfTheList)
{
    struct Case {
        const char *name;
        std::vector<int> store; // compartments written; empty: no store
        int held;               // compartment loaded by number; 0: none
        bool last;
    };
    const std::vector<Case> cases = {
        {"highest number", {5, 7}, 7, true},
        {"not the highest", {5, 7}, 5, false},
        {"nothing held", {5, 7}, 0, false},
        {"empty list", {}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own list of compartments, so it uses a new folder and not the
        // fixture's store.
        StoreFolder own;
        ASSERT_TRUE(own.valid());
        own.create();
        {
            // The block releases the store before the unit opens it.
            auto m = own.open();
            for (int n : c.store)
                ASSERT_TRUE(UlozOddeleni_DB98(*makeCompartment(n, 1, 1), *m, BezBarvy1));
        }
        auto unit = openUnitOn(own);
        // With 0 nothing is loaded. The answer then depends on the list alone: false when it has
        // compartments, true when it is empty.
        if (c.held) {
            ASSERT_TRUE(unit->OddeleniDleCisla1(c.held));
        }
        EXPECT_EQ(unit->PosledniOddeleniRadejiVyhodim(), c.last);
    }
    // A kind without a list has no last compartment.
    TLesniCelek none;
    // A unit whose kind was never set answers false, unlike one with a list that is empty.
    EXPECT_FALSE(none.PosledniOddeleniRadejiVyhodim());
}

TEST_F(UnitWalkTest, CompartmentByNumber)
{
    writeUnit({1, 2}, 1, 1);
    auto unit = openUnit();
    auto free = unit->OddeleniDleCislaBezTransformace(2);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->ODD(), 2);
    EXPECT_EQ(unit->stareOddeleni(), -1) << "read without being held";
    EXPECT_EQ(unit->OddeleniDleCislaBezTransformace(9), nullptr);
    TOddeleni *held = unit->OddeleniDleCisla1(1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(unit->AktualniOddeleni(), held);
    // A number that is not found must leave the compartment held before in place, which the next
    // line checks.
    EXPECT_EQ(unit->OddeleniDleCisla1(9), nullptr);
    EXPECT_EQ(unit->stareOddeleni(), 1);
}

TEST_F(UnitWalkTest, HeaderReadQuicklyAndSavedBackAlone)
{
    writeUnit({1}, 1, 1);
    // The rows of all tables are taken before the save, to be compared with those after it.
    const TableRows before = store.rowsByPxlib();
    {
        auto unit = openUnit();
        unit->NactiRychlePolozkyLHC();
        EXPECT_EQ(unit->LHC()->FLHC_KOD, 123456);
        // The name is empty because the store has none yet, not because the quick read leaves it
        // out. The same call returns it further down, after the save.
        EXPECT_EQ(unit->LHC()->FLHC_NAZ, QString());
        ASSERT_TRUE(unit->nactiSE());
        NactiLHC_DB98(*unit->LHC(), *unit->LOvr98());
        unit->LHC()->FLHC_NAZ = QStringLiteral("Žďár");
        unit->LHC()->FLHP_OD = QStringLiteral("2020");
        unit->ulozSe();
    }
    // The first unit is gone by now, so the values can only come from the store.
    auto again = openUnit();
    again->NactiRychlePolozkyLHC();
    EXPECT_EQ(again->LHC()->FLHC_KOD, 123456);
    EXPECT_EQ(again->LHC()->FLHC_NAZ, QStringLiteral("Žďár"));
    EXPECT_EQ(again->LHC()->FLHP_OD, QStringLiteral("2020"));
    // Every other table is untouched.
    TableRows after = store.rowsByPxlib();
    // The operator[] used below would add an empty entry for a missing table, so its presence is
    // checked first.
    ASSERT_EQ(after.count(QStringLiteral("LHC.DB")), 1u);
    EXPECT_NE(after[QStringLiteral("LHC.DB")], before.at(QStringLiteral("LHC.DB")));
    // Once the header table is known to have changed, its old rows are put back into the copy. One
    // comparison of the whole maps then covers all the other tables, including added or missing
    // ones.
    after[QStringLiteral("LHC.DB")] = before.at(QStringLiteral("LHC.DB"));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

} // namespace
} // namespace pluvo
