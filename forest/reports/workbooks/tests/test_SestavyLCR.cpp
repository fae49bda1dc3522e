// The summary-workbook run over generation-98 stores written by the
// store's own writer, after the statistics run: every gated block's
// workbook, nothing with every gate off, a set without rows, a second run
// replacing the outputs, blocks sharing a template, a template without a
// named cell and a missing template; read back by openpyxl.

#include "forest/reports/workbooks/BlokyPevnychRadku.h"
#include "forest/reports/workbooks/BlokyVekovychStupnu.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"

#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_PevneRadky.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>

namespace pluvo {
namespace {

using namespace gen98::testing;
using sestavytest::ListZpet;
using sestavytest::listZpet;

// The sets of blocks 47 to 53 and the rotation set behind block 48.
const QStringList &sadyBloku47az53()
{
    static const QStringList sady{"PlochyVEK_VyskaMN", "PlochyVEK_STMN",   "KubikyVEK_STdrevMN",
                                  "KubikySousiMN",     "PlochyAPocetJPRLMN", "PlochyZAl_DRUHMN",
                                  "PlochyVychZasahMN", "PlochyObmytObnDobaMN"};
    return sady;
}

// A block's filling by the insert-row filling: the rows of the tending set.
void vyplnVkladanimRadku(TLesniCelek &, TStatistickaMnozina &sada)
{
    int i = 0;
    for (const TPlochyVychZasah *r : RadkySady<TPlochyVychZasah>(sada)) {
        VlozRadekPredKonec(i, {r->nVychZasah, r->nPlocha, r->nPlochaNaleh});
        ++i;
    }
}

class SestavyLCRTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        // The templates and compartments are written once and copied for each case.
        store.createFilled(QStringLiteral("SestavyLCR"), [this](const StoreFolder &filled) {
            sestavytest::zapisSablony(filled.program());
            auto m = filled.open();
            // Spruce at 45 and 85 years, a young storey, no dead trees.
            auto odd1 = stattest::oddeleniSEtazemi(
                1, {{{{"VEK", "45"}, {"ETAZ_PP", "2"}, {"PRO_P", "0.5"}, {"PRO_NAL", "1"}},
                     {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"VYSKA", "16"}, {"DR_ZAS_CEL", "300"}}}},
                    {{{"VEK", "85"}, {"ETAZ_PP", "1"}},
                     {{{"DR_ZKR", "SM"}, {"ZAST", "60"}, {"VYSKA", "27"}, {"DR_ZAS_CEL", "200"}},
                      {{"DR_ZKR", "BK"}, {"ZAST", "40"}, {"VYSKA", "25"}, {"DR_ZAS_CEL", "120"}}}}});
            auto odd2 = stattest::oddeleniSEtazemi(
                2, {{{{"VEK", "10"}, {"ETAZ_PP", "0.5"}}, {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"VYSKA", "3"}}}}});
            for (auto *odd : {odd1.get(), odd2.get()})
                ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        });
    }
    void TearDown() override { ZavriVsechnySesity(); }

    // The unit after the statistics of the named sets.
    std::unique_ptr<TLesniCelek> poVypoctech(const QStringList &sady)
    {
        return sestavytest::celekPoVypoctech(store, sady, host);
    }

    QString vystup(const QString &nazev) const { return CestaSestavy(store.source(), nazev); }
    QStringList sesityVeVypoctech() const
    {
        return QDir(store.source() + QStringLiteral("/vypocty")).entryList({QStringLiteral("*.xlsx")}, QDir::Files,
                                                                           QDir::Name);
    }

    port::ScriptedHost host;
    StoreFolder store;
};

TEST_F(SestavyLCRTest, EveryGatedBlockWritesItsWorkbookInTheOrderOfTheRun)
{
    auto unit = poVypoctech(sadyBloku47az53());
    const QStringList zapsane = VystupDoExceluProSestavyLCR(*unit);
    QStringList ocekavane;
    for (const char *n : {"VekVyska", "plVek", "KubVekDR", "KubSouse", "PocJPRL", "plZAL_DR", "PlVychZAs"})
        ocekavane << vystup(QLatin1String(n));
    EXPECT_EQ(zapsane, ocekavane);
    EXPECT_EQ(sesityVeVypoctech(),
              (QStringList{"KubSouse.xlsx", "KubVekDR.xlsx", "PlVychZAs.xlsx", "PocJPRL.xlsx", "VekVyska.xlsx",
                           "plVek.xlsx", "plZAL_DR.xlsx", "zzz.xlsx", "zzz1.xlsx"}));
    EXPECT_EQ(PocetOtevrenychSesitu(), 0);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();

    {
        // No storey has dead trees: the template with the total line alone.
        VOREM_READ_BACK(json, vystup(QStringLiteral("KubSouse")));
        const ListZpet l = listZpet(json);
        EXPECT_EQ(l.sloupec(QStringLiteral("B"), 7), QList<QJsonValue>{"celkem"});
        EXPECT_EQ(l.bunka(QStringLiteral("T7")), QJsonValue(0));
        EXPECT_EQ(l.bunka(QStringLiteral("D2")), QJsonValue("LHC:  " + QString::number(unit->LHC()->FLHC_KOD) +
                                                             " - " + unit->LHC()->FLHC_NAZ));
    }
    {
        VOREM_READ_BACK(json, vystup(QStringLiteral("KubVekDR")));
        const ListZpet l = listZpet(json);
        EXPECT_EQ(l.sloupec(QStringLiteral("B"), 7), (QList<QJsonValue>{"SM", "BK"}));
        EXPECT_EQ(l.bunka(QStringLiteral("T7")), QJsonValue(500));
        EXPECT_EQ(l.bunka(QStringLiteral("G7")), QJsonValue(300));
        EXPECT_EQ(l.bunka(QStringLiteral("K7")), QJsonValue(200));
    }
    {
        VOREM_READ_BACK(json, vystup(QStringLiteral("PlVychZAs")));
        const ListZpet l = listZpet(json);
        EXPECT_EQ(l.bunka(QStringLiteral("B5")), QJsonValue(0.5));
        EXPECT_EQ(l.bunka(QStringLiteral("B6")), QJsonValue(0.5));
        EXPECT_EQ(l.bunka(QStringLiteral("E5")), QJsonValue(0.5));
    }
    {
        VOREM_READ_BACK(json, vystup(QStringLiteral("PocJPRL")));
        const ListZpet l = listZpet(json);
        EXPECT_EQ(l.bunka(QStringLiteral("B5")), QJsonValue(2));
        EXPECT_EQ(l.bunka(QStringLiteral("F5")), QJsonValue(3));
        EXPECT_EQ(l.bunka(QStringLiteral("C8")), QJsonValue(4));
    }
}

// Block 47: the site-index matrix on its own sheet, the heights by share
// class from row 2, then the growth-table heights of ages 10 to 140 with
// the median from 30 years ("-1" where no spruce is within 5 years).
TEST_F(SestavyLCRTest, SpruceHeightsWithTheMatrixAndTheMedians)
{
    auto unit = poVypoctech({QStringLiteral("PlochyVEK_VyskaMN")});
    ASSERT_EQ(VystupDoExceluProSestavyLCR(*unit), QStringList{vystup(QStringLiteral("VekVyska"))});
    VOREM_READ_BACK(json, vystup(QStringLiteral("VekVyska")));
    const ListZpet matice = listZpet(json, QStringLiteral("Zast.bonit ve věk. stupních"));
    const std::pair<const char *, QJsonValue> hlavicka[] = {
        {"A1", "Věk.stupeň"}, {"B1", "bon 16"}, {"P1", "bon 44"}, {"A2", "2. st."}, {"A17", "17. st."}, {"B2", 0}};
    for (const auto &[adresa, hodnota] : hlavicka)
        EXPECT_EQ(matice.bunka(QLatin1String(adresa)), hodnota) << adresa;
    double soucet = 0;
    for (int i = 2; i <= 17; ++i)
        for (char c = 'B'; c <= 'P'; ++c)
            soucet += matice.bunka(QString(QLatin1Char(c)) + QString::number(i)).toDouble();
    EXPECT_NEAR(soucet, 2.6, 1e-9) << "the spruce areas of both storeys";

    const ListZpet l = listZpet(json);
    // Both rows hold more than half a percent of the area: share class 1,
    // column 12.
    const std::pair<const char *, QJsonValue> bunky[] = {
        {"A2", 45}, {"L2", 16}, {"A3", 85}, {"L3", 27}, {"A4", 10},  {"S4", QJsonValue::Undefined},
        {"A24", 30}, {"S24", -1}, {"A39", 45}, {"S39", 16}, {"S79", 27}, {"A134", 140}};
    for (const auto &[adresa, hodnota] : bunky)
        EXPECT_EQ(l.bunka(QLatin1String(adresa)), hodnota) << adresa;
    for (const char *adresa : {"M4", "R4", "M134"})
        EXPECT_TRUE(l.bunka(QLatin1String(adresa)).isDouble()) << adresa;
}

TEST_F(SestavyLCRTest, EveryGateOffWritesNothingAndClosesWhatWasOpen)
{
    auto unit = poVypoctech({});
    ASSERT_NE(OtevriSesit(CestaSablony(store.program(), QStringLiteral("plVek"))), nullptr);
    EXPECT_TRUE(VystupDoExceluProSestavyLCR(*unit).isEmpty());
    EXPECT_EQ(PocetOtevrenychSesitu(), 0);
    EXPECT_TRUE(sesityVeVypoctech().isEmpty());
}

TEST_F(SestavyLCRTest, SecondRunReplacesEveryOutput)
{
    auto unit = poVypoctech(sadyBloku47az53());
    const QStringList prvni = VystupDoExceluProSestavyLCR(*unit);
    ASSERT_EQ(prvni.size(), 7);
    QMap<QString, QJsonObject> obsah;
    for (const QString &soubor : prvni) {
        VOREM_READ_BACK(json, soubor);
        obsah[soubor] = json;
        QFile f(soubor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("stará sestava");
    }
    EXPECT_EQ(VystupDoExceluProSestavyLCR(*unit), prvni);
    for (const QString &soubor : prvni) {
        VOREM_READ_BACK(json, soubor);
        EXPECT_EQ(json, obsah[soubor]) << soubor.toStdString();
    }
    EXPECT_EQ(sesityVeVypoctech().size(), 9) << sesityVeVypoctech().join(' ').toStdString();
}

// Blocks of one template write their own outputs, each from a fresh
// template; a template without "Zacatek" is one protocol line and a missing
// template one message, and both leave their old outputs as they were.
TEST_F(SestavyLCRTest, BlocksThatCannotBeMadeArePassedByAndTheOthersWritten)
{
    const QString sablony = store.program() + QStringLiteral("/sablony/");
    for (bool sZacatkem : {true, false}) {
        auto wb = excel::Workbook::create();
        excel::Sheet *s = wb->sheetAt(0);
        s->setString(2, 1, QStringLiteral("Zásah"));
        if (sZacatkem)
            wb->defineName(QStringLiteral("Zacatek"), s, {3, 1, 3, 1});
        wb->defineName(QStringLiteral("konec"), s, {5, 1, 5, 1});
        wb->defineName(QStringLiteral("LHC_KOD"), s, {1, 2, 1, 2});
        wb->saveAs(sablony + (sZacatkem ? QStringLiteral("sZacatkem.xltx") : QStringLiteral("bezZacatku.xltx")));
    }
    constexpr auto kBez = HlavickaBloku::Zadna;
    constexpr auto kS = ZaverBloku::Standardni;
    const std::vector<BlokSestavy> bloky = {
        {1, "bezZacatku", "PlochyVychZasahMN", "ProvadetVypocet", "bezZacatku", kBez, kS, &vyplnVkladanimRadku},
        {2, "sZacatkem", "PlochyVychZasahMN", "ProvadetVypocet", "sZacatkem", HlavickaBloku::PoVyplneni,
         ZaverBloku::Kroky, &vyplnVkladanimRadku},
        {3, "chybi", "PlochyAPocetJPRLMN", "ProvadetVypocet", "chybi", kBez, kS, &VyplnBlok51},
        {4, "PocJPRL", "PlochyAPocetJPRLMN", "ProvadetVypocet", "PocJPRL_A", kBez, kS, &VyplnBlok51},
        {5, "PocJPRL", "PlochyAPocetJPRLMN", "ProvadetVypocet", "PocJPRL_B", kBez, kS, &VyplnBlok51},
        {6, "plVek", "PlochyVEK_STMN", "ProvadetVypocet", "plVek", kBez, kS, &VyplnBlok48},
    };
    auto unit = poVypoctech({QStringLiteral("PlochyVychZasahMN"), QStringLiteral("PlochyAPocetJPRLMN")});
    for (const char *stara : {"bezZacatku", "chybi"}) {
        QFile f(vystup(QLatin1String(stara)));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).path()) && f.open(QIODevice::WriteOnly));
        f.write("stará");
    }
    pluvo::testing::CapturedProtocol protokol;
    const QStringList zapsane = ProvedBlokySestav(*unit, bloky, store.program());
    EXPECT_EQ(zapsane, (QStringList{vystup(QStringLiteral("sZacatkem")), vystup(QStringLiteral("PocJPRL_A")),
                                    vystup(QStringLiteral("PocJPRL_B"))}));
    ASSERT_EQ(protokol.lines.size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("bezZacatku.xltx")));
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("\"Zacatek\"")));
    ASSERT_EQ(host.messages().size(), 1) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(host.messages()[0].contains(QStringLiteral("chybi.xltx"))) << host.messages()[0].toStdString();
    for (const char *stara : {"bezZacatku", "chybi"}) {
        QFile f(vystup(QLatin1String(stara)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("stará")) << stara;
    }

    VOREM_READ_BACK(a, vystup(QStringLiteral("PocJPRL_A")));
    VOREM_READ_BACK(b, vystup(QStringLiteral("PocJPRL_B")));
    EXPECT_EQ(a, b);
    EXPECT_EQ(listZpet(a).bunka(QStringLiteral("B5")), QJsonValue(2));

    // The rows between the two names, "konec" below them, the header cell
    // after the filling.
    VOREM_READ_BACK(s, vystup(QStringLiteral("sZacatkem")));
    const ListZpet l = listZpet(s);
    // The tending set holds the rows the run used, in the order of first use.
    EXPECT_EQ(l.sloupec(QStringLiteral("A"), 4), (QList<QJsonValue>{"PROREZAVKA", "CELKEM"}));
    EXPECT_EQ(l.bunka(QStringLiteral("B4")), QJsonValue(0.5));
    EXPECT_EQ(l.bunka(QStringLiteral("C5")), QJsonValue(0.5));
    EXPECT_EQ(l.bunka(QStringLiteral("B1")), QJsonValue(unit->LHC()->FLHC_KOD));
    EXPECT_EQ(s.value(QStringLiteral("names")).toObject().value(QStringLiteral("konec")).toString(),
              QStringLiteral("List1!$A$7"));
}

// The spruce set read from a growth-table workbook named by the caller:
// rows below 20 years or 2 m left out, areas with either separator; the
// gate off or a workbook that cannot be read leave the set as it was.
TEST_F(SestavyLCRTest, SpruceSetFromAGrowthTableWorkbook)
{
    const QString tabulka = store.root() + QStringLiteral("/rust.xlsx");
    {
        auto wb = excel::Workbook::create(QStringLiteral("TABULKA0"));
        excel::Sheet *s = wb->sheetAt(0);
        const struct {
            const char *vek, *vyska, *plocha;
        } radky[] = {{"25", "8", "1,5"}, {"25", "8", "0.25"}, {"15", "6", "9"}, {"30", "1", "9"}, {"140", "33", ""}};
        int r = 2;
        for (const auto &x : radky) {
            s->setString(r, 3, QLatin1String(x.vek));
            s->setString(r, 8, QLatin1String(x.vyska));
            s->setString(r, 9, QLatin1String(x.plocha));
            ++r;
        }
        wb->saveAs(tabulka);
    }
    const struct {
        const char *nazev;
        bool brana;
        QString cesta;
        bool vysledek;
        QStringList radky; // names of the rows after
    } pripady[] = {
        {"read", true, tabulka, true, {"025_008", "140_033"}},
        {"gate off", false, tabulka, true, {"045_016"}},
        {"missing workbook", true, store.root() + QStringLiteral("/zadna.xlsx"), false, {"045_016"}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.nazev);
        TPlochyVEK_VyskaMN sada;
        sada.SetProvadetVypocet(p.brana);
        sada.radekTypu<TPlochyVEK_Vyska>(QStringLiteral("045_016"))->nRedPlocha = 1;
        EXPECT_EQ(PripoctiZXLXodROVELTY(sada, p.cesta), p.vysledek);
        QStringList klice;
        for (const TPlochyVEK_Vyska *r : RadkySady<TPlochyVEK_Vyska>(sada))
            klice << r->GetName().section(QLatin1Char(' '), -1);
        EXPECT_EQ(klice, p.radky);
        if (p.nazev == std::string("read")) {
            EXPECT_DOUBLE_EQ(RadkySady<TPlochyVEK_Vyska>(sada)[0]->nRedPlocha, 1.75);
        }
    }
    EXPECT_EQ(PocetOtevrenychSesitu(), 0);
}

} // namespace
} // namespace pluvo
