// The storey proposals by a plan's PHS tables of a few rows: the votes of
// the species with their weights and the supporting species, both methods
// and their error texts, the lookups one species at a time, the spruce
// variant's classes, the rule shares and the tending proposal.

#include "PlanTestSupport.h"

#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/plan/ManagementSets.h"
#include "forest/plan/NavrhHS.h"
#include "forest/plan/PlanLists.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pluvo;

namespace {

// Grid rows by row number, each with the set of column 2 (forest type 3K)
// or, given a column, there.
struct GridRow {
    // The number is what a species rule refers to; the cell at that row and at the column of the
    // stand's forest type holds the proposed set.
    int number;
    const char *set;
    int column = 2;
};
// A species rule: categories, main and supporting species, row number,
// minimum percentage, condition.
struct Rule {
    const char *categories;
    const char *species;
    const char *supporting;
    int row;
    int minimum = 0;
    const char *condition = "";
};

// Builds the smallest plan that can yield a proposal. A species rule that fits the category gives
// a row number, the forest type gives a column, and the grid cell where they meet is that species'
// vote. For BK with a rule for row 2 and forest type 3K in column 2 the vote is "23". Tests add
// their own rules and species, then read the proposal from the storey.
class NavrhHS : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsurePlanClasses();
        plan = new TCiselPluvo;
        plan->SetName(QStringLiteral("CiselPluvo"));
        header.AddElement(plan);
        // Puts 3K into column 2 of the forest type table. The group's forest type set below has to
        // be the same text, or no column is found.
        plan->LesTypPhsMN()->SetNovyPrvek(QStringLiteral("1"));
        ElementAs<TLesTypPhs>(plan->LesTypPhsMN()->AktualniPrvek())->SetSloupec(2, QStringLiteral("3K"));
        stand = header.PorostVzdy();
        // The stand's one category is 10, so rules in the tests apply or fail by whether they list
        // it.
        stand->Kategorie1Mn()->SetNovyPrvek(QStringLiteral("10"));
        stand->Kategorie1Mn()->Kategorie1()->FKATEGORIE = QStringLiteral("10");
        group = header.PorostniSkupinaVzdy();
        group->FLT = QStringLiteral("3K");
        storey = header.EtazVzdy();
        storey->FVEK = 60;
        // Row 3 holds a text too long for a set and serves the failed lookup. Rows 4 and 5 hold
        // sets that the spruce variant replaces, and row 7 one that has to win a tie.
        grid({{1, "21"}, {2, "23"}, {3, "12345678901"}, {4, "29"}, {5, "49A"}, {6, "21"}, {7, "26"}});
    }
    void TearDown() override
    {
        // These switches are globals that outlive the fixture. A test that changes one would
        // otherwise alter the results of the tests run after it in the same process.
        PocitatHSdleVOROvePostaru = true;
        DlePravalekaASluvarinaUpozadovaniSmrku = false;
        forest::ZasetrovatHodnotnePrimesy = false;
    }
    void grid(std::initializer_list<GridRow> rows)
    {
        for (const GridRow &r : rows) {
            plan->HospSoubPhsMN()->SetNovyPrvek(QString::number(r.number));
            auto *row = ElementAs<THospSoubPhs>(plan->HospSoubPhsMN()->AktualniPrvek());
            row->FCisRad1 = r.number;
            row->SetSloupec(r.column, QString::fromLatin1(r.set));
        }
    }
    void rules(std::initializer_list<Rule> list)
    {
        // Numbering goes on from the rules already present, so a second call without emptying the
        // list does not reuse a name. The order of the calls matters too, since a later rule takes
        // precedence over an earlier one.
        int n = plan->DrKtgPhsMN()->GetCount();
        for (const Rule &r : list) {
            plan->DrKtgPhsMN()->SetNovyPrvek(QString::number(++n));
            auto *rule = ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->AktualniPrvek());
            rule->FKtg_ZvlSt = QString::fromLatin1(r.categories);
            rule->FZkrDrev = QString::fromLatin1(r.species);
            rule->FDrevPodpur = QString::fromLatin1(r.supporting);
            rule->FCisRadku = r.row;
            rule->FMinProcento = r.minimum;
            rule->FSpecPodminka = QString::fromLatin1(r.condition);
        }
    }
    // Relies on the new element becoming the current one, which is then fetched and filled. The
    // row is returned so that a test can set further fields on it.
    TDrevina *species(const char *code, int share)
    {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = storey->Drevina();
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = share;
        return row;
    }
    // Reading the property runs the calculation, so a changed rule or switch shows at the next
    // read. The run also leaves its error text and the index of the rule in the storey, which
    // several tests look at afterwards.
    QString proposal() { return storey->GetPropertyStringByName(QStringLiteral("HSdleVOROveNas")); }

    TLHC header;
    TCiselPluvo *plan = nullptr;
    TPorost *stand = nullptr;
    TPorostniSkupina *group = nullptr;
    TEtaz *storey = nullptr;
};

} // namespace

TEST_F(NavrhHS, BelowHalfTheSupportingSpeciesDecideInBothMethods)
{
    // SM 60 % votes 21 with W 30.01, BK 40 % votes 23 with W 20.01; SM is a
    // supporting species of the 23 rule, which lifts W + P of 23 to 50.02.
    rules({{"10", "SM", "", 1}, {"10", "BK", "SM", 2}});
    species("SM", 60);
    species("BK", 40);
    // The sum for 23 is 20.01 + 30.01 = 50.02 against 30.01 for 21. The property for the old
    // method has to give the same set whichever way the switch stands.
    for (bool oldMethod : {true, false}) {
        PocitatHSdleVOROvePostaru = oldMethod;
        EXPECT_EQ(proposal(), QStringLiteral("23")) << oldMethod;
        EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("HSdleVOROveNasStary")), QStringLiteral("23"));
    }
    // Without the supporting species the larger W wins.
    ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->Get(1))->FDrevPodpur.clear();
    // The switch is still on the new method from the last round of the loop, so this result is
    // checked for that method alone.
    EXPECT_EQ(proposal(), QStringLiteral("21"));
}

TEST_F(NavrhHS, AMissingRuleLeavesItsReasonOnlyWhenAskedTo)
{
    rules({{"10", "BK", "", 2}});
    species("SM", 100);
    struct Case {
        bool oldMethod;
        const char *before;
        const char *after;
    };
    // The text found in the error field before the run acts as a request. With the marker, both
    // methods write a detailed reason; with an empty field, the new method leaves it empty while
    // the old one writes a general sentence.
    const Case cases[] = {
        {false, "ZAPIS CHYBU",
         "V VOROVE jsem nenašel odpovídající řádek pro kategorii, zvl.st. a ochranu přírody. "},
        {false, "", ""},
        {true, "", "HS nebylo možno určit"},
        {true, "ZAPIS CHYBU", "Pro drevinu \"SM\" a kategorii \"10\" jsem v VorOve nenašel odpovídající řádek. "},
    };
    for (const Case &c : cases) {
        PocitatHSdleVOROvePostaru = c.oldMethod;
        // Set again for each case because the run before it has replaced the marker with its own
        // text.
        storey->FChybaHSDlePhs = QString::fromUtf8(c.before);
        EXPECT_EQ(proposal(), QString());
        EXPECT_EQ(storey->FChybaHSDlePhs, QString::fromUtf8(c.after)) << c.oldMethod << c.before;
    }
}

TEST_F(NavrhHS, AStrangeGridCellCountsAsAFailedLookup)
{
    // SM is sent to row 3 with the overlong cell, BK to row 2 with a valid set. At 80 to 20 the
    // failed vote is the heavier one.
    rules({{"10", "SM", "", 3}, {"10", "BK", "", 2}});
    species("SM", 80);
    species("BK", 20);
    // The failed SM vote outweighs BK, so no set is proposed.
    PocitatHSdleVOROvePostaru = false;
    storey->FChybaHSDlePhs = QStringLiteral("ZAPIS CHYBU");
    EXPECT_EQ(proposal(), QString());
    EXPECT_EQ(storey->FChybaHSDlePhs, QStringLiteral("  Hosp.soub=12345678901. je divný. "));

    // The lookup for one species ignores the blanks in " S M". An unusable cell gives the set
    // "9999" together with a message, so a caller has to test for that value and not just for an
    // empty text.
    const VysledekHS one = HospSoubDlePhs(*plan, *storey, false, QStringLiteral(" S M"), QStringLiteral("10"),
                                          QStringLiteral("3K"));
    EXPECT_EQ(one.hs, QStringLiteral("9999"));
    EXPECT_EQ(one.message, QStringLiteral("  Hosp.soub=12345678901. je divný."));
    // Here the forest type has no column at all. This failure gives an empty set, which keeps it
    // apart from the unusable cell above.
    const VysledekHS noType = HospSoubDlePhs(*plan, *storey, false, QStringLiteral("SM"), QStringLiteral("10"),
                                             QStringLiteral("9Z"));
    EXPECT_EQ(noType.hs, QString());
    EXPECT_EQ(noType.message, QStringLiteral("Lesni typ \"9Z\" neni v VOROve."));
}

TEST_F(NavrhHS, RuleSearchTakesTheLastApplyingRule)
{
    // For category 10 the first two rules apply and the third does not, so the second wins with
    // row 2 and minimum 30. The smaller minimum of the third rule must not leak into the result.
    rules({{"10", "SM", "", 1, 40}, {"10,20", "SM", "", 2, 30}, {"20", "SM", "", 6, 20}});
    int minimum = 0;
    EXPECT_EQ(NajdiRadekDrKtgPhs(*plan, *storey, false, QStringLiteral("SM"), QStringLiteral("10"), minimum), 2);
    EXPECT_EQ(minimum, 30);
    // The minimum is an output that is written when a rule is found. With no rule the result is -1
    // and the caller's 7 has to survive.
    minimum = 7;
    EXPECT_EQ(NajdiRadekDrKtgPhs(*plan, *storey, false, QStringLiteral("BK"), QStringLiteral("10"), minimum), -1);
    EXPECT_EQ(minimum, 7);
    // A rule whose condition no flat view can evaluate (none installed in
    // this test) does not apply.
    ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->Get(1))->FSpecPodminka = QStringLiteral("VEK > 0");
    EXPECT_EQ(NajdiRadekDrKtgPhs(*plan, *storey, false, QStringLiteral("SM"), QStringLiteral("10"), minimum), 1);
}

TEST_F(NavrhHS, CombinedRulesNeedACategoryAndEveryStatus)
{
    // Gives the stand status 55 beside category 10; the cases below combine these two.
    stand->ZvlStMn()->SetNovyPrvek(QStringLiteral("55"));
    stand->ZvlStMn()->ZvlSt()->FZVL_STATUT = QStringLiteral("55");
    PocitatHSdleVOROvePostaru = false;
    species("SM", 100);
    struct Case {
        const char *ktgZvlSt;
        const char *set;
    };
    // Categories stand before the colon and statuses after it. One fitting category is enough, so
    // "32/10" passes, while "55/56" fails because the stand lacks 56. A rule without a colon asks
    // for no status.
    const Case cases[] = {{"10:55", "23"}, {"32/10:55", "23"}, {"10:55/56", ""}, {"32:55", ""}, {"10", "23"},
                          {"32,10:55", "23"}};
    for (const Case &c : cases) {
        plan->DrKtgPhsMN()->SmazVsechnyPrvkyVMnozine();
        // The first rule fits in every case and leads to 21. The second leads to 23 and, being
        // later, wins whenever it applies, so the result tells which of the two was taken.
        rules({{"10", "SM", "", 1}, {c.ktgZvlSt, "SM", "", 2}});
        const QString expected = *c.set ? QString::fromLatin1(c.set) : QStringLiteral("21");
        EXPECT_EQ(proposal(), expected) << c.ktgZvlSt;
        // The rule field names the last rule tested: the supporting lookup
        // finds none and ends at the first.
        EXPECT_EQ(storey->FcisRadku_DrKtgPhs, 0) << c.ktgZvlSt;
    }
}

TEST_F(NavrhHS, SeparateRulesTestCategoriesStatusesAndProtectedAreas)
{
    // Switches the rules from the combined text to separate fields for categories, statuses and
    // areas. The cases therefore fill those fields and leave the combined one empty.
    plan->DrKtgPhsMN()->SetKTGaZvlStDohromady(false);
    PocitatHSdleVOROvePostaru = false;
    species("SM", 100);
    // The group lies in bird area 12 and in the habitat sites 7 and 9. No landscape area or
    // national monument is set, so rules asking for one of these have to fail.
    group->FPO_KOD = 12;
    group->SetPropertyStringByName(QStringLiteral("EVL_KODLom"), QStringLiteral("7/9"));
    struct Case {
        const char *what;
        std::function<void(TDrKtgPhs &)> set;
        bool passes;
    };
    // "V" asks for some area of the kind, a number for that very area. Site 9 passes as one of the
    // group's two, but "7/8" fails because 8 is missing. An empty category list matches nothing
    // here, whereas an empty status or area field sets no condition.
    const Case cases[] = {
        {"category listed", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); }, true},
        {"empty category list", [](TDrKtgPhs &) {}, false},
        {"a status missing", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.FZvlStPHS = QStringLiteral("55"); }, false},
        {"bird area any", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.SetOblast(TDrKtgPhs::PO, QStringLiteral("V")); }, true},
        {"bird area 12", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.SetOblast(TDrKtgPhs::PO, QStringLiteral("12")); }, true},
        {"bird area 13", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.SetOblast(TDrKtgPhs::PO, QStringLiteral("13")); }, false},
        {"landscape area any", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.SetOblast(TDrKtgPhs::CHKO, QStringLiteral("V")); }, false},
        {"habitat site 9", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.SetOblast(TDrKtgPhs::EVL, QStringLiteral("9")); }, true},
        {"habitat sites 7 and 8", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.SetOblast(TDrKtgPhs::EVL, QStringLiteral("7/8")); }, false},
        {"any national monument", [](TDrKtgPhs &r) { r.FKtgPhs = QStringLiteral("10"); r.SetOblast(TDrKtgPhs::NPP, QStringLiteral("V")); }, false},
    };
    for (const Case &c : cases) {
        plan->DrKtgPhsMN()->SmazVsechnyPrvkyVMnozine();
        rules({{"", "SM", "", 2}});
        c.set(*ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->Get(0)));
        // There is a single rule, so a failed condition shows as an empty proposal and not as
        // another set.
        EXPECT_EQ(proposal(), c.passes ? QStringLiteral("23") : QString()) << c.what;
    }
}

TEST_F(NavrhHS, SpruceVariantClassesAndProtectionSets)
{
    PocitatHSdleVOROvePostaru = false;
    DlePravalekaASluvarinaUpozadovaniSmrku = true;
    // Through the grid rows DB leads to 29, BK to 49A, SM to 21, JD to 26 and LP to 23, before the
    // spruce variant changes sets or votes.
    rules({{"10", "DB", "", 4}, {"10", "BK", "", 5}, {"10", "SM", "", 1}, {"10", "JD", "", 7}, {"10", "LP", "", 2}});
    struct Case {
        std::vector<std::pair<const char *, int>> composition;
        const char *set;
    };
    // Fir at 70 % would reach 26 by its own rule but takes the spruce vote and gives 21. At 50 %
    // it keeps 26, which is what makes the tie with spruce possible.
    const Case cases[] = {
        {{{"DB", 100}}, "21"},             // 29 proposed as 21
        {{{"BK", 100}}, "41A"},            // 49A as 41A
        {{{"JD", 70}}, "21"},              // fir above 59 % votes as spruce
        {{{"JD", 50}, {"SM", 50}}, "26"},  // 26 and 21 tie in W: 26 has the class priority ...
        {{{"SM", 50}, {"LP", 50}}, "23"},  // ... 21 and 23 too, 23 has priority
    };
    for (const Case &c : cases) {
        // Species rows add up, so the composition of the previous case has to go first.
        storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
        std::string what;
        for (const auto &[code, share] : c.composition) {
            species(code, share);
            what += std::string(code) + " ";
        }
        EXPECT_EQ(proposal(), QString::fromLatin1(c.set)) << what;
    }
}

TEST_F(NavrhHS, SharesOfTheRuleSpeciesAndSingleSpeciesMarks)
{
    rules({{"10", "SM,JD", "BK", 1}});
    // Before a proposal has recorded a rule there is nothing to sum the shares by, and the
    // property reads -1.
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("ProcHlavDrKtgPhs")), -1);
    species("SM", 50);
    species("JD", 30)->FJedinaProTO_P = true;
    species("BK", 20)->FJedinaProTO_P = true;
    PocitatHSdleVOROvePostaru = false;
    // Called for its side effect: it records the rule whose species the share properties sum.
    proposal();
    // This is the index in the rule list, counted from 0, and not the grid row, which is 1 for
    // this rule.
    EXPECT_EQ(storey->FcisRadku_DrKtgPhs, 0);
    // The main species SM and JD give 50 + 30 = 80; BK as the supporting one gives 20.
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("ProcHlavDrKtgPhs")), 80);
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("ProcPodpurDrKtgPhs")), 20);
    // Two species carry the TO_P mark and none the TV_P mark, so the first question is answered
    // yes and the second no.
    EXPECT_TRUE(storey->GetPropertyBooleanByName(QStringLiteral("ExistujeJedinaProTO_P")));
    EXPECT_FALSE(storey->GetPropertyBooleanByName(QStringLiteral("ExistujeJedinaProTV_P")));
}

TEST_F(NavrhHS, TendingByAgeAndKeptAdmixtures)
{
    const QString admixture = forest::KodDrevinyNaPozici(30);
    plan->ProbirkaPhsMN()->SetNovyPrvek(QStringLiteral("1"));
    auto *rule = ElementAs<TProbirkaPhs>(plan->ProbirkaPhsMN()->AktualniPrvek());
    rule->FDrevina = QStringLiteral("SM,") + admixture;
    // The blanks around the word check that it is still recognised as a condition that holds.
    rule->FPodminka = QStringLiteral(" vzdy ");
    // All classes get the same 25, so the expected numbers do not depend on which class the storey
    // falls into.
    for (int n = 1; n <= kThinningClasses; ++n)
        rule->SetProcTV(n, 25);
    TDrevina *spruce = species("SM", 75);
    // These stocks make the results easy to follow: 25 % of 200 is 50, and 25 % of 101 is 25.25,
    // which has to come out as the whole number 25.
    spruce->SetPropertyIntByName(QStringLiteral("DR_ZAS_CEL"), 200);
    spruce->SetPropertyIntByName(QStringLiteral("DR_ZAS_HA"), 101);
    // The temporary byte array lives until the call returns, and the helper copies the text into
    // its own strings, so the pointer is not used after that.
    TDrevina *other = species(admixture.toLatin1().constData(), 20);
    forest::ZasetrovatHodnotnePrimesy = true;
    storey->FETAZ_PS = 1.5;
    // The age limit lies between the two values: at 40 the proposal is urgent with "1", at 41 it
    // is "0". The checks after the loop see the state left by the run at 41.
    for (const auto &[age, urgency] : {std::pair{40, "1"}, {41, "0"}}) {
        storey->FVEK = age;
        storey->navrhniNavrhniTVpuvProEtaz();
        EXPECT_EQ(storey->FTV_NAL, QString::fromLatin1(urgency));
    }
    EXPECT_DOUBLE_EQ(storey->FTV_P, 1.5);
    EXPECT_EQ(spruce->FN_ProcentoTV, 25);
    EXPECT_EQ(spruce->GetPropertyIntByName(QStringLiteral("DR_TV")), 50);
    EXPECT_EQ(spruce->GetPropertyIntByName(QStringLiteral("N_ObjemHaTV")), 25);
    // With the switch on, the admixture at a share of 20 gets half of the rule's 25, cut from 12.5
    // to 12. Raised to 25 below, it gets the full 25 again.
    EXPECT_EQ(other->FN_ProcentoTV, 12);
    other->FZAST = 25;
    storey->navrhniNavrhniTVpuvProEtaz();
    EXPECT_EQ(other->FN_ProcentoTV, 25);
}
