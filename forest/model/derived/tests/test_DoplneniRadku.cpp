// The rows of a stand: protection and status tests, species and
// afforestation rows by code, the zone spread over the areal rows, and
// the completion of a compartment with what a map designation names.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/codelists/TertopolLimits.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Gives each test its own unit header with one compartment, and the number limits that decide
// which kind of area row a map designation makes.
class DoplneniRadku : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        // Limits 100, 500 and 900 of the default settings.
        forest::SetTertopolFolder(dir.path());
        // The folder has to be set before this call; as it is a new temporary one, the default
        // limits apply whatever the machine has installed.
        forest::ReadTertopolLimits();
        compartment = header.OddeleniVzdy();
    }
    port::ScriptedHost host;
    QTemporaryDir dir;
    TLHC header;
    TOddeleni *compartment = nullptr;
};

QStringList standsOf(TDilec *sub)
{
    QStringList out;
    for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN()))
        out << stand->FPOR;
    return out;
}

} // namespace

TEST_F(DoplneniRadku, ZoneOfTheStandOverItsAreaRows)
{
    struct Case {
        std::vector<int> groupZones;
        std::vector<int> bareZones;
        int zone;
    };
    // Rows in one zone give that zone, rows in different zones give 9, and a stand without area
    // rows gives -1. Stand groups and bare land count together, as {2} with {2} shows.
    const Case cases[] = {{{2, 2, 3}, {}, 9}, {{2}, {2}, 2}, {{}, {}, -1}, {{3, 2, 3}, {}, 9}, {{}, {4}, 4}};
    for (const Case &c : cases) {
        TPorost stand;
        int n = 0;
        for (int zone : c.groupZones)
            AddGroup(stand, std::to_string(++n).c_str(), "3K", "3K1", 1.0)->FCHKO_Z_KOD = zone;
        for (int zone : c.bareZones) {
            // The counter runs on from the groups: after one group the first bare land is 101,
            // without groups it is 100, so no number repeats within a stand.
            stand.BezlesiMN()->SetNovyPrvek(QString::number(100 + n++));
            stand.BezlesiMN()->Bezlesi()->FCHKO_Z_KOD = zone;
        }
        EXPECT_EQ(stand.GetPropertyIntByName(QStringLiteral("CHKO_Z_POR")), c.zone);
        // A row left in another zone would bring the mixed result 9, so reading 5 shows that the
        // write reached the rows. Without rows nothing can hold the value, hence the condition.
        stand.SetPropertyIntByName(QStringLiteral("CHKO_Z_POR"), 5);
        if (n > 0) {
            EXPECT_EQ(stand.CHKO_Z_POR(), 5);
        }
    }
}

TEST_F(DoplneniRadku, RowsByCodeAndStatusTests)
{
    TEtaz *storey = header.EtazVzdy();
    for (const char *code : {"SM", "BK", "sm "}) {
        // Appending the row count keeps the names distinct (SM0, BK1, "sm 2"), while the species
        // code itself sits in FDR_ZKR.
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code) + QString::number(storey->DrevinaMN()->GetCount()));
        storey->Drevina()->FDR_ZKR = QString::fromLatin1(code);
    }
    // Blanks and letter case do not count in the search, not even a blank inside the code.
    EXPECT_EQ(storey->DrevinaDleDR_ZKR(QStringLiteral(" s m")), storey->GetIDrevina(2));
    EXPECT_EQ(storey->DrevinaDleDR_ZKR(QStringLiteral("JD")), nullptr);
    EXPECT_EQ(storey->ZalesneniDleDR_ZKR(QStringLiteral("SM")), nullptr);

    TPorost *stand = header.PorostVzdy();
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    // A nonzero FPO_KOD of the group or a status 56 on its stand is enough. The code goes back to
    // 0 in between, so that the second case rests on the status alone.
    EXPECT_FALSE(group->MaEVL_PO_Zvlst55_56());
    group->FPO_KOD = 3;
    EXPECT_TRUE(group->MaEVL_PO_Zvlst55_56());
    group->FPO_KOD = 0;
    stand->ZvlStMn()->SetNovyPrvek(QStringLiteral("56"));
    stand->ZvlStMn()->ZvlSt()->FZVL_STATUT = QStringLiteral(" 56 ");
    EXPECT_TRUE(group->MaEVL_PO_Zvlst55_56());
    EXPECT_TRUE(stand->EZvl_st(QStringLiteral("56")));
    EXPECT_FALSE(stand->EZvl_st(QStringLiteral("55")));
}

TEST_F(DoplneniRadku, MissingRowsOfAMapDesignation)
{
    // A stand-group number adds nothing in the first form.
    compartment->DoplnBezlJinOSTKdyzNeni(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("5"));
    // When nothing was added the set itself may not exist, which counts as 0 here.
    EXPECT_EQ(compartment->ExistujiciDilecMN() ? compartment->ExistujiciDilecMN()->GetCount() : 0, 0);
    // A non-stocked number makes the sub-compartment, the stand and the row;
    // again, nothing more.
    for (int call = 0; call < 2; ++call)
        compartment->DoplnBezlJinOSTKdyzNeni(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("101"));
    TDilec *sub = compartment->DilecJmenem(QStringLiteral("A"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(standsOf(sub), QStringList{QStringLiteral("1")});
    TPorost *stand = sub->PorostJmenem(QStringLiteral("1"));
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->BezlesiMN()->GetCount(), 1);
    // 505 lies above the limit 500 and 905 above 900, so these two calls each add a row of another
    // kind to the same stand.
    compartment->DoplnBezlJinOSTKdyzNeni(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("505"));
    compartment->DoplnBezlJinOSTKdyzNeni(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("905"));
    EXPECT_EQ(stand->JinyPozemekMN()->GetCount(), 1);
    EXPECT_EQ(stand->OstatniMN()->GetCount(), 1);

    // The second form copies the sub-compartment's first stand, bound to
    // the sub-compartment, and adds the stand group.
    stand->FPOR_TEXT = QStringLiteral("popis");
    // An id set by hand, so that the binding of the copied stand can be recognised. The copy
    // itself gets id -1 and does not take over the text set above.
    sub->SetRId(77);
    compartment->DoplnPorSkupBezlJinOSTKdyzNeni(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("3"));
    TPorost *added = sub->PorostJmenem(QStringLiteral("2"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Vazba(), 77);
    EXPECT_EQ(added->RId(), -1);
    EXPECT_EQ(added->Puvodni_oznaceni(), kNovyPrvek);
    EXPECT_EQ(added->FPOR_TEXT, QString());
    EXPECT_NE(added->GetVlastnostiMN(), nullptr);
    ASSERT_EQ(added->PorostniSkupinaMN()->HodnotaPropertyExistuje(QStringLiteral("PSK_XML"), QStringLiteral("3")), true);
    const int groups = added->PorostniSkupinaMN()->GetCount();
    // The same designation again has to leave the number of stand groups as it is.
    compartment->DoplnPorSkupBezlJinOSTKdyzNeni(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("3"));
    EXPECT_EQ(added->PorostniSkupinaMN()->GetCount(), groups);
}
