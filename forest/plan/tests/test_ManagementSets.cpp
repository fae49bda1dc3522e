// The management-set rules of a plan: grids, thinning percentages,
// management-set codes and their measure, the species rules.

#include "PlanTestSupport.h"

#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The host takes the messages that rejected values produce, so a test can count them.
class PlanRules : public ::testing::Test {
protected:
    void SetUp() override { EnsurePlanClasses(); }
    port::ScriptedHost host;
};

// Adds a row and returns it for further changes. The row stays in the list and the pointer is only
// borrowed, so edits through it are seen by the list's own queries.
TCisHs *codeRow(TCisHsMN &list, const char *number, int rotation, int period, int cleaning, int thinning,
                int noTending)
{
    list.SetNovyPrvek(QString::fromLatin1(number));
    auto *row = ElementAs<TCisHs>(list.AktualniPrvek());
    row->FCISLO_HS = QString::fromLatin1(number);
    row->FOBMYTI = rotation;
    row->FOBN_DOBA = period;
    row->FPOC_PROR = cleaning;
    row->FPOC_PROB = thinning;
    row->FPOC_MYTKLID = noTending;
    return row;
}

} // namespace

TEST_F(PlanRules, ForestTypeColumnsAndNearestLeftSet)
{
    // Row 1 holds the patterns that are reached by shortening the type; column 9 repeats "5s1" so
    // that an exact match exists in both rows.
    TLesTypPhsMN types;
    auto *row1 = new TLesTypPhs;
    types.AddElement(row1);
    row1->SetSloupec(3, "5S");
    row1->SetSloupec(7, "1A2");
    row1->SetSloupec(8, "1a");
    row1->SetSloupec(9, "5s1");
    auto *row2 = new TLesTypPhs;
    types.AddElement(row2);
    row2->SetSloupec(2, "5S1"); // the last match wins: row 2 is later
    struct Case {
        const char *type;
        int column;
    };
    // Blanks and letter case do not count, so "5 s 1" equals "5S1". "5S2" has no match of its own
    // and is retried as "5S", found in column 3. No match at all gives -1, also for an empty list.
    const Case cases[] = {{"5S1", 2},  {"5 s 1", 2}, {"5S2", 3}, // through the two-character retry
                          {"1AB2", 7},                           // retried as 1A2
                          {"1AB3", 8},                           // then as 1A
                          {"9Z9", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(types.CisloSloupeckuDleLT(c.type), c.column) << c.type;
    EXPECT_EQ(TLesTypPhsMN().CisloSloupeckuDleLT("5S1"), -1);

    // Written and read by name, unchanged.
    row1->SetPropertyStringByName("SlLesTyp35", " 7K ");
    EXPECT_EQ(row1->Sloupec(35), " 7K ");

    THospSoubPhsMN sets;
    EXPECT_EQ(sets.radekDleCisRadku(1), -1);
    // The row number is a value inside the row, while the lookup returns a position in the list:
    // number 4 is found at index 1.
    auto *grid = new THospSoubPhs;
    sets.AddElement(grid);
    grid->SetPropertyStringByName("CisRad1", "4");
    grid->SetPropertyStringByName("SlHospSoub2", " 45 ");
    grid->SetSloupec(4, "   ");
    auto *again = new THospSoubPhs;
    sets.AddElement(again);
    again->FCisRad1 = 4;
    EXPECT_EQ(sets.radekDleCisRadku(4), 1); // the last row of that number
    // From column 5 the search passes the blank column 4 and the unset column 3 and stops at
    // column 2. The text comes back untrimmed, and the starting column itself counts.
    EXPECT_EQ(grid->nejblizsiLevyHS(5), " 45 "); // blanks only count as empty
    EXPECT_EQ(grid->nejblizsiLevyHS(2), " 45 ");
    EXPECT_EQ(grid->nejblizsiLevyHS(1), "");
    // Starting at the leftmost column with nothing in it must end with an empty text, not step
    // below column 0.
    grid->SetSloupec(0, "");
    EXPECT_EQ(grid->nejblizsiLevyHS(0), "");
}

TEST_F(PlanRules, ThinningPercentagesByAge)
{
    TProbirkaPhs rule;
    // Gives 11, 22, 30 and so on up to 191. The uneven steps make an interpolation between the
    // wrong two columns visible.
    for (int n = 1; n <= 19; ++n)
        rule.SetProcTV(n, n * 10 + (n % 3));
    EXPECT_EQ(rule.GetPropertyStringByName("ProcTV2"), "22");
    EXPECT_EQ(rule.ProcTVPodleVeku(10), rule.GetProcTV(1));
    // Age 12 lies two years past the first column's age 10 in a step of five: (3 * 11 + 2 * 22) /
    // 5 = 15.4, rounded to 15. Age 120 is beyond the table and keeps the last column.
    EXPECT_EQ(rule.ProcTVPodleVeku(12), int(RoundHalfEven((3.0 * 11 + 2 * 22) / 5)));
    EXPECT_EQ(rule.ProcTVPodleVeku(120), rule.GetProcTV(19));
    EXPECT_EQ(rule.ProcTVPodleVekuPostaru(12), int(RoundHalfEven((11.0 * 7 - rule.GetProcTV(0) * 2) / 5)));
    // The older way weights its two columns with 7 and -2 instead: (30 * 7 - 22 * 2) / 5 = 33.2,
    // rounded to 33.
    EXPECT_EQ(rule.ProcTVPodleVekuPostaru(22), int(RoundHalfEven((30.0 * 7 - 22 * 2) / 5)));
    rule.FDrevina = "SM, JD ,BO";
    // Blanks around an entry are ignored, letter case is not.
    EXPECT_TRUE(rule.obsahujeDrevinu("JD"));
    EXPECT_FALSE(rule.obsahujeDrevinu("jd"));
}

TEST_F(PlanRules, CodeOperationsAndRegenerationShares)
{
    // The last digit is dropped and an even rest is raised to the next odd number: 41 gives 4 and
    // then 5, 51 gives 5 and stays. For 1245 the remainder 245 gives 24 and then 25.
    EXPECT_EQ(ManagementSetFamily("41"), 5);
    EXPECT_EQ(ManagementSetFamily("51"), 5);
    EXPECT_EQ(ManagementSetFamily("21"), 3);
    EXPECT_EQ(ManagementSetFamily("1245"), 25); // modulo 1000 first
    // Only the digits count here: " 45a" is read as 45. A code without digits has 0 as its last
    // digit.
    EXPECT_EQ(CodeWithoutLastDigit(" 45a"), 4);
    EXPECT_EQ(LastDigitOfCode("45"), 5);
    EXPECT_EQ(LastDigitOfCode("x"), 0);
    EXPECT_TRUE(CommaListContains("SM, JD ,BO", "JD"));
    EXPECT_FALSE(CommaListContains("SM,JD", "jd"));
    EXPECT_FALSE(CommaListContains("", ""));
    EXPECT_EQ(RegenerationFellingPercent(75, 100, 30), 4);
    // Halves round to the even number, so 25 years count as two decades but 35 as four. Ordinary
    // rounding would turn 2.5 into 3 and change the percentage.
    EXPECT_EQ(RegenerationFellingPercent(95, 100, 25), 67); // 2.5 decades round to 2
    EXPECT_EQ(RegenerationFellingPercent(95, 100, 35), 40); // 3.5 to 4
    EXPECT_EQ(RegenerationFellingPercent(200, 100, 5), 0);  // 0.5 to 0: none
    // The ends of the range: nothing is felled long before the rotation age, and far beyond it the
    // share stops at 100.
    EXPECT_EQ(RegenerationFellingPercent(10, 100, 60), 0);
    EXPECT_EQ(RegenerationFellingPercent(400, 100, 60), 100);
    EXPECT_DOUBLE_EQ(RemainingStockPercent(10, 100, 30), 100);
    // Decades from age 71: 4 %, 30 %, 50 %.
    EXPECT_NEAR(RemainingStockPercent(105, 100, 30), 100 * 0.96 * 0.70 * 0.50, 1e-9);
}

TEST_F(PlanRules, ManagementSetCodesAndMeasures)
{
    TCisHsMN list;
    TCisHs *row = codeRow(list, "45", 100, 30, 10, 30, 0);
    EXPECT_EQ(row->POC_OBNOVY(), 81);
    EXPECT_EQ(row->GetPropertyStringByName("POC_OBNOVY"), "81");
    // The bounds of the row are cleaning from 10 and thinning from 30. Age 20 lies between them
    // and gives "p1", age 40 is past the second and gives "v10", and at 75 the regeneration share
    // of 4 % takes precedence.
    EXPECT_EQ(row->zasahDlePHS(75), "t4");
    EXPECT_EQ(row->zasahDlePHS(40), "v10");
    EXPECT_EQ(row->zasahDlePHS(20), "p1");
    // A cleaning age of 0 means that there is no cleaning, not that it starts at once.
    row->FPOC_PROR = 0;
    EXPECT_EQ(row->zasahDlePHS(20), "o");
    // From this age on tending is left out, so 40 now gives "o". The 0 set before did not act as a
    // limit, as the "v10" above shows.
    row->FPOC_MYTKLID = 35;
    EXPECT_EQ(row->zasahDlePHS(40), "o");

    // One stored value under two names; the DTO flag normalised.
    row->SetPropertyStringByName("POD_MEL_DR", "25");
    EXPECT_EQ(row->FMZD, 25);
    EXPECT_EQ(row->FPovolenaTezbaPod80DleObmyti, "A");
    // Only the first letter after the blanks decides: "n" in either case gives "N", anything else
    // gives "A", even an empty text.
    const std::pair<const char *, const char *> flags[] = {{" n e", "N"}, {"", "A"}, {"x", "A"}, {"no", "N"}};
    for (const auto &[in, out] : flags) {
        row->SetPropertyStringByName("SEST_DTO", in);
        EXPECT_EQ(row->GetPropertyStringByName("JdeDoSestavDTO"), out) << in;
    }
    codeRow(list, "11", 100, 30, 0, 0, 0)->SetJdeDoSestavDTO("N");
    codeRow(list, "13", 100, 30, 0, 0, 0)->SetJdeDoSestavDTO("A");
    codeRow(list, "21", 100, 30, 0, 0, 0)->SetJdeDoSestavDTO("N");
    // The last case of the loop left this row at "N"; without the reset "45" would head the list
    // below.
    row->SetJdeDoSestavDTO("A");
    EXPECT_EQ(list.HScoNejdouDoSestavDTO(), "11,21");
    EXPECT_EQ(TCisHsMN().HScoNejdouDoSestavDTO(), "");
}

TEST_F(PlanRules, SpeciesRulesAndTheirProtectedAreaColumns)
{
    TDrKtgPhs rule;
    struct Case {
        const char *property, *value, *stored; // stored: null when rejected
    };
    // The empty text is accepted and clears the value. POphs takes a single number, while EVLphs
    // takes several: backslashes become slashes and the outer ones go, so "\12\345\" is stored as
    // "12/345". A separator alone or a letter among the numbers is rejected.
    const Case cases[] = {
        {"POphs", " v ", "V"},         {"POphs", "12", "12"},          {"POphs", "1/2", nullptr},
        {"SCHUphs", "", ""},           {"EVLphs", "\\12\\345\\", "12/345"}, {"EVLphs", "/", nullptr},
        {"EVLphs", "", ""},            {"NPRphs", "v", "V"},           {"NPPphs", "1/a", nullptr},
    };
    for (const Case &c : cases) {
        // Messages are dropped before each case, so the count of one belongs to this value alone.
        host.clear();
        const QString before = rule.GetPropertyStringByName(c.property);
        rule.SetPropertyStringByName(c.property, QString::fromLatin1(c.value));
        if (c.stored) {
            EXPECT_EQ(rule.GetPropertyStringByName(c.property), c.stored) << c.property << " " << c.value;
            EXPECT_TRUE(host.messages().isEmpty());
        } else {
            // A rejected value leaves the former one in place and is reported once, under the
            // property name without its last three letters.
            EXPECT_EQ(rule.GetPropertyStringByName(c.property), before) << c.property << " " << c.value;
            ASSERT_EQ(host.messages().size(), 1);
            EXPECT_TRUE(host.messages()[0].startsWith(QString::fromLatin1(c.property).chopped(3) + " může být"))
                << host.messages()[0].toStdString();
        }
    }
    EXPECT_EQ(rule.MinProcento(), 50);
    rule.SetPropertyStringByName("MinProcento", "30");
    EXPECT_EQ(rule.GetPropertyStringByName("MinProcento"), "30");
    rule.FZkrDrev = "SM,BK";
    EXPECT_TRUE(rule.obsahujeDrevinu("BK", false));
    EXPECT_FALSE(rule.obsahujeDrevinu("BK", true));
    rule.FKtg_ZvlSt = "10, 21";
    EXPECT_TRUE(rule.obsahujeKategorii("21"));

    TDrKtgPhsMN rules;
    EXPECT_TRUE(rules.KTGaZvlStDohromady());
    EXPECT_EQ(rules.GetPropertyStringByName("iKTGaZvlStDohromady"), "3");
    // The flag is kept as a number: a new list has 3, and 0 reads as true as well. Setting it to
    // false stores 2, so the number must not be tested as if it were a plain boolean.
    rules.SetPropertyStringByName("iKTGaZvlStDohromady", "0");
    EXPECT_TRUE(rules.GetPropertyBooleanByName("KTGaZvlStDohromady"));
    rules.SetKTGaZvlStDohromady(false);
    EXPECT_EQ(rules.FiKTGaZvlStDohromady, 2);
}

TEST_F(PlanRules, SmallListsAndKeys)
{
    TTypRozhodnuti type;
    type.SetPropertyStringByName("Typ_Dokum", "R");
    type.SetPropertyStringByName("Kod", " 12 ");
    // The code is trimmed before it joins the key, otherwise "R12" and "R 12 " would be two types.
    EXPECT_EQ(type.GetPropertyStringByName("JedinecnyTyp"), "R12");
    TMZDHospSoub mzd;
    mzd.FCISLO_HS = "45";
    mzd.FLT_SLT = "5S";
    // The number is filled with zeros to eight places and the type with blanks to five, which
    // makes short keys sort and compare evenly. Longer parts are not cut, as the nine digits and
    // six characters below show.
    EXPECT_EQ(mzd.CISLOHS_LTSLT(), "000000455S   ");
    mzd.FCISLO_HS = "123456789";
    mzd.FLT_SLT = "5S1e12";
    EXPECT_EQ(mzd.CISLOHS_LTSLT(), "1234567895S1e12");
    TOrgUrMN levels;
    EXPECT_EQ(levels.PredponaName(), "OrgUr");
    EXPECT_EQ(levels.ElementClass(), &TOrgUr::staticClass());
    TSpecPodHSPhsMN conditions;
    conditions.SetNovyPrvek("1");
    ElementAs<TSpecPodHSPhs>(conditions.AktualniPrvek())->FUrciHS = "45";
    EXPECT_TRUE(conditions.jeVUrciHS("45"));
    // The comparison is exact here: unlike the lookup of the measure, a blank before the code
    // prevents a match.
    EXPECT_FALSE(conditions.jeVUrciHS(" 45"));
}

TEST_F(PlanRules, StoreyProposesACleaningWhenItsManagementSetSaysSo)
{
    TLHC header;
    // The storey has no plan of its own; it gets to the codes through the header, so the plan must
    // be added under this name first.
    auto *plan = new TCiselPluvo;
    plan->SetName(QStringLiteral("CiselPluvo"));
    header.AddElement(plan);
    codeRow(*plan->cisHsMN(), "45", 100, 30, 10, 30, 0);
    TEtaz *storey = header.EtazVzdy();
    storey->FETAZ_PS = 1.75;
    storey->FHS = QStringLiteral(" 45 ");
    struct Case {
        int age;
        const char *measure;
        double cleaningArea;
    } cases[] = {{75, "t4", 0.0}, {40, "v10", 0.0}, {20, "p1", 1.75}};
    // Only the measure "p1" makes a proposal, and it covers the whole storey area of 1.75. The
    // area is set back to 0 in each pass, so a value left from another age cannot pass for a
    // proposal.
    for (const Case &c : cases) {
        storey->FVEK = c.age;
        storey->FPRO_P = 0.0;
        EXPECT_EQ(storey->GetPropertyStringByName("zasahDlePHS"), c.measure) << c.age;
        navrhniProrezavkuDlePHS1(*storey);
        EXPECT_EQ(storey->FPRO_P, c.cleaningArea) << c.age;
    }
    // Set along with the area by the last case, the only one that proposed a cleaning.
    EXPECT_EQ(storey->FPRO_NAL, "1");
    // A management set the plan does not list proposes nothing.
    storey->FHS = QStringLiteral("99");
    storey->FPRO_P = 0.0;
    EXPECT_EQ(storey->GetPropertyStringByName("zasahDlePHS"), "neni soubor");
    navrhniProrezavkuDlePHS1(*storey);
    EXPECT_EQ(storey->FPRO_P, 0.0);
}
