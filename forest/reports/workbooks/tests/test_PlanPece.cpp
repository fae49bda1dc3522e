// The care plans over a generation-98 store: the rows of a stand group in
// each of the four layouts (head row, storeys, species, urgency, tending
// and felling texts, merged columns, non-stocked land), the group without
// storeys, and where a page ends; every plan read back by openpyxl.

#include "forest/reports/workbooks/PlanPece.h"
#include "forest/reports/workbooks/tests/PrimeSestavyFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

#include <QFile>
#include <QFileInfo>

namespace pluvo {
namespace {

using namespace primetest;
using stattest::EtazPopis;
using stattest::Hodnoty;
using stattest::PorostPopis;
using stattest::SkupinaPopis;

// Rows of the sheet after the template rows went: the plan starts in row 2.
constexpr int kPrvniRadekPlanu = 2;

std::vector<Hodnoty> triDreviny()
{
    return {{{"DR_ZKR", "SM"},
             {"ZAST", "50"},
             {"VYSKA", "20"},
             {"N_ProcentoTV", "20"},
             {"DR_TO", "15"},
             {"DR_TV", "4"}},
            {{"DR_ZKR", "BK"}, {"ZAST", "30"}, {"VYSKA", "18"}},
            {{"DR_ZKR", "DB"}, {"ZAST", "20"}, {"VYSKA", "16"}}};
}

// One stand: a group of one storey with three species and every urgency
// code, a group of two storeys, a group without storeys; a non-stocked
// row.
std::unique_ptr<TOddeleni> oddeleniPP()
{
    return stattest::oddeleniSPorosty(
        1, {PorostPopis{
               {},
               {SkupinaPopis{{{"PSK_P", "2.5"}, {"LT", "3K1"}, {"PSK_TEXT", "poznámka"}, {"PRIB_VZD", "7"}},
                             {EtazPopis{{{"VEK", "45"},
                                         {"HS", "411"},
                                         {"ETAZ_PP", "2.5"},
                                         {"PRO_P", "0.5"},
                                         {"TO_NAL", "1"},
                                         {"PRO_NAL", "2"},
                                         {"TV_NAL", "0"}},
                                        triDreviny()}}},
                SkupinaPopis{{{"PSK_P", "1.5"}, {"LT", "5S1"}},
                             {EtazPopis{{{"VEK", "80"}, {"HS", "451"}, {"ETAZ_PP", "1"}},
                                        {{{"DR_ZKR", "SM"}, {"ZAST", "100"}}}},
                              EtazPopis{{{"VEK", "10"}, {"HS", "451"}, {"ETAZ_PP", "0.5"}},
                                        {{{"DR_ZKR", "BK"}, {"ZAST", "100"}}}}}},
                SkupinaPopis{{{"PSK_P", "0.3"}}}},
               {{{"BZL", "1"}, {"BZL_VYUZ", "S"}, {"Plocha", "0.2"}}}}});
}

// The groups' short designations as the model gives them.
QStringList oznaceniSkupin(TOddeleni &odd)
{
    QStringList out;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN()))
                out << psk->CeleOznaceniKratce();
    return out;
}

class PlanPeceTest : public PrimeSestavyTest {
protected:
    QString plan(RozvrzeniPlanuPece r)
    {
        auto unit = celek();
        const QString cesta = VystupDoExceluProPlanPece(*unit, r);
        EXPECT_FALSE(cesta.isEmpty()) << host.messages().join('\n').toStdString();
        return cesta;
    }
};

TEST_F(PlanPeceTest, TendingLayoutsWriteHeadRowsStoreysAndSpecies)
{
    std::vector<std::unique_ptr<TOddeleni>> odd;
    odd.push_back(oddeleniPP());
    const QStringList psk = oznaceniSkupin(*odd.front());
    zapis(odd);
    const int r = kPrvniRadekPlanu;
    // Layout 1 and 2 differ in the interventions column and in the text of
    // a species that is both tended and felled.
    const struct {
        RozvrzeniPlanuPece rozvrzeni;
        const char *zasah;
        const char *drevina13;
    } pripady[] = {
        {RozvrzeniPlanuPece::ProbirkyTezbyZalesneni, "prořezávka ", "SM 15m3"},
        {RozvrzeniPlanuPece::JenProbirky, "", "SM 20%"},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(int(p.rozvrzeni));
        VOREM_LIST1(l, plan(p.rozvrzeni));
        EXPECT_EQ(l.text(1, 2), QStringLiteral("Porost"));
        EXPECT_EQ(l.text(r, 2), psk[0]);
        // One storey: no storey heading; the urgency PRO_NAL, as TV_NAL is 0.
        EXPECT_EQ(l.radek(r + 1, 13),
                  (QStringList{"", "", "", "2.5", "3K1", "", l.text(r + 1, 7), "SM", "50", "45",
                               QString::fromUtf8(p.zasah), "2", QString::fromUtf8(p.drevina13)}));
        EXPECT_EQ(l.radek(r + 2, 10), (QStringList{"", "", "", "", "", "", "", "BK", "30", ""}));
        EXPECT_EQ(l.text(r + 3, 8), QStringLiteral("DB"));
        // Two storeys: each under its heading; area and type once.
        EXPECT_EQ(l.text(r + 4, 2), psk[1]);
        EXPECT_EQ(l.text(r + 5, 2), QStringLiteral("Etáž 1"));
        EXPECT_EQ(l.text(r + 5, 4), QStringLiteral("1.5"));
        EXPECT_EQ(l.text(r + 5, 10), QStringLiteral("80"));
        EXPECT_EQ(l.text(r + 6, 2), QStringLiteral("Etáž 2"));
        EXPECT_EQ(l.radek(r + 7, 10),
                  (QStringList{"", "", "", "", "", "", l.text(r + 7, 7), "BK", "100", "10"}));
        // Urgency codes of blanks only leave the cell empty.
        EXPECT_TRUE(l.prazdna(r + 7, 12));
        // The group without storeys: its head row only, then the plan ends
        // with the line under its last row.
        EXPECT_EQ(l.text(r + 8, 2), psk[2]);
        EXPECT_TRUE(l.prazdna(r + 9, 2));
        EXPECT_FALSE(l.okraj(r + 8, 14).isEmpty());
        EXPECT_TRUE(l.zlomy().isEmpty());
    }
}

TEST_F(PlanPeceTest, DecreeLayoutsMergeTheStoreyColumnsAndListNonStockedLand)
{
    std::vector<std::unique_ptr<TOddeleni>> odd;
    odd.push_back(oddeleniPP());
    const QStringList psk = oznaceniSkupin(*odd.front());
    zapis(odd);
    const int r = kPrvniRadekPlanu;
    for (RozvrzeniPlanuPece rozvrzeni : {RozvrzeniPlanuPece::DleVyhl, RozvrzeniPlanuPece::DleVyhl11}) {
        const bool vyhl11 = rozvrzeni == RozvrzeniPlanuPece::DleVyhl11;
        SCOPED_TRACE(vyhl11);
        VOREM_LIST1(l, plan(rozvrzeni));
        // One storey on the group's own row, its species below.
        EXPECT_EQ(l.text(r, 2), psk[0]);
        EXPECT_EQ(l.text(r, 3), QStringLiteral("1"));
        EXPECT_EQ(l.text(r, 4), QStringLiteral("2.5"));
        EXPECT_EQ(l.text(r, 5), QStringLiteral("411"));
        EXPECT_EQ(l.text(r, 6), QStringLiteral("SM"));
        EXPECT_EQ(l.text(r, 7), QStringLiteral("50"));
        EXPECT_EQ(l.text(r, 8), QStringLiteral("19")); // (20 * 50 + 18 * 30 + 16 * 20) / 100
        EXPECT_EQ(l.text(r, 10), QStringLiteral("prořezávka "));
        EXPECT_EQ(l.text(r + 1, 6), QStringLiteral("BK"));
        EXPECT_EQ(l.text(r + 2, 6), QStringLiteral("DB"));
        const QStringList slouceni = l.slouceni();
        EXPECT_TRUE(slouceni.contains(adresa(r, 10) + ":" + adresa(r + 2, 10)))
            << slouceni.join(' ').toStdString();
        EXPECT_TRUE(slouceni.contains(adresa(r, 12) + ":" + adresa(r + 2, 12)))
            << slouceni.join(' ').toStdString();
        if (vyhl11) {
            EXPECT_EQ(l.text(r, 9), QStringLiteral("7"));
            EXPECT_EQ(l.text(r, 11), QStringLiteral("15")); // DR_TO replaces DR_TV
            EXPECT_EQ(l.text(r, 13), QStringLiteral("poznámka"));
        } else {
            EXPECT_EQ(l.text(r, 12), QStringLiteral("poznámka"));
        }
        // Two storeys: the group's row with its area, a row per storey with
        // the storey's area; a storey without interventions.
        EXPECT_EQ(l.text(r + 3, 2), psk[1]);
        EXPECT_EQ(l.text(r + 3, 4), QStringLiteral("1.5"));
        EXPECT_TRUE(l.prazdna(r + 3, 3));
        EXPECT_EQ(l.radek(r + 4, 7), (QStringList{"", "", "1", "1", "451", "SM", "100"}));
        EXPECT_EQ(l.text(r + 4, 10), QStringLiteral("Bez zásahu."));
        EXPECT_EQ(l.radek(r + 5, 7), (QStringList{"", "", "2", "0.5", "451", "BK", "100"}));
        EXPECT_EQ(l.text(r + 6, 2), psk[2]);
        // The non-stocked land follows the stand's groups in the second
        // decree layout only.
        if (vyhl11) {
            EXPECT_EQ(l.text(r + 7, 4), QStringLiteral("0.2"));
            EXPECT_EQ(l.text(r + 7, 13), QStringLiteral("S"));
            EXPECT_TRUE(l.prazdna(r + 8, 2));
        } else {
            EXPECT_TRUE(l.prazdna(r + 7, 2));
        }
        EXPECT_EQ(slouceni.size(), 2);
    }
}

TEST_F(PlanPeceTest, AGroupStartsANewPageOnlyWhenItWouldPassThePageLimit)
{
    // Groups of one storey; each number is the storey's species count. A
    // group of three species counts 4 rows in every layout and takes 4
    // rows in the tending layouts, 3 in the decree layouts.
    const std::vector<int> osmTri(8, 3);
    std::vector<int> dvacetOsmAPak(9, 3);
    dvacetOsmAPak.push_back(1);
    dvacetOsmAPak.push_back(3);
    const std::vector<int> patnactTri(15, 3);
    const struct {
        const char *co;
        RozvrzeniPlanuPece rozvrzeni;
        std::vector<int> skupiny;
        QList<int> hlavyStranek; // sheet rows of the copied page heads
    } pripady[] = {
        // 28 rows used, a group of 4: 32 > 31.
        {"28 + 4, tending and felling", RozvrzeniPlanuPece::ProbirkyTezbyZalesneni, osmTri, {30}},
        {"28 + 4, tending", RozvrzeniPlanuPece::JenProbirky, osmTri, {30}},
        // 28 rows used (nine groups of 3 rows and one of 1), a group of 4:
        // 32 <= 45.
        {"28 + 4, decree", RozvrzeniPlanuPece::DleVyhl, dvacetOsmAPak, {}},
        {"28 + 4, decree 11", RozvrzeniPlanuPece::DleVyhl11, dvacetOsmAPak, {}},
        // 42 rows used, a group of 4: 46 > 45.
        {"42 + 4, decree", RozvrzeniPlanuPece::DleVyhl, patnactTri, {44}},
        {"42 + 4, decree 11", RozvrzeniPlanuPece::DleVyhl11, patnactTri, {44}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.co);
        // A store of its own for each case.
        gen98::testing::StoreFolder vlastni;
        vlastni.create();
        sestavytest::zapisSablony(vlastni.program());
        std::vector<SkupinaPopis> skupiny;
        for (int n : p.skupiny) {
            std::vector<Hodnoty> dreviny = triDreviny();
            dreviny.resize(size_t(n));
            skupiny.push_back({{{"PSK_P", "1"}}, {EtazPopis{{{"VEK", "30"}, {"ETAZ_PP", "1"}}, dreviny}}});
        }
        auto odd = stattest::oddeleniSPorosty(1, {PorostPopis{{}, skupiny}});
        ASSERT_TRUE(UlozOddeleni_DB98(*odd, *vlastni.open(), BezBarvy1));
        auto unit = gen98::testing::openUnitOn(vlastni);
        const QString cesta = VystupDoExceluProPlanPece(*unit, p.rozvrzeni);
        ASSERT_EQ(cesta, CestaSestavy(vlastni.source(), QFileInfo(cesta).completeBaseName()));
        VOREM_LIST1(l, cesta);
        QList<int> hlavy, zlomy;
        for (int radek : p.hlavyStranek) {
            hlavy << radek;
            zlomy << radek - 1;
            EXPECT_EQ(l.text(radek, 2), QStringLiteral("Porost"));
            EXPECT_FALSE(l.okraj(radek - 1, 2).isEmpty());
        }
        EXPECT_EQ(l.zlomy(), zlomy);
        QList<int> nalezene;
        for (int radek = 2; radek < 80; ++radek)
            if (l.text(radek, 2) == QLatin1String("Porost"))
                nalezene << radek;
        EXPECT_EQ(nalezene, hlavy);
    }
}

TEST_F(PlanPeceTest, MissingTemplateIsAProtocolLineAndNoPlan)
{
    std::vector<std::unique_ptr<TOddeleni>> odd;
    odd.push_back(oddeleniPP());
    zapis(odd);
    ASSERT_TRUE(QFile::remove(CestaSablony(store.program(), QStringLiteral("PlanPeceVyhl"))));
    auto unit = celek();
    EXPECT_TRUE(VystupDoExceluProPlanPece(*unit, RozvrzeniPlanuPece::DleVyhl).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(vystup(QStringLiteral("PlanPeceVyhl"))));
    EXPECT_FALSE(host.messages().isEmpty());
}

} // namespace
} // namespace pluvo
