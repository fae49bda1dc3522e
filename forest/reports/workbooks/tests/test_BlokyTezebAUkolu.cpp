// The workbooks of the felling and task sets filled as the run fills them
// (template opened, scratch saved, filling, output saved) and read back by
// openpyxl: the felling lists from "Zacatek" with the management sets left
// out, the volumes by species with rounded diameters, the paginated task
// lists (five records a page, the page, district, administration and unit
// totals, page breaks and repeated heads), the afforestation list; the
// task list of several districts rendered by LibreOffice.

#include "forest/reports/workbooks/BlokyTezebAUkolu.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/ManagementSets.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_Tezby.h"
#include "forest/reports/statistics/e_Ukoly.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pluvo {
namespace {

using namespace stattest;
using gen98::testing::openUnitOn;
using gen98::testing::StoreFolder;
using sestavytest::ListZpet;

// Adds one compartment to a task or felling set. It is a template because the tests pass several
// set types, which here need only share these setters and PripoctiOddeleni. The input pointer is
// lent for that one call and cleared afterwards, so the set does not go on pointing at a
// compartment the test owns and will destroy.
template <typename S> void pripoctiUkoly(S &set, TOddeleni &odd)
{
    set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    set.PripoctiOddeleni();
    set.SetinputOddeleni(nullptr);
}

// A stand of the levels `sprava` and `revir` with storeys of a tending
// felling of 1 ha and 10 m³ each.
PorostPopis porostUkolu(const char *sprava, const char *revir, int etazi)
{
    // Each storey yields one record in the tending set, so `etazi` decides how many records a
    // stand adds: six storeys make six records, one more than a page holds. The totals in the
    // tests add up TV_P, 1 ha a storey, and not the group's own PSK_P of 2 ha.
    std::vector<EtazPopis> etaze;
    for (int k = 0; k < etazi; ++k)
        etaze.push_back({{{"VEK", "30"}, {"TV_P", "1"}, {"TV_POC", "1"}, {"TV_NAL", "1"}},
                         {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"DR_TV", "10"}}}});
    return {{{"ORG_UROVEN1", sprava}, {"ORG_UROVEN2", revir}}, {{{{"PSK_P", "2"}}, etaze}}};
}

// Fixture that carries a set through the whole path of a workbook, from template to saved output.
// Tests fill a set, hand it to vypln together with the block that writes it, and read the saved
// file back from the returned path.
class FellingWorkbooksTest : public sestavytest::BlokyNaUlozistiTest {
protected:
    // One block as the run makes it; the output's path.
    QString vypln(const QString &sablona, VyplneniBloku blok, TStatistickaMnozina &sada, bool hlavickaHned)
    {
        // The parameter hides the inherited function of the same name, hence `this->`. The opened
        // template is saved at once under the scratch name zzz, so the filling works on that copy,
        // and the result gets the template's name only at the end.
        OtevriSablonu(this->sablona(sablona), true);
        EXPECT_TRUE(UlozSestavuDoVypoctu(unit->ZdrojNazev(), QStringLiteral("zzz")));
        // The caller chooses whether the named cells of the head are filled before or after the
        // block. The paginated task lists in these tests ask for it before, so the head already
        // has its values when the block runs; the felling and afforestation lists ask for it
        // afterwards.
        if (hlavickaHned)
            VyplnPojmenovaneBunkyZLHC(unit->LHC());
        // EXPECT is used and not ASSERT, because a fatal assertion returns without a value and
        // this method has to return a path. A failed step is therefore reported and the remaining
        // steps still run.
        EXPECT_TRUE(ProvedBlokSestavy([&] { blok(*unit, sada); })) << sablona.toStdString();
        if (!hlavickaHned)
            VyplnPojmenovaneBunkyZLHC(unit->LHC());
        EXPECT_TRUE(UlozSestavuDoVypoctu(unit->ZdrojNazev(), sablona));
        return CestaSestavy(unit->ZdrojNazev(), sablona);
    }
    // Reads a property of the unit's LHC, so the expected head texts follow the fixture's data and
    // are not repeated as literals.
    QString lhc(const char *vlastnost) const
    {
        return unit->LHC()->GetPropertyStringByName(QString::fromLatin1(vlastnost));
    }
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so it must expand in
// the test body itself. `list` is declared outside the inner block to stay visible to the test,
// while the helper names stay inside. The `cesta` expression is evaluated once and before the
// skip, so the expectations in vypln count even where openpyxl is not installed. Checks placed
// after the macro are lost on such a machine.
#define PRECTI_TEZBY(list, cesta)                                                                \
    ListZpet list;                                                                               \
    {                                                                                            \
        QString chybi_;                                                                          \
        const QJsonObject json_ = excel::test::ReadBackWithOpenpyxl(cesta, &chybi_);             \
        if (!chybi_.isEmpty())                                                                   \
            GTEST_SKIP() << "python3-openpyxl is not installed: " << chybi_.toStdString();       \
        list = sestavytest::listZpet(json_);                                                     \
    }

// A cell as text: a number as its decimal text, a text trimmed (the data
// model pads storey codes).
QString textBunky(const ListZpet &list, const QString &adresa)
{
    // QString::number keeps six significant digits, enough for the values compared here: 2.5 gives
    // "2.5" and 100 gives "100". A missing value gives an empty text.
    const QJsonValue v = list.bunka(adresa);
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString().trimmed();
}

// Rows after which a page ends: 24 means that the next page starts in row 25. A sheet without the
// "breaks" entry gives an empty list.
QList<int> zlomy(const ListZpet &list)
{
    QList<int> out;
    for (const QJsonValue &v : list.list.value(QStringLiteral("breaks")).toArray())
        out << v.toInt();
    return out;
}

TEST_F(FellingWorkbooksTest, LargeFellingsFromTheStartCell)
{
    // One group of 8 ha with two storeys, both at age 100 with a rotation of 100 and a renewal
    // period of 30. Only the first has a species and a planned felling; the second shows that age
    // alone is enough to enter the list.
    auto odd = oddeleniSPorosty(
        7, {{{}, {{{{"PSK_P", "8"}}, {{{{"VEK", "100"}, {"OBMYTI", "100"}, {"OBN_DOBA", "30"}, {"TO_P", "2.5"}},
                                      {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"DR_TO", "333"}}}},
                                     {{{"VEK", "100"}, {"OBMYTI", "100"}, {"OBN_DOBA", "30"}}}}}}}});
    TVelkeTezbyMN sada;
    pripoctiUkoly(sada, *odd);
    ASSERT_EQ(sada.GetCount(), 2) << "50 % of the group is a large felling whatever the volume";
    PRECTI_TEZBY(list, vypln(QStringLiteral("VEL_TEZB"), VyplnBlok17, sada, false));
    EXPECT_EQ(list.bunka(QStringLiteral("B2")).toVariant().toString(), lhc("LHC_KOD"));
    // Row 5 is "Zacatek": the first storey on it.
    const struct {
        const char *adresa, *hodnota;
    } bunky[] = {{"A5", "7"}, {"B5", "A"}, {"C5", "1"}, {"D5", "1"}, {"E5", "1"}, {"F5", "100"}, {"G5", "50"},
                 {"H5", "4"}, {"I5", "2.5"}, {"J5", "333"}, {"E6", "2"}, {"F6", "100"}, {"J6", "0"}};
    // 50 % of the 8 ha group gives the 4 ha in H5, while I5 and J5 carry the entered 2.5 ha and
    // 333 m³. The second storey has no felling volume and still gets a written 0 in J6. An empty
    // A7 proves that the list stops after two rows.
    for (const auto &b : bunky)
        EXPECT_EQ(textBunky(list, QString::fromLatin1(b.adresa)), QString::fromLatin1(b.hodnota)) << b.adresa;
    EXPECT_TRUE(list.prazdna(QStringLiteral("A7")));
}

TEST_F(FellingWorkbooksTest, ReasonListTwoRowsAStoreyAndTheSetsLeftOut)
{
    TCiselPluvo *ciselniky = unit->CiselPluvo();
    ASSERT_NE(ciselniky, nullptr);
    TCisHsMN *hs = ciselniky->cisHsMN();
    ASSERT_NE(hs, nullptr);
    // The flag is given in three spellings. Only "A" keeps a set in the reports; "N" and "n " both
    // leave it out, so neither case nor a trailing blank may matter.
    for (const auto &[cislo, jde] : {std::pair{"011", "N"}, std::pair{"012", "A"}, std::pair{"013", "n "}}) {
        auto *row = new TCisHs;
        row->FCISLO_HS = QString::fromLatin1(cislo);
        row->SetJdeDoSestavDTO(QString::fromLatin1(jde));
        hs->AddElement(row);
    }
    const QString vynechane = hs->HScoNejdouDoSestavDTO();
    // Only the end of the text is compared, which leaves room for sets the codebook may already
    // list before the added ones.
    EXPECT_TRUE(vynechane.endsWith(QStringLiteral("011,013"))) << vynechane.toStdString();

    // The reason text is entered on the group with the prefix "DTO:", and the list shows it as
    // "Důvod:kůrovec". Only the first storey has a reason code, TO_DUVOD 2, which appears in H5.
    auto odd = oddeleniSPorosty(
        3, {{{}, {{{{"PSK_TEXT", "DTO:kůrovec"}}, {{{{"VEK", "40"}, {"TO_P", "0.8"}, {"HS", "245"}, {"TO_DUVOD", "2"}}},
                                                    {{{"VEK", "60"}, {"TO_P", "0.3"}, {"HS", "245"}}}}}}}});
    TDuvodyTezbyVsechnyMN sada;
    pripoctiUkoly(sada, *odd);
    ASSERT_EQ(sada.GetCount(), 2);
    PRECTI_TEZBY(list, vypln(QStringLiteral("DUV_TEZBVse"), VyplnBlok18, sada, false));
    EXPECT_EQ(list.bunka(QStringLiteral("A3")).toString(), QStringLiteral("Neuvedené HS: ") + vynechane);
    EXPECT_EQ(list.bunka(QStringLiteral("A5")).toVariant(), QVariant(3));
    EXPECT_EQ(list.bunka(QStringLiteral("G5")).toVariant(), QVariant(245));
    EXPECT_EQ(list.bunka(QStringLiteral("H5")).toVariant(), QVariant(2));
    EXPECT_EQ(list.bunka(QStringLiteral("I5")).toDouble(), 0.8);
    // A storey takes two rows, its figures and then the reason text. The first storey is on rows 5
    // and 6 and the second on 7 and 8, which is why A9 is the first row that must be empty.
    EXPECT_EQ(list.bunka(QStringLiteral("B6")).toString(), QStringLiteral("Důvod:kůrovec"));
    EXPECT_EQ(textBunky(list, QStringLiteral("E7")), QStringLiteral("2"));
    EXPECT_EQ(list.bunka(QStringLiteral("F7")).toVariant(), QVariant(60));
    EXPECT_TRUE(list.prazdna(QStringLiteral("A9")));
}

TEST_F(FellingWorkbooksTest, EmptyFellingListHasOnlyTheHeaderCells)
{
    TDuvodyTezbyPod80letMN sada;
    // No compartment is added here, so the flag that pripoctiUkoly would set is set by hand.
    sada.SetProvadetVypocet(true);
    PRECTI_TEZBY(list, vypln(QStringLiteral("DUV_TEZBPod80"), VyplnBlok18, sada, false));
    EXPECT_EQ(list.bunka(QStringLiteral("B2")).toVariant().toString(), lhc("LHC_KOD"));
    // Only the fixed beginning is compared, because the sets named after it depend on the unit's
    // codebook.
    EXPECT_TRUE(list.bunka(QStringLiteral("A3")).toString().startsWith(QStringLiteral("Neuvedené HS: ")));
    EXPECT_TRUE(list.prazdna(QStringLiteral("A5")));
}

TEST_F(FellingWorkbooksTest, VolumesBySpeciesWithRoundedDiameters)
{
    TKubikyTezbyDleDrevinMN sada;
    sada.SetProvadetVypocet(true);
    // Two calls with the same species and age grade merge into one row, 10 + 10 = 20. The
    // diameters 0 and 49 average 24.5, and 51 and 0 average 25.5. Halves go to the even number, so
    // the sheet shows 24 and 26; rounding halves up would give 25 for SM.
    sada.pridejDrevinu(QStringLiteral("SM"), 3, 0, 10, 0, 0, 0, 0, 0);
    sada.pridejDrevinu(QStringLiteral("SM"), 3, 0, 10, 0, 0, 49, 0, 0); // 24.5
    sada.pridejDrevinu(QStringLiteral("BK"), 8, 0, 10, 0, 10, 51, 0, 0);
    sada.pridejDrevinu(QStringLiteral("BK"), 8, 0, 10, 0, 10, 0, 0, 0); // 25.5
    PRECTI_TEZBY(list, vypln(QStringLiteral("SKubTezDr"), VyplnBlok33, sada, true));
    EXPECT_EQ(list.bunka(QStringLiteral("D3")).toString(), QStringLiteral("Těžby dle dřevin a věkových stupňů"));
    const struct {
        int radek;
        const char *kod;
        int stupen, objem, prumer, spocteny, prumerSpocteny;
    } radky[] = {{5, "SM", 3, 20, 24, 0, 0}, {6, "BK", 8, 20, 26, 20, 26}};
    for (const auto &r : radky) {
        SCOPED_TRACE(r.kod);
        const QString n = QString::number(r.radek);
        EXPECT_EQ(list.bunka(QStringLiteral("A") + n).toString(), QString::fromLatin1(r.kod));
        EXPECT_EQ(list.bunka(QStringLiteral("B") + n).toInt(), r.stupen);
        EXPECT_EQ(list.bunka(QStringLiteral("C") + n).toInt(), r.objem);
        EXPECT_EQ(list.bunka(QStringLiteral("D") + n).toInt(), r.prumer);
        EXPECT_EQ(list.bunka(QStringLiteral("E") + n).toInt(), r.spocteny);
        EXPECT_EQ(list.bunka(QStringLiteral("F") + n).toInt(), r.prumerSpocteny);
    }
    EXPECT_TRUE(list.prazdna(QStringLiteral("A7")));
}

// Six records of one district: five on the first page, the page total and
// a page break; the head repeated, the sixth record and the totals.
TEST_F(FellingWorkbooksTest, SixRecordsOfOneDistrictMakeTwoPages)
{
    auto odd = oddeleniSPorosty(4, {porostUkolu("1", "2", 6)});
    TUkolyTVMN sada;
    pripoctiUkoly(sada, *odd);
    ASSERT_EQ(sada.GetCount(), 6);
    PRECTI_TEZBY(list, vypln(QStringLiteral("ukTV"), VyplnBlok34, sada, true));
    EXPECT_EQ(list.bunka(QStringLiteral("C1")).toString(), lhc("LHC_KOD") + QStringLiteral(" - ") + lhc("LHC_NAZ"));
    EXPECT_EQ(list.bunka(QStringLiteral("C3")).toInt(), 1);
    EXPECT_EQ(list.bunka(QStringLiteral("F3")).toInt(), 2);
    // Records start in rows 7, 10, 13, 16 and 19 and take three rows each. The designation is
    // compared with its inner and trailing blanks, so the padding of the storey code is part of
    // the expected text.
    for (int i = 0; i < 5; ++i) {
        const QString r = QString::number(7 + 3 * i);
        EXPECT_EQ(list.bunka(QStringLiteral("A") + r).toString(), QStringLiteral("4 A 1  %1 ").arg(i + 1))
            << r.toStdString();
        EXPECT_EQ(list.bunka(QStringLiteral("F") + r).toDouble(), 1.0);
        EXPECT_EQ(list.bunka(QStringLiteral("G") + r).toInt(), 10);
        EXPECT_FALSE(list.okraj(QStringLiteral("S%1").arg(9 + 3 * i)).isEmpty()) << "the record's own format";
    }
    // The full page has its total in row 24, although the fifth record ends in row 21. A page
    // closed early has its total right after the last record, as in row 34 below.
    EXPECT_EQ(list.bunka(QStringLiteral("A24")).toString(), QStringLiteral("celkem za stránku : "));
    EXPECT_EQ(list.bunka(QStringLiteral("F24")).toDouble(), 5.0);
    EXPECT_EQ(list.bunka(QStringLiteral("G24")).toInt(), 50);
    EXPECT_EQ(zlomy(list), QList<int>{24}) << "a break after the first page's total";
    // The second page: the head repeated with its years, the sixth record.
    EXPECT_EQ(list.bunka(QStringLiteral("A25")).toString(), QStringLiteral("LHC:"));
    EXPECT_EQ(list.bunka(QStringLiteral("C27")).toInt(), 1);
    EXPECT_EQ(list.bunka(QStringLiteral("F27")).toInt(), 2);
    // The repeated head lies 24 rows below the first one, so J30 must equal J6, and C27 and F27
    // correspond to C3 and F3.
    EXPECT_EQ(list.bunka(QStringLiteral("J30")).toVariant(), list.bunka(QStringLiteral("J6")).toVariant());
    EXPECT_EQ(list.bunka(QStringLiteral("A31")).toString(), QStringLiteral("4 A 1  6 "));
    const struct {
        int radek;
        const char *text;
        double plocha;
    } soucty[] = {{34, "celkem za stránku : ", 1},
                  {35, "celkem za revír : ", 6},
                  {36, "celkem za správu : ", 6},
                  {37, "celkem za celé LHC : ", 6}};
    for (const auto &s : soucty) {
        const QString r = QString::number(s.radek);
        EXPECT_EQ(list.bunka(QStringLiteral("A") + r).toString(), QString::fromUtf8(s.text));
        EXPECT_EQ(list.bunka(QStringLiteral("F") + r).toDouble(), s.plocha) << s.text;
        EXPECT_EQ(list.bunka(QStringLiteral("G") + r).toInt(), int(10 * s.plocha)) << s.text;
    }
    EXPECT_TRUE(list.prazdna(QStringLiteral("A38")));
}

// Records of two districts of administration 1 and one of administration
// 2: each change closes the page with the totals it ends and starts a page
// with the next record's administration and district in its head.
TEST_F(FellingWorkbooksTest, DistrictAndAdministrationTotalsStartNewPages)
{
    // The stands are given out of order, administration 2 first. The list must sort them by
    // administration and then district, so stand 2 comes first, then stand 3, and stand 1 last.
    auto odd = oddeleniSPorosty(9, {porostUkolu("2", "1", 1), porostUkolu("1", "1", 2), porostUkolu("1", "2", 1)});
    TUkolyTVMN tv;
    pripoctiUkoly(tv, *odd);
    const QString cesta = vypln(QStringLiteral("ukTV"), VyplnBlok34, tv, true);
    PRECTI_TEZBY(list, cesta);
    // The rows follow from the parts of a page: a head of six rows, three rows a record, one row a
    // total. The first page ends at 14, so its successor has its head in 15 to 20 and its record
    // in 21. Totals in 24 to 26 close administration 1 with 2 + 1 = 3 ha, and the last page starts
    // in 27.
    const struct {
        int radek;
        const char *a;
        double f;
    } radky[] = {{7, "9 A 2  1 ", 1},
                 {10, "9 A 2  2 ", 1},
                 {13, "celkem za stránku : ", 2},
                 {14, "celkem za revír : ", 2},
                 {21, "9 A 3  1 ", 1},
                 {24, "celkem za stránku : ", 1},
                 {25, "celkem za revír : ", 1},
                 {26, "celkem za správu : ", 3},
                 {33, "9 A 1  1 ", 1},
                 {36, "celkem za stránku : ", 1},
                 {37, "celkem za revír : ", 1},
                 {38, "celkem za správu : ", 1},
                 {39, "celkem za celé LHC : ", 4}};
    for (const auto &r : radky) {
        const QString n = QString::number(r.radek);
        EXPECT_EQ(list.bunka(QStringLiteral("A") + n).toString(), QString::fromUtf8(r.a)) << r.radek;
        EXPECT_EQ(list.bunka(QStringLiteral("F") + n).toDouble(), r.f) << r.radek;
    }
    // Breaks follow the last total of the first two pages. The final page has no break after it.
    EXPECT_EQ(zlomy(list), (QList<int>{14, 26}));
    const struct {
        int radek, sprava, revir;
    } hlavy[] = {{3, 1, 1}, {17, 1, 2}, {29, 2, 1}};
    for (const auto &h : hlavy) {
        EXPECT_EQ(list.bunka(QStringLiteral("C%1").arg(h.radek)).toInt(), h.sprava) << h.radek;
        EXPECT_EQ(list.bunka(QStringLiteral("F%1").arg(h.radek)).toInt(), h.revir) << h.radek;
    }
    EXPECT_TRUE(list.prazdna(QStringLiteral("A40")));

    // Rendered once by LibreOffice: three pages of the list.
    QTemporaryDir out;
    QString proc;
    const QString pdf = excel::test::ConvertWithLibreOffice(cesta, QStringLiteral("pdf"), out.path(), &proc);
    // The rendering comes last, so a machine without LibreOffice skips only this part, after the
    // cell checks have run.
    if (pdf.isEmpty())
        GTEST_SKIP() << "LibreOffice: " << proc.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray obsah = f.readAll();
    EXPECT_TRUE(obsah.startsWith("%PDF"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // The page count is checked only where pdfinfo is installed; otherwise the test settles for a
    // file that opens with the PDF signature.
    if (!pdfinfo.isEmpty()) {
        QProcess info;
        info.start(pdfinfo, {pdf});
        ASSERT_TRUE(info.waitForFinished(60000));
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
        ASSERT_TRUE(m.hasMatch());
        // Three pages down, one per district, each two sheets wide (the
        // nineteen columns of the list).
        EXPECT_EQ(m.captured(1).toInt(), 6);
    }
    // VOREM_UKTV_PNG names where the pages go as images, to look at them.
    const QString png = qEnvironmentVariable("VOREM_UKTV_PNG");
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!png.isEmpty() && !pdftoppm.isEmpty())
        QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, png});
}

TEST_F(FellingWorkbooksTest, TaskListsOfOneRowAndOfNone)
{
    {
        TUkolyTezbyMN sada;
        // A single record in row 7, with the group's text in the row below it. The four totals
        // follow in rows 10 to 13, so the LHC total is found in A13 and repeats the record's 0.5
        // ha.
        auto stand = oddeleniSPorosty(
            5, {{{{"ORG_UROVEN1", "3"}, {"ORG_UROVEN2", "4"}},
                 {{{{"PSK_P", "2"}, {"PSK_TEXT", "poznámka"}}, {{{{"VEK", "90"}, {"TO_P", "0.5"}, {"TO_NAL", "1"}}}}}}}});
        pripoctiUkoly(sada, *stand);
        ASSERT_EQ(sada.GetCount(), 1);
        PRECTI_TEZBY(list, vypln(QStringLiteral("ukolyTez"), VyplnBlok35, sada, true));
        // Sound: the head of the only page names its administration and
        // district also for a single record.
        EXPECT_EQ(list.bunka(QStringLiteral("C3")).toInt(), 3);
        EXPECT_EQ(list.bunka(QStringLiteral("F3")).toInt(), 4);
        EXPECT_EQ(list.bunka(QStringLiteral("A7")).toString(), QStringLiteral("5 A 1  1 "));
        EXPECT_EQ(list.bunka(QStringLiteral("A8")).toString(), QStringLiteral("poznámka"));
        EXPECT_EQ(list.bunka(QStringLiteral("A13")).toString(), QStringLiteral("celkem za celé LHC : "));
        EXPECT_EQ(list.bunka(QStringLiteral("F13")).toDouble(), 0.5);
    }
    {
        TUkolyProrezMN prazdna;
        prazdna.SetProvadetVypocet(true);
        PRECTI_TEZBY(list, vypln(QStringLiteral("ukPror"), VyplnBlok36, prazdna, true));
        // Without a record there is no administration to name, so C3 stays empty. The four totals
        // are still written, and they move up to row 7, where the first record would have been.
        EXPECT_TRUE(list.prazdna(QStringLiteral("C3")));
        const char *texty[] = {"celkem za stránku : ", "celkem za revír : ", "celkem za správu : ",
                               "celkem za celé LHC : "};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(list.bunka(QStringLiteral("A%1").arg(7 + i)).toString(), QString::fromUtf8(texty[i]));
            // The default of -1 tells a written zero from an empty cell, which would otherwise
            // also read as 0.
            EXPECT_EQ(list.bunka(QStringLiteral("F%1").arg(7 + i)).toDouble(-1), 0.0);
            EXPECT_EQ(list.bunka(QStringLiteral("G%1").arg(7 + i)).toDouble(-1), 0.0);
        }
        EXPECT_TRUE(list.prazdna(QStringLiteral("A11")));
        EXPECT_TRUE(zlomy(list).isEmpty());
    }
}

TEST_F(FellingWorkbooksTest, AfforestationListOneLineARow)
{
    // One storey with two species to plant, 60 % BK on 0.3 ha and 40 % JD on 0.2 ha. Each species
    // becomes a line of its own.
    EtazPopis etaz{{{"VEK", "0"}, {"ZAL_DRUH", "2"}, {"HS", "245"}, {"MZDi", "20"}}};
    etaz.zalesneni = {{{"ZAL_DR", "BK"}, {"ZAL_P", "0.3"}, {"ZAL_DR_P", "60"}},
                      {{"ZAL_DR", "JD"}, {"ZAL_P", "0.2"}, {"ZAL_DR_P", "40"}}};
    auto odd = oddeleniSPorosty(6, {{{{"ORG_UROVEN1", "2"}, {"ORG_UROVEN2", "3"}}, {{{{"PSK_P", "1.5"}}, {etaz}}}}});
    TUkolyZalesneniMN sada;
    pripoctiUkoly(sada, *odd);
    PRECTI_TEZBY(list, vypln(QStringLiteral("ZALES"), VyplnBlok40, sada, false));
    // The list starts in row 2. C3 repeats compartment 6, so the second line can be read without
    // the first. All values are compared as text, which makes it irrelevant whether a cell such as
    // N2 holds a number or a string.
    const struct {
        const char *adresa, *hodnota;
    } bunky[] = {{"A2", "2"},  {"B2", "3"},  {"C2", "6"},  {"D2", "A"},   {"G2", "1"},  {"H2", "1.5"},
                 {"J2", "2"},  {"K2", "BK"}, {"L2", "60"}, {"M2", "0.3"}, {"N2", "245"}, {"T2", "20"},
                 {"K3", "JD"}, {"M3", "0.2"}, {"C3", "6"}};
    for (const auto &b : bunky)
        EXPECT_EQ(textBunky(list, QString::fromLatin1(b.adresa)), QString::fromLatin1(b.hodnota)) << b.adresa;
    EXPECT_TRUE(list.prazdna(QStringLiteral("A4")));
}

// The run over a store with fellings and tasks, a stand group without
// storeys and stands with empty and lettered organisational levels: the
// statistics end, and every felling and task workbook is written.
TEST_F(FellingWorkbooksTest, RunOverAStoreWritesEveryFellingAndTaskWorkbook)
{
    {
        // The block limits the life of the opened store, so this handle is gone before openUnitOn
        // opens the same store.
        auto m = store.open();
        static const char *const urovne[] = {"", "B2", "3"};
        for (int i = 1; i <= 3; ++i) {
            auto odd = gen98::testing::makeCompartment(i);
            int p = 0;
            TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
                // The two indexes advance at different speeds, so the levels vary between stands.
                // In compartment 1 the first stand gets "B2" for both, and a second one gets "3"
                // with an empty district.
                nastav(&por, {{"ORG_UROVEN1", QString::fromLatin1(urovne[(i + p) % 3])},
                              {"ORG_UROVEN2", QString::fromLatin1(urovne[(i + 2 * p) % 3])}});
                // `p` advances for each stand, after its levels have been set. Only the first
                // stand of a compartment receives the extra group 9, which is left without
                // storeys.
                if (p++ == 0)
                    nastav(gen98::testing::addTo(por.PorostniSkupinaMN(), QStringLiteral("9")),
                           {{"PSK", "9"}, {"PSK_P", "5"}});
            });
            // Every storey and species gets felling values, so the felling sets have something to
            // collect. This must happen before the compartment is saved, since the run reads it
            // from the store.
            TStatistickaMnozina::proKazdouEtaz(*odd, [&](TEtaz &etaz) {
                nastav(&etaz, {{"TO_P", "0.6"}, {"OBN_DOBA", "30"}});
                TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) { nastav(&dr, {{"DR_TO", "40"}}); });
            });
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        }
    }
    unit = openUnitOn(store);
    const QStringList sloty{"LVelkeTezbyMN", "LDuvodyTezbyVsechnyMN", "LDuvodyTezbyPod80letMN",
                            "LDuvodyTezbyVetsi1HaMN", "LUkolyTezby", "LUkolyTV", "LUkolyTVDo40", "LUkolyTVNad40",
                            "LUkolyProrez", "LUkolyZalesneni", "LKubikyTezbyDleDrevin"};
    // The flags have to be set before ProvedVypocty, which is the step that calculates the sets.
    for (const QString &slot : sloty)
        StatistickaSadaCelku(*unit, slot)->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();
    std::vector<BlokSestavy> bloky;
    // Going through the catalogue and not through `sloty` keeps the catalogue's order. The names
    // expected below follow it: SKubTezDr is fifth although its slot is listed last, and ukTV
    // comes before ukolyTez.
    for (const BlokSestavy &b : BlokySestavLCR())
        if (sloty.contains(QString::fromLatin1(b.slot)))
            bloky.push_back(b);
    const QStringList zapsane = ProvedBlokySestav(*unit, bloky, program());
    QStringList jmena;
    for (const QString &f : zapsane)
        jmena << QFileInfo(f).completeBaseName();
    EXPECT_EQ(jmena, (QStringList{"VEL_TEZB", "DUV_TEZBVse", "DUV_TEZBPod80", "DUV_TEZB1ha", "SKubTezDr", "ukTV",
                                  "ukolyTez", "ukTVdo40", "ukTVnad40", "ukPror", "ZALES"}))
        << host.messages().join('\n').toStdString();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    // Reading back is left to the end, because without openpyxl it skips the rest of the test; the
    // list of written files has been checked by then.
    PRECTI_TEZBY(list, CestaSestavy(unit->ZdrojNazev(), QStringLiteral("ukTV")));
    EXPECT_FALSE(list.prazdna(QStringLiteral("A7"))) << "the first task record";
}

} // namespace
} // namespace pluvo
