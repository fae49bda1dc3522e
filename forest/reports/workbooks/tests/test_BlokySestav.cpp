// The fillings of blocks 48 to 53 over sets made in the test with known
// rows: each fills its template as the run opens it, the workbook is saved
// and read back by openpyxl, and the cells, merges and borders are those
// of the block's layout.

#include "forest/reports/workbooks/BlokyPevnychRadku.h"
#include "forest/reports/workbooks/BlokyVekovychStupnu.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_PevneRadky.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace pluvo {
namespace {

using sestavytest::ListZpet;
using sestavytest::listZpet;

class BlokySestavTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        ZavriVsechnySesity();
        sestavytest::zapisSablony(dir.path());
        celek.LHC()->FLHC_KOD = 901001;
        celek.LHC()->FLHC_NAZ = QStringLiteral("Vzor");
        celek.LHC()->FLHP_OD = QStringLiteral("2026");
        celek.LHC()->FLHP_DO = QStringLiteral("2035");
    }
    void TearDown() override { ZavriVsechnySesity(); }

    // The block's template opened as the run opens it, filled and saved;
    // the output's path.
    QString vypln(const char *sablona, VyplneniBloku vyplneni, TStatistickaMnozina &sada)
    {
        OtevriSablonu(CestaSablony(dir.path(), QString::fromLatin1(sablona)), true);
        vyplneni(celek, sada);
        EXPECT_TRUE(UlozSestavuDoVypoctu(dir.path(), QString::fromLatin1(sablona)));
        return CestaSestavy(dir.path(), QString::fromLatin1(sablona));
    }

    QTemporaryDir dir;
    port::ScriptedHost host;
    TLesniCelek celek;
};

// Block 48 without rotation rows: every normal area and ratio 0, the 17
// degrees from row 5 once the template rows 5 and 6 are gone, degrees 18
// to 30 added into the 17th.
TEST_F(BlokySestavTest, AgeDegreesFromRowFiveWithTheOldDegreesInTheSeventeenth)
{
    auto *sada = static_cast<TPlochyVEK_STMN *>(StatistickaSadaCelku(celek, QStringLiteral("PlochyVEK_STMN")));
    ASSERT_NE(sada, nullptr);
    sada->stupen(0)->nPlocha1 = 1.25;
    sada->stupen(16)->nPlocha1 = 2.0;
    sada->stupen(29)->nPlocha1 = 0.5;
    const QString vystup = vypln("plVek", &VyplnBlok48, *sada);
    VOREM_READ_BACK(json, vystup);
    const ListZpet l = listZpet(json);
    EXPECT_EQ(l.sloupec(QStringLiteral("A"), 5).size(), 17);
    const struct {
        const char *adresa;
        QJsonValue hodnota;
    } bunky[] = {
        {"A3", "Věkový stupeň"}, {"A5", "1."}, {"B5", 1.25}, {"C5", 0}, {"D5", 0},
        {"A21", "17."},          {"B21", 2.5}, {"C21", 0},   {"D21", 0},
    };
    for (const auto &b : bunky)
        EXPECT_EQ(l.bunka(QLatin1String(b.adresa)), b.hodnota) << b.adresa;
    EXPECT_TRUE(l.prazdna(QStringLiteral("A22")));
    // The unit's own set keeps its 30 degrees and sums.
    EXPECT_EQ(sada->stupen(29)->nPlocha1, 0.5);
}

// Blocks 49 and 50: the unit above the table, species by their total with
// the largest first (equal totals in set order), and block 50's total line
// from the template row.
TEST_F(BlokySestavTest, StockTablesSortedByTotalWithTheUnitAbove)
{
    TKubikyVEK_STdrevMN zasoby;
    TKubikySousiMN sousi;
    const struct {
        const char *drevina;
        int stupen; // 1-based
        int objem;
    } radky[] = {{"BK", 1, 30}, {"SM", 3, 60}, {"SM", 17, 40}, {"DB", 2, 30}};
    for (const auto &r : radky) {
        auto *z = zasoby.radekTypu<TKubikyVEK_STdrev>(QLatin1String(r.drevina));
        z->nDrevina = QLatin1String(r.drevina);
        z->stupne.objem[size_t(r.stupen - 1)] += r.objem;
        auto *s = sousi.radekTypu<TKubikySousi>(QLatin1String(r.drevina));
        s->nDrevina = QLatin1String(r.drevina);
        s->stupne.objem[size_t(r.stupen - 1)] += r.objem;
    }
    const struct {
        const char *sablona;
        VyplneniBloku vyplneni;
        TStatistickaMnozina *sada;
        bool radekCelkem;
    } bloky[] = {{"KubVekDR", &VyplnBlok49, &zasoby, false}, {"KubSouse", &VyplnBlok50, &sousi, true}};
    for (const auto &b : bloky) {
        SCOPED_TRACE(b.sablona);
        const QString vystup = vypln(b.sablona, b.vyplneni, *b.sada);
        VOREM_READ_BACK(json, vystup);
        const ListZpet l = listZpet(json);
        EXPECT_EQ(l.bunka(QStringLiteral("D2")), QJsonValue("LHC:  901001 - Vzor"));
        EXPECT_EQ(l.bunka(QStringLiteral("Q2")), QJsonValue("Platnost: 2026-2035"));
        QList<QJsonValue> druhy{"SM", "BK", "DB"};
        if (b.radekCelkem)
            druhy << "celkem";
        EXPECT_EQ(l.sloupec(QStringLiteral("B"), 7), druhy);
        EXPECT_EQ(l.bunka(QStringLiteral("E7")), QJsonValue(60));
        EXPECT_EQ(l.bunka(QStringLiteral("S7")), QJsonValue(40));
        EXPECT_EQ(l.bunka(QStringLiteral("T7")), QJsonValue(100));
        EXPECT_EQ(l.bunka(QStringLiteral("C8")), QJsonValue(30));
        EXPECT_EQ(l.bunka(QStringLiteral("D9")), QJsonValue(30));
        EXPECT_EQ(l.bunka(QStringLiteral("C9")), QJsonValue(0));
        if (b.radekCelkem) {
            EXPECT_EQ(l.bunka(QStringLiteral("C10")), QJsonValue(30));
            EXPECT_EQ(l.bunka(QStringLiteral("E10")), QJsonValue(60));
            EXPECT_EQ(l.bunka(QStringLiteral("T10")), QJsonValue(160));
            // Each row carries the template row's format.
            for (const char *adresa : {"B7", "T9", "B10"})
                EXPECT_FALSE(l.okraj(QLatin1String(adresa)).isEmpty()) << adresa;
        }
    }
}

// Block 51: counts in row 5, mean areas in row 6; a level without units
// leaves its mean empty, and so do species per storey without storeys.
TEST_F(BlokySestavTest, UnitCountsWithMeansLeftEmptyOverNoUnits)
{
    const struct {
        const char *nazev;
        int pocty[6]; // ODDELENI, DILEC, POROST, SKUPINA, ETAZ, DREVINA
        double plochy[5];
        std::vector<std::pair<const char *, QJsonValue>> bunky;
    } pripady[] = {
        {"every level",
         {2, 4, 5, 8, 10, 25},
         {10.0, 10.0, 10.0, 9.0, 9.0},
         {{"B5", 2}, {"B6", 5.0}, {"C6", 2.5}, {"D6", 2.0}, {"F5", 10}, {"F6", 0.9}, {"C8", 25}, {"F8", 2.5}}},
        {"no groups and no storeys",
         {1, 1, 1, 0, 0, 0},
         {3.0, 3.0, 3.0, 0.0, 0.0},
         {{"B6", 3.0}, {"E5", 0}, {"E6", QJsonValue::Undefined}, {"F6", QJsonValue::Undefined},
          {"C8", 0}, {"F8", QJsonValue::Undefined}}},
    };
    const char *urovne[] = {"ODDELENI", "DILEC", "POROST", "SKUPINA", "ETAZ", "DREVINA"};
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.nazev);
        TPlochyAPocetJPRLMN sada;
        sada.Inicializace();
        for (int i = 0; i < 6; ++i) {
            auto *r = sada.radekTypu<TPlochyAPocetJPRL>(QLatin1String(urovne[i]));
            r->nPocet = p.pocty[i];
            if (i < 5)
                r->nPlocha = p.plochy[i];
        }
        const QString vystup = vypln("PocJPRL", &VyplnBlok51, sada);
        VOREM_READ_BACK(json, vystup);
        const ListZpet l = listZpet(json);
        for (const auto &[adresa, hodnota] : p.bunky)
            EXPECT_EQ(l.bunka(QLatin1String(adresa)), hodnota) << adresa;
    }
}

// Block 52: the five kinds in their order (also with no area), a kind of
// its own after them, the total line, borders under the last kind, the
// total and the heading, and the template rows 4 to 6 gone.
TEST_F(BlokySestavTest, AfforestationKindsWithTheirTotalBelow)
{
    TPlochyZAl_DRUHMN sada;
    sada.radekTypu<TPlochyZAl_DRUH>(QStringLiteral("1"))->nPlocha = 0.5;
    auto *jiny = sada.radekTypu<TPlochyZAl_DRUH>(QStringLiteral("9"));
    jiny->nZAl_DRUH = QStringLiteral("9");
    jiny->nPlocha = 0.25;
    const QString vystup = vypln("plZAL_DR", &VyplnBlok52, sada);
    VOREM_READ_BACK(json, vystup);
    const ListZpet l = listZpet(json);
    EXPECT_EQ(l.sloupec(QStringLiteral("A"), 4), (QList<QJsonValue>{1, 2, 3, 4, 5, 9}));
    EXPECT_EQ(l.bunka(QStringLiteral("B4")), QJsonValue("Zalesnění na holině z těžby"));
    EXPECT_TRUE(l.prazdna(QStringLiteral("B9")));
    EXPECT_EQ(l.bunka(QStringLiteral("D5")), QJsonValue(0));
    EXPECT_EQ(l.bunka(QStringLiteral("B10")), QJsonValue("ZALESNĚNÍ CELKEM"));
    EXPECT_EQ(l.bunka(QStringLiteral("D10")), QJsonValue(0.75));
    EXPECT_TRUE(l.prazdna(QStringLiteral("A11")));
    for (const char *adresa : {"A3", "D3", "A9", "D9", "A10", "D10"})
        EXPECT_FALSE(l.okraj(QLatin1String(adresa)).isEmpty()) << adresa;
    EXPECT_TRUE(l.slouceni().contains(QStringLiteral("B10:C10")));
}

// Block 53: the four rows in their order, urgent areas below; a row the
// run never used reads 0.
TEST_F(BlokySestavTest, CleaningsAndThinningsWithTheUrgentBelow)
{
    TPlochyVychZasahMN sada;
    auto *pror = sada.radekTypu<TPlochyVychZasah>(QStringLiteral("PROREZAVKA"));
    pror->nPlocha = 1.5;
    pror->nPlochaNaleh = 0.5;
    auto *nad = sada.radekTypu<TPlochyVychZasah>(QStringLiteral("PROBIRKAnad40"));
    nad->nPlocha = 2.0;
    auto *celkem = sada.radekTypu<TPlochyVychZasah>(QStringLiteral("CELKEM"));
    celkem->nPlocha = 3.5;
    celkem->nPlochaNaleh = 0.5;
    const QString vystup = vypln("PlVychZAs", &VyplnBlok53, sada);
    VOREM_READ_BACK(json, vystup);
    const ListZpet l = listZpet(json);
    const std::pair<const char *, double> bunky[] = {{"B5", 1.5}, {"B6", 0.5}, {"C5", 0}, {"C6", 0},
                                                     {"D5", 2.0}, {"D6", 0},   {"E5", 3.5}, {"E6", 0.5}};
    for (const auto &[adresa, hodnota] : bunky)
        EXPECT_EQ(l.bunka(QLatin1String(adresa)), QJsonValue(hodnota)) << adresa;
}

// A gated block this program does not make yet (here the bark-peeling
// block with its filling taken away) is named in one protocol line; a unit
// without a source is refused before anything is written (its results
// folder would be nowhere).
TEST_F(BlokySestavTest, BlocksNotMadeAreNamedAndAUnitWithoutASourceWritesNothing)
{
    for (const char *slot : {"PlochyDR_LoupaniMN", "PlochyVychZasahMN"})
        StatistickaSadaCelku(celek, QLatin1String(slot))->SetProvadetVypocet(true);
    std::vector<BlokSestavy> bloky = BlokySestavLCR();
    for (BlokSestavy &blok : bloky)
        if (blok.cislo == 58)
            blok.vyplneni = nullptr;
    const QString vypocty = celek.ZdrojNazev() + QStringLiteral("/vypocty");
    const bool vypoctyByly = QFileInfo::exists(vypocty);
    pluvo::testing::CapturedProtocol protokol;
    EXPECT_TRUE(ProvedBlokySestav(celek, bloky, QStringLiteral(".")).isEmpty());
    ASSERT_EQ(protokol.lines.size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(protokol.lines[0].endsWith(QStringLiteral(": Loupani"))) << protokol.lines[0].toStdString();
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].contains(QStringLiteral("nemá otevřený zdroj dat")));
    EXPECT_EQ(PocetOtevrenychSesitu(), 0);
    EXPECT_EQ(QFileInfo::exists(vypocty), vypoctyByly);
}

} // namespace
} // namespace pluvo
