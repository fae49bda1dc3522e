// The MZD requirement rows of a plan: splitting compact rows, rows from the
// decree table for every management set, expansion into species rows.

#include "PlanTestSupport.h"

#include "forest/codelists/MzdDecree.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class MzdRows : public ::testing::Test {
protected:
    void SetUp() override { EnsurePlanClasses(); }
    void TearDown() override { SetReplacementMzdDecreeRows({}, QString()); }
    port::ScriptedHost host;
};

// "name: HS MZD species type" of every row.
QStringList rowsOf(const TMZDHospSoubMN *list)
{
    QStringList out;
    for (const TElement *e : list->Children()) {
        const auto *r = ElementAs<const TMZDHospSoub>(e);
        out << QStringLiteral("%1: %2 %3 %4 %5").arg(r->GetName(), r->FCISLO_HS).arg(r->FMZD).arg(r->FDR_ZKR, r->FLT_SLT);
    }
    return out;
}

void addSet(TCiselPluvo &c, const char *number)
{
    c.cisHsMN()->SetNovyPrvek(QString::fromLatin1(number));
    ElementAs<TCisHs>(c.cisHsMN()->AktualniPrvek())->FCISLO_HS = QString::fromLatin1(number);
}

} // namespace

TEST_F(MzdRows, CompactRowsSplitBySpeciesAndForestType)
{
    TMZDHospSoubMN list;
    list.PridejRadek("MzdHS 1", "41", 25, "BK$JD", "5S1$5S2");
    list.PridejRadek("MzdHS 2", "43", 30, "SM", "6K");
    list.TransformujSe1();
    EXPECT_EQ(rowsOf(&list), (QStringList{"MzdHS 2_SM_6K: 43 30 SM 6K", "MzdHS 1_BK_5S1: 41 25 BK 5S1",
                                          "MzdHS 1_BK_5S2: 41 25 BK 5S2", "MzdHS 1_JD_5S1: 41 25 JD 5S1",
                                          "MzdHS 1_JD_5S2: 41 25 JD 5S2"}));
    EXPECT_EQ(ElementAs<TMZDHospSoub>(list.Get(1))->CISLOHS_LTSLT(), "000000415S1  ");
}

TEST_F(MzdRows, RowsForEveryManagementSetFromTheDecree)
{
    TCiselPluvo c;
    addSet(c, "23"); // family 3: rows 115 and 116
    addSet(c, "41"); // family 5: no general row
    c.DoplnMZDHospSoub1();
    EXPECT_EQ(rowsOf(c.MZDHospSoubMN()),
              (QStringList{"MzdHS 23_9K_BRC: 23 1 BRC 9K", "MzdHS 23_9K_JR: 23 1 JR 9K", "MzdHS 23_9Z_BRC: 23 1 BRC 9Z",
                           "MzdHS 23_9Z_JR: 23 1 JR 9Z", "MzdHS 23_9R_BRC: 23 1 BRC 9R", "MzdHS 23_9R_JR: 23 1 JR 9R"}));
    EXPECT_TRUE(host.calls.size() >= 2); // the progress text per set

    // A set of a species group takes the near row of its group, with the
    // general row's share.
    SetReplacementMzdDecreeRows({{7, "5S,", "", 30, ",BK,", 0}, {7, "5S,", "BK", 40, ",JD,LP,", 0}}, "MelDRVyhl");
    TCiselPluvo g;
    addSet(g, "65"); // family 7, group BK
    addSet(g, "71"); // family 7, no group
    g.DoplnMZDHospSoubPuv1();
    EXPECT_EQ(rowsOf(g.MZDHospSoubMN()), (QStringList{"MzdHS 65_5S_JD: 65 30 JD 5S", "MzdHS 65_5S_LP: 65 30 LP 5S",
                                                      "MzdHS 71_5S_BK: 71 30 BK 5S"}));
}

TEST_F(MzdRows, ExpandedIntoSpeciesRowsOfTheDecree)
{
    TCiselPluvo c;
    TMZDHospSoubMN *rows = c.MZDHospSoubMN();
    rows->PridejRadek("MzdHS a", "23", 0, "", "1S1");
    rows->PridejRadek("MzdHS b", "23", 0, "", "5S7"); // only its complex is listed
    rows->PridejRadek("MzdHS c", "23", 0, "", "5S8");
    rows->PridejRadek("MzdHS d", "23", 0, "", "QQ1"); // nowhere: skipped
    c.RozvinMZDHospSoub1();
    const QStringList out = rowsOf(c.MZDHospSoubMN());
    ASSERT_EQ(out.size(), 10 + 14 + 14);
    EXPECT_EQ(out[0], "MzdHS 23_1S1_BK: 23 50 BK 1S1");
    EXPECT_EQ(out[9], "MzdHS 23_1S1_CER: 23 50 CER 1S1");
    EXPECT_EQ(out[10], "MzdHS 23_5S_BK: 23 35 BK 5S"); // row 64, the last with "5S,"
    EXPECT_EQ(out[24], "MzdHS 23_5S_BK: 23 35 BK 5S");
    EXPECT_EQ(c.MZDHospSoubMN()->GetCount(), 38);
    EXPECT_TRUE(c.MZDHospSoubMN()->IsMyOwner(&c));
    EXPECT_EQ(c.GetCount(), 16);

    // The group's row near the base row, else the general row.
    SetReplacementMzdDecreeRows({{7, "5S,", "", 30, ",BK,", 0}, {7, "5S,", "BK", 40, ",JD,LP,", 0}}, "MelDRVyhl");
    TCiselPluvo g;
    g.MZDHospSoubMN()->PridejRadek("MzdHS a", "65", 0, "", "5S1");
    g.MZDHospSoubMN()->PridejRadek("MzdHS b", "55", 0, "", "5S1"); // group DB has no row
    g.RozvinMZDHospSoub1();
    EXPECT_EQ(rowsOf(g.MZDHospSoubMN()), (QStringList{"MzdHS 65_5S_JD: 65 40 JD 5S", "MzdHS 65_5S_LP: 65 40 LP 5S",
                                                      "MzdHS 55_5S_BK: 55 30 BK 5S"}));
    EXPECT_TRUE(host.messages().isEmpty());
}
