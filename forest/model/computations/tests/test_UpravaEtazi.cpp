// Storeys following a changed stand-group area: storey areas and shares by
// colour, the dependent areas kept in proportion, the real areas by the
// state-enterprise rule, the stocks of storeys with and without species,
// the regeneration and afforestation setters and their questions.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/sets/ForestText.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <string>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class UpravaEtazi : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        stand = header.PorostVzdy();
        group = AddGroup(*stand, "1", "3K", "3K1", 2.0);
    }
    void TearDown() override
    {
        AnnounceZeroGroupArea = true;
        TOAreaQuestionAnswer = false;
        TOAreaQuestionForAll = false;
        for (int &state : TOVolumeQuestionState)
            state = 0;
        BezKury = false;
    }
    TEtaz *addStorey(const char *designation, double area, int share, int stocking = 10)
    {
        group->EtazMN()->SetNovyPrvekVzdy(QString::fromLatin1(designation));
        TEtaz *storey = group->EtazMN()->Etaz();
        storey->VlastnostiMNCreateKdyzNejsou();
        storey->FETAZ_PS = area;
        storey->FPODIL_ET = share;
        storey->FZAKM = stocking;
        storey->FVEK = 40;
        return storey;
    }
    TDrevina *addSpecies(TEtaz &storey, const char *code, const char *mode)
    {
        storey.DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = storey.Drevina();
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZPZADZAS = QString::fromLatin1(mode);
        return row;
    }
    // The group's area changed the way the area setter changes it.
    void newArea(double area)
    {
        group->FStaraPlocha = group->Plocha();
        group->SetPlocha(area);
    }
    port::ScriptedHost host;
    TLHC header;
    TPorost *stand = nullptr;
    TPorostniSkupina *group = nullptr;
};

} // namespace

TEST_F(UpravaEtazi, StoreyAreasFollowTheGroupBySharesOrTypedAreas)
{
    struct Case {
        const char *what;
        bool firstTyped;
        double newGroupArea;
        double area1, area2;
        int share1, share2;
        TColor shareColour1;
    } cases[] = {
        {"shares kept", false, 3.0, 1.8, 1.2, 60, 40, clAqua},
        {"a typed area gives its share", true, 2.5, 0.75, 1.0, 30, 40, clYellow},
    };
    int made = 10;
    for (const Case &c : cases) {
        group = AddGroup(*stand, std::to_string(made++).c_str(), "3K", "3K1", 2.0);
        TEtaz *first = addStorey("1", c.firstTyped ? 0.75 : 1.2, 60);
        TEtaz *second = addStorey("2", 0.8, 40);
        first->SetBarva(QStringLiteral("PODIL_ET"), clAqua);
        if (c.firstTyped)
            first->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
        first->FPRO_PMenit = true;
        first->FPRO_P = c.firstTyped ? 0.5 : 1.0;
        newArea(c.newGroupArea);
        PlochyEtazizPSK_P(*group);
        EXPECT_DOUBLE_EQ(first->FETAZ_PS, c.area1) << c.what;
        EXPECT_DOUBLE_EQ(second->FETAZ_PS, c.area2) << c.what;
        EXPECT_EQ(first->FPODIL_ET, c.share1) << c.what;
        EXPECT_EQ(second->FPODIL_ET, c.share2) << c.what;
        EXPECT_EQ(first->GetBarva(QStringLiteral("PODIL_ET")), c.shareColour1) << c.what;
        // The cleaning area in proportion: 1.00 of 1.20 is 1.50 of 1.80.
        EXPECT_DOUBLE_EQ(first->FPRO_P, c.firstTyped ? 0.5 : 1.5) << c.what;
    }
}

TEST_F(UpravaEtazi, OneStoreyTakesTheGroupAreaUnlessTyped)
{
    TEtaz *storey = addStorey("1", 2.0, 100);
    storey->FTV_PMenit = true;
    storey->FTV_P = 1.0;
    storey->FTBH_P = 0.4;
    newArea(3.0);
    PlochyEtazizPSK_P(*group);
    EXPECT_DOUBLE_EQ(storey->FETAZ_PS, 3.0);
    EXPECT_DOUBLE_EQ(storey->FTV_P, 1.5);
    EXPECT_DOUBLE_EQ(storey->FTBH_P, 0.6);
    storey->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
    storey->SetBarva(QStringLiteral("TBH_P_QOB"), clAqua);
    newArea(4.0);
    PlochyEtazizPSK_P(*group);
    EXPECT_DOUBLE_EQ(storey->FETAZ_PS, 3.0);
    EXPECT_DOUBLE_EQ(storey->FTBH_P, 0.6);
}

TEST_F(UpravaEtazi, AStoreyWithoutAreaKeepsItsProportionalValues)
{
    TEtaz *storey = addStorey("1", 0.0, 100);
    storey->FPRO_PMenit = true;
    storey->FPRO_P = 0.3;
    newArea(3.0);
    PlochyEtazizPSK_P(*group);
    EXPECT_DOUBLE_EQ(storey->FETAZ_PS, 3.0);
    EXPECT_DOUBLE_EQ(storey->FPRO_P, 0.3);
}

TEST_F(UpravaEtazi, AGroupWithoutPreviousAreaIsAnnouncedAndLeftAlone)
{
    TEtaz *storey = addStorey("1", 0.5, 100);
    group->FStaraPlocha = 0.0;
    host.answers = {port::MsgButton::No};
    PlochyEtazizPSK_P(*group);
    EXPECT_DOUBLE_EQ(storey->FETAZ_PS, 0.5);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].caption, QStringLiteral("Oznámení nulové plochy."));
    EXPECT_TRUE(host.calls[0].text.startsWith(QStringLiteral("U skupiny ")));
    // "Ne" silences the announcement.
    EXPECT_FALSE(AnnounceZeroGroupArea);
    PlochyEtazizPSK_P(*group);
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(UpravaEtazi, RealAreasByStockingLeaveBareAndSideStoreysAsTheyAre)
{
    struct Case {
        const char *what;
        const char *side;
        bool bare;
        double expected1, expected2, expected3;
    } cases[] = {
        // 1.0 at stocking 10 and 1.0 at 5 in 2.0 ha; the third storey has no area.
        {"by stocking", "", false, 1.33, 0.67, 0.0},
        // The side storey keeps its 0.5, the rest is spread over 1.5 ha.
        {"side storey", "A", false, 1.0, 0.5, 0.5},
        {"bare storey", "", true, 1.0, 0.5, 0.5},
    };
    int made = 10;
    for (const Case &c : cases) {
        group = AddGroup(*stand, std::to_string(made++).c_str(), "3K", "3K1", 2.0);
        TEtaz *a = addStorey("1", 1.0, 50, 10);
        TEtaz *b = addStorey("2", 1.0, 50, 5);
        TEtaz *rest = addStorey("3", 0.0, 0, 0);
        if (*c.side || c.bare) {
            rest->FETAZ_PS = 0.5;
            rest->FEtVedle = QString::fromLatin1(c.side);
            rest->FVEK = c.bare ? 0 : 40;
            rest->FZAL_DRUH = QStringLiteral("1");
            b->FZAKM = 10;
            b->FETAZ_PS = 0.5;
        }
        EXPECT_EQ(JeHolina(*rest), c.bare) << c.what;
        ETAZ_PPzPSK_PdleLCR(*group);
        EXPECT_NEAR(a->FETAZ_PP, c.expected1, 1e-9) << c.what;
        EXPECT_NEAR(b->FETAZ_PP, c.expected2, 1e-9) << c.what;
        EXPECT_NEAR(rest->FETAZ_PP, c.expected3, 1e-9) << c.what;
        EXPECT_TRUE(group->BylEditovan()) << c.what;
        EXPECT_TRUE(a->BylEditovan()) << c.what;
    }
}

TEST_F(UpravaEtazi, BareLandNeedsAgeZeroNoSpeciesAndABareKind)
{
    TEtaz *storey = addStorey("1", 1.0, 100);
    storey->FVEK = 0;
    struct Case {
        const char *kind;
        bool bare;
    } cases[] = {{"1", true}, {"4", true}, {"-", true}, {"3", false}, {"", false}};
    for (const Case &c : cases) {
        storey->FZAL_DRUH = QString::fromLatin1(c.kind);
        EXPECT_EQ(JeHolina(*storey), c.bare) << c.kind;
    }
    storey->FZAL_DRUH = QStringLiteral("1");
    addSpecies(*storey, "SM", "1");
    EXPECT_FALSE(JeHolina(*storey));
}

TEST_F(UpravaEtazi, StoreyAreasOrTheirSharesFromTheGroup)
{
    TEtaz *both = addStorey("1", 0.5, 25);
    TEtaz *area = addStorey("2", 0.5, 25);
    TEtaz *share = addStorey("3", 0.7, 50);
    for (const char *p : {"ETAZ_PS", "PODIL_ET"})
        both->SetBarva(QString::fromLatin1(p), clAqua);
    area->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
    ETAZ_PSzPSK_P(*group);
    EXPECT_DOUBLE_EQ(both->FETAZ_PS, 0.5);
    EXPECT_EQ(area->FPODIL_ET, 25);
    EXPECT_DOUBLE_EQ(share->FETAZ_PS, 1.0);
    EXPECT_EQ(host.messages().size(), 1);
}

TEST_F(UpravaEtazi, TheGroupAreaWriteBringsStockedAndBareStoreysInLine)
{
    // A stocked storey whose species were given by stock per hectare and a
    // bare storey; the group grows from 2.0 to 3.0 ha.
    TEtaz *stocked = addStorey("1", 1.5, 75, 8);
    TEtaz *bare = addStorey("2", 0.5, 25, 0);
    bare->FVEK = 0;
    bare->FZAL_DRUH = QStringLiteral("1");
    TDrevina *spruce = addSpecies(*stocked, "SM", "1");
    spruce->FZAST = 100;
    spruce->FDR_ZAS_HA2 = 200;
    spruce->FDR_ZAS_CEL2 = 300;
    spruce->FZAS_TAB_HA2 = 250;
    SetPropertyTextByName(group, QStringLiteral("PSK_P_QOB"), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(group->FStaraPlocha, 2.0);
    EXPECT_DOUBLE_EQ(stocked->FETAZ_PS, 2.25);
    EXPECT_DOUBLE_EQ(bare->FETAZ_PS, 0.75);
    // The stock per hectare stays, the total follows the area.
    EXPECT_EQ(spruce->FDR_ZAS_HA2, 200);
    EXPECT_EQ(spruce->FDR_ZAS_CEL2, 450);
    EXPECT_EQ(spruce->FZAST, 100);
    // Reduced area 450 / 250 = 1.8 ha of 2.25 ha: stocking 8.
    EXPECT_EQ(stocked->FZAKM, 8);
    // The bare storey keeps its area as real area, the stocked one the rest.
    EXPECT_DOUBLE_EQ(bare->FETAZ_PP, 0.75);
    EXPECT_DOUBLE_EQ(stocked->FETAZ_PP, 2.25);
    EXPECT_TRUE(spruce->BylEditovan());
    // Without the stocks the totals stay.
    newArea(4.0);
    upravPodlePSK_PBezZasob(*group);
    EXPECT_DOUBLE_EQ(stocked->FETAZ_PS, 3.0);
    EXPECT_EQ(spruce->FDR_ZAS_CEL2, 450);
}

TEST_F(UpravaEtazi, StocksOfDirectlyGivenSpeciesSetTheShares)
{
    TEtaz *storey = addStorey("1", 1.5, 100, 8);
    std::vector<TDrevina *> rows;
    for (const char *code : {"SM", "BO", "MD"}) {
        TDrevina *row = addSpecies(*storey, code, "1");
        row->FDR_ZAS_HA2 = 200;
        row->FZAS_TAB_HA2 = 100;
        row->FZAST = 10;
        rows.push_back(row);
    }
    BezKury = true;
    upravZasobyZakmZastDleetaz_PS(*storey);
    EXPECT_TRUE(BezKury);
    // Reduced areas 3, 3, 3 ha: shares 33 each, the first corrected to 34.
    EXPECT_EQ(rows[0]->FZAST, 34);
    EXPECT_EQ(rows[1]->FZAST, 33);
    EXPECT_EQ(rows[2]->FZAST, 33);
    EXPECT_EQ(storey->FZAKM, 60);
    EXPECT_EQ(rows[0]->FDR_ZAS_CEL2, 300);

    // A storey below 0.001 ha is left alone.
    storey->FETAZ_PS = 0.0005;
    rows[0]->FZAST = 1;
    upravZasobyZakmZastDleetaz_PS(*storey);
    EXPECT_EQ(rows[0]->FZAST, 1);
    EXPECT_TRUE(BezKury);
}

TEST_F(UpravaEtazi, RegenerationAreaWrite)
{
    TEtaz *storey = addStorey("1", 2.0, 100);
    TDrevina *row = addSpecies(*storey, "SM", "1");
    row->VlastnostiMNCreateKdyzNejsou();
    row->FDR_ZAS_HA2 = 110;
    row->FDR_ZAS_CEL2 = 200;
    storey->FTO_P = 0.5;
    storey->SetBylEditovan(false);
    row->SetBylEditovan(false);
    // The same value changes and marks nothing.
    SetPropertyTextByName(storey, QStringLiteral("TO_P_QOB"), QStringLiteral("0.5"));
    EXPECT_FALSE(storey->BylEditovan());
    EXPECT_FALSE(row->BylEditovan());
    struct Case {
        const char *area;
        int volume;
    } cases[] = {
        {"1", 110},     // area times stock per hectare
        {"2", 200},     // the whole group: the whole stock
        {"1.5", 165},
        {"2.005", 200}, // more than the stock within 0.01 ha of the group: the stock
        {"2.5", 275},   // beyond the group: as computed
    };
    for (const Case &c : cases) {
        SetPropertyTextByName(storey, QStringLiteral("TO_P_QOB"), QString::fromLatin1(c.area));
        EXPECT_EQ(row->FDR_TO2, c.volume) << c.area;
        EXPECT_EQ(storey->FTO_P, QString::fromLatin1(c.area).toDouble()) << c.area;
    }
    EXPECT_TRUE(row->BylEditovan());
    // A typed volume stays.
    row->SetBarva(QStringLiteral("DR_TO"), clAqua);
    SetPropertyTextByName(storey, QStringLiteral("TO_P_QOB"), QStringLiteral("1"));
    EXPECT_EQ(row->FDR_TO2, 275);
}

TEST_F(UpravaEtazi, AfforestationAreaSpreadOverItsRowsByShare)
{
    TEtaz *storey = addStorey("1", 2.0, 100);
    struct Case {
        int share1, share2;
        double stored, area1, area2;
    } cases[] = {
        {60, 40, 1.5, 0.9, 0.6},  // shares of 100
        {30, 20, 1.5, 0.45, 0.3}, // shares below 100: each row its own part
        {60, 60, 1.5, 0.1, 0.2},  // above 100: only the stored value
    };
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("SM"));
    TZalesneni *a = storey->Zalesneni();
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("BK"));
    TZalesneni *b = storey->Zalesneni();
    for (const Case &c : cases) {
        a->FZAL_DR_P = c.share1;
        b->FZAL_DR_P = c.share2;
        a->FZAL_P = 0.1;
        b->FZAL_P = 0.2;
        SetPropertyTextByName(storey, QStringLiteral("ZAL_P_QOB"), QStringLiteral("1.5"));
        EXPECT_DOUBLE_EQ(storey->FZAL_P_QOB, c.stored) << c.share1;
        EXPECT_DOUBLE_EQ(a->FZAL_P, c.area1) << c.share1;
        EXPECT_DOUBLE_EQ(b->FZAL_P, c.area2) << c.share1;
    }
    // The largest share takes the rounding rest.
    a->FZAL_DR_P = 67;
    b->FZAL_DR_P = 33;
    SetPlochaZalesneni(*storey, 1.0);
    EXPECT_DOUBLE_EQ(a->FZAL_P, 0.67);
    EXPECT_DOUBLE_EQ(b->FZAL_P, 0.33);
    EXPECT_DOUBLE_EQ(PlochaZalesneni(*storey), 1.0);
}

TEST_F(UpravaEtazi, RegenerationVolumesQuestionPerMethod)
{
    TEtaz *storey = addStorey("1", 2.0, 100);
    TDrevina *row = addSpecies(*storey, "SM", "1");
    row->VlastnostiMNCreateKdyzNejsou();
    row->FDR_ZAS_CEL2 = 300;
    storey->FTO_P = 2.0;
    storey->FTO_ZPUSOB = QStringLiteral("5");
    host.answers = {port::MsgButton::NoToAll};
    DR_TOPodlePlochy(*storey);
    EXPECT_EQ(row->FDR_TO2, 0);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].caption, QStringLiteral("Dotaz na výpočet kubíků těžby ."));
    DR_TOPodlePlochy(*storey);
    EXPECT_EQ(host.calls.size(), 1u);
    // Another method is not silenced; the whole group felled takes the stock.
    storey->FTO_ZPUSOB = QStringLiteral("4");
    host.answers = {port::MsgButton::Yes};
    DR_TOPodlePlochy(*storey);
    EXPECT_EQ(row->FDR_TO2, 300);
    EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(UpravaEtazi, AreaQualityTakesTheRegisterOrTheMapArea)
{
    TBezlesi *land = header.BezlesiVzdy();
    land->FVymera = 1.234;
    land->FPlocha0 = 2.345;
    land->FPlocha = 0.5;
    struct Case {
        int code;
        double area;
    } cases[] = {{0, 1.23}, {1, 1.23}, {-1, 2.35}, {7, 2.35}};
    for (const Case &c : cases) {
        const double before = land->Plocha();
        SetPropertyTextByName(land, QStringLiteral("BZL_KVAL_Vypocet"), QString::number(c.code));
        EXPECT_EQ(land->FKVAL_P, c.code);
        EXPECT_DOUBLE_EQ(land->Plocha(), c.area) << c.code;
        EXPECT_DOUBLE_EQ(land->FStaraPlocha, before) << c.code;
    }

    // A stand group brings its storey along; a map area of 0 is refused.
    TEtaz *storey = addStorey("1", 2.0, 100);
    group->FVymera = 3.0;
    group->FPlocha0 = 0.0;
    SetPropertyTextByName(group, QStringLiteral("PSK_KVAL_Vypocet"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(group->Plocha(), 3.0);
    EXPECT_DOUBLE_EQ(storey->FETAZ_PS, 3.0);
    EXPECT_DOUBLE_EQ(storey->FETAZ_PP, 3.0);
    SetPropertyTextByName(group, QStringLiteral("PSK_KVAL_BezVypoctu"), QStringLiteral("5"));
    EXPECT_EQ(group->FKVAL_P, 5);
    EXPECT_DOUBLE_EQ(group->Plocha(), 3.0);
    EXPECT_DOUBLE_EQ(storey->FETAZ_PS, 3.0);
}

TEST_F(UpravaEtazi, StockingOfTheGroupRoundsHalvesUp)
{
    addStorey("1", 1.0, 50, 9);
    addStorey("2", 1.0, 50, 4);
    // 9 x 1.0 / 2.0 + 4 x 1.0 / 2.0 = 6.5: half up, 7.
    EXPECT_EQ(GetPropertyTextByName(group, QStringLiteral("Zakm_PSK")), QStringLiteral("7"));
    EXPECT_EQ(GetPropertyTextByName(group, QStringLiteral("Zakm_PSK_XML")), QStringLiteral("7"));
    EXPECT_EQ(GetPropertyTextByName(group, QStringLiteral("CelZakmZEtazi")), QStringLiteral("13"));
    // A group without area has no stocking.
    group->SetPlocha(0.0);
    EXPECT_EQ(group->Zakm_PSK(), 0);
}

TEST_F(UpravaEtazi, AfforestationFollowsTheRegenerationAreaItEquals)
{
    TEtaz *storey = addStorey("1", 2.0, 100);
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("SM"));
    TZalesneni *row = storey->Zalesneni();
    row->FZAL_DR_P = 100;
    struct Case {
        double afforested, regeneration, written, expected;
    } cases[] = {
        {0.5, 0.5, 0.8, 0.8}, // equal: follows
        {0.4, 0.5, 0.8, 0.4}, // different: stays
    };
    for (const Case &c : cases) {
        row->FZAL_P = c.afforested;
        storey->FTO_P = c.regeneration;
        SetPropertyTextByName(storey, QStringLiteral("TO_P_ZAL"), QString::number(c.written));
        EXPECT_DOUBLE_EQ(storey->FTO_P, c.written);
        EXPECT_DOUBLE_EQ(GetPropertyTextByName(storey, QStringLiteral("ZAL_P_ETAZ")).toDouble(), c.expected);
    }
}

TEST_F(UpravaEtazi, CompartmentFollowFlagsFromAreasAndColours)
{
    TOddeleni *compartment = stand->OwnerDilec()->OwnerOddeleni();
    TEtaz *whole = addStorey("1", 2.0, 100);
    whole->FPRO_P = 2.0;
    whole->FTO_P = 0.5;
    TDrevina *row = addSpecies(*whole, "SM", "1");
    row->FZpZadTO = QStringLiteral(" 3 ");
    TEtaz *part = addStorey("2", 1.0, 50);
    part->FTV_P = 2.004;
    nastavZdaMenitPlochy(*compartment);
    EXPECT_TRUE(whole->FETAZ_PSMenit);
    EXPECT_TRUE(whole->FPRO_PMenit);
    EXPECT_FALSE(whole->FTV_PMenit);
    EXPECT_TRUE(whole->FTO_PMenit);
    EXPECT_FALSE(whole->FPlochaZalesneniMenit);
    EXPECT_FALSE(part->FETAZ_PSMenit);
    EXPECT_TRUE(part->FTV_PMenit);
    EXPECT_FALSE(part->FTO_PMenit); // no species

    doplnPodil_TO_P(*compartment);
    EXPECT_DOUBLE_EQ(whole->FPodil_TO_P, 0.25);
    group->SetPlocha(0.0);
    doplnPodil_TO_P(*compartment);
    EXPECT_DOUBLE_EQ(whole->FPodil_TO_P, 0.0);

    // Blue areas stay with their storey; made white, everything follows.
    whole->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
    part->SetBarva(QStringLiteral("ZAL_P_QOB"), clFuchsia);
    NastavZdaMenitPodleBarev(*compartment);
    EXPECT_FALSE(whole->FETAZ_PSMenit);
    EXPECT_FALSE(part->FPlochaZalesneniMenit);
    NastavBarvynaMenitVse(*compartment);
    NastavZdaMenitPodleBarev(*compartment);
    EXPECT_TRUE(whole->FETAZ_PSMenit);
    EXPECT_TRUE(part->FPlochaZalesneniMenit);
    EXPECT_EQ(whole->GetBarva(QStringLiteral("TO_P_QOB")), clWhite);
}

namespace {

// Yield tables whose stems follow the row's total as it stands when they are
// asked: a recomputation that read the stems before writing the total would
// keep the old count.
class StemsFromTotalTables final : public TabulkyZasob {
public:
    HodnotyTabulek hodnoty(const TDrevina &row, bool) const override
    {
        HodnotyTabulek t;
        t.tabulkovaZasoba = 300;
        t.zasobaHa = 3 * row.FZAST;
        t.zasobaCelkem = 5 * row.FZAST;
        t.vzt = 30.0;
        t.pocetKmenu = row.FDR_ZAS_CEL2 / 2;
        t.objemStromu = 2.0;
        return t;
    }
};

} // namespace

// A storey of rows given by share and rows given directly (method of survey
// 4 keeps both) after its area changed: each row's stocks, stems and basal
// area agree with what its published values compute on their own afterwards,
// with the program's stand tables and with another source of table values.
TEST_F(UpravaEtazi, AreaChangeOfAMixedStoreyAgreesWithEachRowsOwnValues)
{
    StemsFromTotalTables otherTables;
    for (const TabulkyZasob *tables : {static_cast<const TabulkyZasob *>(nullptr),
                                       static_cast<const TabulkyZasob *>(&otherTables)}) {
        SCOPED_TRACE(tables ? "another source" : "stand tables");
        NastavTabulkyZasob(tables);
        group->EtazMN()->SmazVsechnyPrvkyVMnozine();
        TEtaz *storey = addStorey("1", 1.5, 100, 8);
        storey->FM_Z_ZASOBY = 4;
        struct Row {
            const char *code;
            const char *mode;
            int share, height, diameter;
            int perHa, total, tableStock;
            double basalArea;
        } const given[] = {
            {"SM", "0", 40, 25, 30, 0, 0, 0, 0.0},     {"BO", "0", 31, 18, 22, 0, 0, 0, 0.0},
            {"BK", "1", 10, 27, 34, 200, 0, 300, 0.0}, {"DB", "2", 10, 22, 28, 0, 450, 250, 0.0},
            {"MD", "4", 10, 30, 36, 0, 0, 320, 12.0},
        };
        std::vector<TDrevina *> rows;
        for (const Row &g : given) {
            TDrevina *row = addSpecies(*storey, g.code, g.mode);
            row->FZAST = g.share;
            row->FVYSKA = g.height;
            row->FTLOUSTKA = g.diameter;
            row->FDR_ZAS_HA2 = g.perHa;
            row->FDR_ZAS_CEL2 = g.total;
            row->FZAS_TAB_HA2 = g.tableStock;
            row->FVYCETNI_ZAKLADNA = g.basalArea;
            rows.push_back(row);
        }
        upravZasobyZakmZastDleetaz_PS(*storey);
        int shares = 0;
        for (TDrevina *row : rows) {
            SCOPED_TRACE(row->FDR_ZKR.toStdString());
            shares += row->FZAST;
            EXPECT_EQ(row->FPOCET_KMENU, row->POCET_KMENUVypocteny());
            if (row->FZPZADZAS == QStringLiteral("0")) {
                EXPECT_EQ(row->FDR_ZAS_HA2, row->VypoctenaDR_ZAS_HAzTabulek());
                EXPECT_EQ(row->FDR_ZAS_CEL2, row->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS());
                EXPECT_DOUBLE_EQ(row->FVYCETNI_ZAKLADNA,
                                 double(RoundHalfEvenToInt(0.8 * row->VYCETNI_ZAKLADNATabul() * row->FZAST / 100.0)));
            } else {
                EXPECT_EQ(row->FDR_ZAS_CEL2, row->KontrolniDR_ZAS_CEL());
            }
        }
        // The direct rows' shares follow their reduced areas; the sum is
        // corrected to 100 on the largest row given by share, whose stocks
        // follow it (checked above); the other one keeps its share.
        EXPECT_EQ(shares, 100);
        EXPECT_EQ(rows[1]->FZAST, 31);
        EXPECT_EQ(rows[2]->FDR_ZAS_CEL2, 300);
        EXPECT_EQ(rows[3]->FDR_ZAS_HA2, 300);
    }
    NastavTabulkyZasob(nullptr);
}

// The regeneration volume of a row is computed for the codes "1" and "3",
// blanks around them aside, and for no other code.
TEST_F(UpravaEtazi, RegenerationVolumeOfARowByItsCode)
{
    TEtaz *storey = addStorey("1", 2.0, 100);
    storey->FTO_ZPUSOB = QStringLiteral("1");
    storey->FTO_P = 0.5;
    TDrevina *row = addSpecies(*storey, "SM", "1");
    const struct {
        const char *code;
        bool computed;
    } cases[] = {{"1", true},   {" 3 ", true},  {"3\t", true}, {"13", false},
                 {"1 3", false}, {"", false},   {"2", false},  {"  ", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        row->FZpZadTO = QString::fromLatin1(c.code);
        row->FDR_ZAS_CEL2 = 400;
        row->FDR_TO2 = 7;
        DR_TOPodlePlochy(*storey);
        // The stock over the group's 2 ha times the felled 0.5 ha.
        EXPECT_EQ(row->FDR_TO2, c.computed ? 100 : 7);
        row->FDR_TO2 = 7;
        dopoctiTO(*row);
        EXPECT_EQ(row->FDR_TO2, c.computed ? 100 : 7);
    }
}
