// Ageing a compartment: which growth curve each species follows by its
// age, the diameters and stocks that follow the new height, the colours
// reset, the designations that follow the age, and a species whose curve
// the installation lacks.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/mensuration/SiteIndexCurves.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/core/text/TextHelpers.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;
using forest::drevina;

namespace {

// Ages a compartment by a number of years and compares heights, diameters and stocks with values
// worked out here from the same curve functions. Height comes first: the age after the run gives
// the new height, the diameter grows in proportion to it, and the table stock and real stocks
// follow. This helper rounds the expected values half to even, so they can be compared with the
// whole numbers in the rows. The curves are shared state outside the fixture, which is why they
// are reset around each test.
int kolo(double x)
{
    return int(RoundHalfEven(x));
}

class Starnuti : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the rows are built and again in TearDown, so curves used by one
        // test cannot affect another, whatever the order they run in.
        forest::SiteCurves().Reset();
        por = m.porost("A", "1");
        psk = m.skupina(*por, "1", 2.0);
    }
    void TearDown() override { forest::SiteCurves().Reset(); }
    MaleOddeleni m;
    TPorost *por = nullptr;
    TPorostniSkupina *psk = nullptr;
};

TEST_F(Starnuti, EachSpeciesFollowsTheCurveOfItsAge)
{
    // The value picks how the test works out the expected height: vlastni reads the species' curve
    // by its site index, ctyrivariantni starts from the measured height.
    enum Krivka { vlastni, ctyrivariantni };
    struct Case {
        const char *what;
        const char *code;
        int age, height, diameter, siteIndex;
        Krivka curve;
        drevina curveSpecies;
    };
    // The limit is shown by the first two rows, which differ in age alone: at 25 the site index
    // decides, at 26 the height. The age before the run counts, since 25 becomes 35 and still uses
    // the site index.
    const Case cases[] = {
        {"spruce of 25 from its site index", "SM", 25, 11, 12, 28, vlastni, drevina::sm},
        {"spruce of 26 from its measured height", "SM", 26, 11, 12, 28, ctyrivariantni, drevina::sm},
        {"fir follows spruce", "JD", 40, 15, 18, 28, ctyrivariantni, drevina::sm},
        {"larch follows pine", "MD", 40, 15, 18, 28, ctyrivariantni, drevina::bo},
        {"oak follows pine", "DBZ", 60, 18, 24, 28, ctyrivariantni, drevina::bo},
        {"hornbeam follows beech", "HB", 60, 18, 24, 28, ctyrivariantni, drevina::bk},
        {"diameter 0 from the height", "SM", 50, 20, 0, 28, ctyrivariantni, drevina::sm},
    };
    const int n = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TEtaz *storey = m.etaz(*psk, c.what, c.age, 2.0, 8);
        TDrevina *row = m.drevina(*storey, c.code, 60);
        row->FVYSKA = c.height;
        row->FTLOUSTKA = c.diameter;
        row->FBON_A = c.siteIndex;
        const VysledekOperace r = m.spust(QStringLiteral("PostarsiDyn"), {QString::number(n)});
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        double h = 0.0;
        if (c.curve == vlastni) {
            h = forest::HeightAtAge(c.curveSpecies, c.siteIndex, c.age + n);
        } else {
            // The measured height at the present age gives the site value whose curve passes
            // through it, and the same curve is then read n years later. The site index of the row
            // plays no part here.
            const double s = forest::SiteValueForHeight(c.age, 1, c.curveSpecies, c.height);
            h = forest::HeightOfSiteIndexModel(c.age + n, 1, c.curveSpecies, s);
        }
        // Without growth the checks below could pass on a row that was never aged.
        ASSERT_GT(h, c.height);
        EXPECT_EQ(row->FVYSKA, kolo(h));
        // A known diameter keeps its ratio to the height, so 12 at height 11 becomes 12 * h / 11.
        // A diameter of 0 has no ratio and is set from the new height plus one half.
        EXPECT_EQ(row->FTLOUSTKA, c.diameter == 0 ? kolo(h + 0.5) : kolo(c.diameter * h / c.height));
        EXPECT_EQ(storey->FVEK, c.age + n);
        EXPECT_EQ(row->FZAS_TAB_HA2, row->VypoctenaTabulkovaZasoba());
        EXPECT_GT(row->FZAS_TAB_HA2, 0);
        // Share 60 and stocking 8 scale the table stock, and the total is taken from the unrounded
        // product. With a table stock of 301 that is 144.48, stored as 144, and a total of 288.96,
        // stored as 289 and not 288.
        const double perHectare = row->FZAS_TAB_HA2 * 60 / 100.0 * 8 / 10.0;
        EXPECT_EQ(row->FDR_ZAS_HA2, kolo(perHectare));
        EXPECT_EQ(row->FDR_ZAS_CEL2, kolo(perHectare * 2.0));
        // The group is emptied so the next run does not age this storey again. The pointers storey
        // and row must not be used after this.
        psk->EtazMN()->FreeAll();
    }
}

TEST_F(Starnuti, ShrubsAndSpeciesWithoutTheirCurveKeepTheirValuesButAgeAndLoseColours)
{
    // Has to exist before the run, because the message about the curve is looked for in these
    // captured lines and not in the operation's own output.
    pluvo::testing::CapturedProtocol protocol;
    TEtaz *storey = m.etaz(*psk, "1", 20, 2.0);
    TDrevina *shrub = m.drevina(*storey, "KER", 20);
    // At age 20 beech would need its own curve, which is not available here. It is there twice to
    // show that the message comes once for the species and not once for each row.
    TDrevina *beech = m.drevina(*storey, "BK", 40);
    TDrevina *beech2 = m.drevina(*storey, "BK", 40);
    for (TDrevina *row : {shrub, beech, beech2}) {
        row->FVYSKA = 6;
        row->FTLOUSTKA = 8;
        row->FBON_A = 26;
        row->FDR_ZAS_HA2 = 50;
        row->SetBarva(QStringLiteral("VYSKA"), clAqua);
    }
    storey->SetBarva(QStringLiteral("VEK"), clAqua);
    psk->SetBarva(QStringLiteral("PSK_P"), clAqua);
    por->SetBarva(QStringLiteral("POR"), clAqua);
    TDilec *dil = m.odd->DilecJmenem(QStringLiteral("A"));
    dil->SetBarva(QStringLiteral("DIL"), clAqua);

    const VysledekOperace r = m.spust(QStringLiteral("PostarsiDyn"), {QStringLiteral("10")});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    for (TDrevina *row : {shrub, beech, beech2}) {
        EXPECT_EQ(row->FVYSKA, 6);
        EXPECT_EQ(row->FTLOUSTKA, 8);
        EXPECT_EQ(row->FDR_ZAS_HA2, 50);
        EXPECT_EQ(row->GetBarva(QStringLiteral("VYSKA")), clInfoBk);
    }
    EXPECT_EQ(storey->FVEK, 30);
    EXPECT_EQ(storey->GetBarva(QStringLiteral("VEK")), clInfoBk);
    EXPECT_EQ(psk->GetBarva(QStringLiteral("PSK_P")), clInfoBk);
    EXPECT_EQ(por->GetBarva(QStringLiteral("POR")), clInfoBk);
    EXPECT_EQ(dil->GetBarva(QStringLiteral("DIL")), clAqua) << "sub-compartments keep their colours";
    EXPECT_EQ(protocol.lines.filter(QStringLiteral("KoefBonit.txt")).size(), 1) << protocol.lines.join('\n').toStdString();
    // contains compares whole lines, so this is the exact text of the entry, while filter above
    // accepts a part of a line.
    EXPECT_TRUE(r.protokol.contains(storey->CeleOznaceni() + QStringLiteral(": VEK 20 → 30")))
        << r.protokol.join('\n').toStdString();
}

TEST_F(Starnuti, AStoreyWithoutSpeciesOnlyAges)
{
    TEtaz *storey = m.etaz(*psk, "1", 40, 2.0);
    const Snimek before = Vyfot(*m.odd);
    ASSERT_TRUE(m.spust(QStringLiteral("PostarsiDyn"), {QStringLiteral("5")}).uspech);
    EXPECT_EQ(storey->FVEK, 45);
    // The snapshot covers the compartment, so exactly one difference means that the age moved and
    // nothing else did.
    const QStringList changed = RozdilHodnot(before, Vyfot(*m.odd));
    ASSERT_EQ(changed.size(), 1) << changed.join('\n').toStdString();
    EXPECT_TRUE(changed[0].contains(QStringLiteral(".VEK: 40 → 45")));
}

TEST_F(Starnuti, StatisticalAgeingOfOldStoreysUsesTheInverseOfTheOwnCurve)
{
    TEtaz *storey = m.etaz(*psk, "1", 90, 2.0, 7);
    TDrevina *row = m.drevina(*storey, "SM", 100);
    row->FVYSKA = 28;
    row->FTLOUSTKA = 30;
    ASSERT_TRUE(m.spust(QStringLiteral("PostarsiDynStat"), {QStringLiteral("10"), QStringLiteral("NE"),
                                                            QStringLiteral("NE")})
                    .uspech);
    double difference = 0.0;
    // The site index is found from height 28 at age 90 and then read forward to age 100. No site
    // index is set on the row, so the result has to come from the height.
    const double s = forest::SiteIndexForHeightAtAge(drevina::sm, 28, 90, difference);
    const double h = forest::HeightAtAge(drevina::sm, s, 100);
    EXPECT_EQ(row->FVYSKA, kolo(h));
    EXPECT_EQ(row->FTLOUSTKA, kolo(30 * h / 28));
}

TEST_F(Starnuti, StatisticalAgeingDropsThinDiametersAndFollowsTheReducedArea)
{
    TEtaz *storey = m.etaz(*psk, "1", 10, 1.0, 6);
    TDrevina *row = m.drevina(*storey, "SM", 100);
    row->FVYSKA = 3;
    row->FTLOUSTKA = 2;
    row->FBON_A = 20;
    TEtaz *older = m.etaz(*psk, "2", 50, 1.0, 8);
    TDrevina *spruce = m.drevina(*older, "SM", 100);
    spruce->FVYSKA = 20;
    spruce->FTLOUSTKA = 24;
    spruce->FZAS_TAB_HA2 = spruce->VypoctenaTabulkovaZasoba();
    spruce->FDR_ZAS_CEL2 = spruce->FZAS_TAB_HA2 * 8 / 10;
    // Taken before the run, because ageing replaces the stocks it is worked out from.
    const double reduced = spruce->RedukovanaPlochaDrDleZasoby();
    ASSERT_GT(reduced, 0.0);
    ASSERT_TRUE(m.spust(QStringLiteral("PostarsiDynStat"), {QStringLiteral("3"), QStringLiteral("NE"),
                                                            QStringLiteral("ANO")})
                    .uspech);
    EXPECT_EQ(row->FTLOUSTKA, 0) << "a diameter below 7 is no diameter";
    // With ANO as the third argument the order is reversed: the total comes first, from the new
    // table stock and the old reduced area, and the per-hectare stock is the rounded total over
    // the group area. A total of 301 over 2.0 gives 150.5, stored as 150.
    EXPECT_EQ(spruce->FDR_ZAS_CEL2, kolo(spruce->FZAS_TAB_HA2 * reduced));
    EXPECT_EQ(spruce->FDR_ZAS_HA2, kolo(spruce->FDR_ZAS_CEL2 / psk->Plocha()));
}

TEST_F(Starnuti, AFailingSpeciesIsNamedAndTheWalkGoesOn)
{
    // The reduced areas divide by the group area: a group of no area fails
    // each species, which is named, loses its colours, and the next one is
    // still aged.
    TPorostniSkupina *empty = m.skupina(*por, "2", 0.0);
    TEtaz *storey = m.etaz(*empty, "1", 50, 0.0, 8);
    TDrevina *row = m.drevina(*storey, "SM", 100);
    row->FVYSKA = 20;
    row->FTLOUSTKA = 24;
    row->SetBarva(QStringLiteral("VYSKA"), clAqua);
    TEtaz *other = m.etaz(*psk, "1", 50, 2.0, 8);
    TDrevina *next = m.drevina(*other, "SM", 100);
    next->FVYSKA = 20;
    next->FTLOUSTKA = 24;
    const VysledekOperace r = m.spust(QStringLiteral("PostarsiDynStat"),
                                      {QStringLiteral("10"), QStringLiteral("NE"), QStringLiteral("ANO")});
    // The run as a whole still succeeds; the failure of one species shows in the output alone, and
    // its storey ages to 60 all the same.
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_TRUE(r.protokol.contains(QStringLiteral("  Chyba : ") + row->CeleOznaceni()))
        << r.protokol.join('\n').toStdString();
    EXPECT_EQ(row->GetBarva(QStringLiteral("VYSKA")), clInfoBk);
    EXPECT_EQ(storey->FVEK, 60);
    EXPECT_GT(next->FVYSKA, 20);
}

TEST_F(Starnuti, DesignationsFollowTheAgeWhenAsked)
{
    // The storey starts as 2 and is 48 after the run, which gives the designation 5. The group's
    // designation is then compared with the one formed from its storeys, so it has to follow the
    // renaming.
    TEtaz *storey = m.etaz(*psk, "2", 38, 2.0);
    TDrevina *row = m.drevina(*storey, "SM", 100);
    row->FVYSKA = 15;
    row->FTLOUSTKA = 16;
    const QString groupBefore = psk->PSK();
    ASSERT_TRUE(m.spust(QStringLiteral("PostarsiDynStat"), {QStringLiteral("10"), QStringLiteral("ANO"),
                                                            QStringLiteral("NE")})
                    .uspech);
    EXPECT_EQ(storey->ETAZ(), storey->EtazPodleVeku());
    EXPECT_EQ(storey->ETAZ().trimmed(), QStringLiteral("5")) << "the storey is renamed by its new age class";
    EXPECT_EQ(psk->PSK(), psk->PSKzEtazi3());
    // Renaming must change the storey in place: one storey remains, under its new designation, and
    // none is left under the old one.
    EXPECT_EQ(psk->EtazMN()->GetCount(), 1);
    EXPECT_EQ(Designations(*psk->EtazMN()), QStringList{storey->ETAZ()});
}

} // namespace
