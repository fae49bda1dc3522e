// The workbooks of the damage, office and extract sets filled as the run
// fills them (template opened, scratch saved, filling, output saved) and
// read back by openpyxl: the page blocks of bark peeling, one workbook per
// threat zone, the managers' shares and total, the office areas with their
// total row and borders, the extract lines and the genetic classes under
// their office and region headings; then every block over a generated store.

#include "forest/reports/workbooks/BlokyPoskozeniAUradu.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"

#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_PlochyUradu.h"
#include "forest/reports/statistics/e_Poskozeni.h"
#include "forest/reports/statistics/e_VypisyLHP.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace pluvo {
namespace {

using namespace stattest;
using gen98::testing::openUnitOn;
using gen98::testing::StoreFolder;

// "A1" of a row and column.
QString AdresaBunky(int radek, int sloupec)
{
    // Column letters are bijective base 26, with no digit for zero, which is why 1 is taken off
    // before both the remainder and the division. Column 26 gives "Z" and stops, since 25 / 26 is
    // 0. Column 44 gives 43 % 26 = 17, "R", then 43 / 26 = 1, "A", so "AR".
    QString pismena;
    for (int c = sloupec; c > 0; c = (c - 1) / 26)
        pismena.prepend(QChar(u'A' + (c - 1) % 26));
    return pismena + QString::number(radek);
}

// A sheet as openpyxl read it.
struct CtenyList {
    // Holds "cells" and "borders", both keyed by an address such as "B5", and the "merges" array
    // of ranges such as "B5:C5".
    QJsonObject json;

    // An address that was not read comes back as an undefined value, not as an empty text or a
    // zero; prazdna() rests on that difference.
    QJsonValue bunka(int r, int c) const
    {
        return json.value(QStringLiteral("cells")).toObject().value(AdresaBunky(r, c));
    }
    bool prazdna(int r, int c) const { return bunka(r, c).isUndefined(); }
    // A missing cell and a numeric cell both read as an empty string here, so comparing with ""
    // alone would not prove that a text was written.
    QString text(int r, int c) const { return bunka(r, c).toString(); }
    // The default lies far from any expected value, so a missing or text cell fails a comparison
    // with 0. A check for 0 thus proves that a numeric zero stands in the sheet.
    double cislo(int r, int c) const { return bunka(r, c).toDouble(-1e300); }
    // Gives the name of the border style, such as "thin" or "medium", and an empty string where no
    // border was read.
    QString okraj(int r, int c) const
    {
        return json.value(QStringLiteral("borders")).toObject().value(AdresaBunky(r, c)).toString();
    }
    QStringList slouceni() const
    {
        QStringList out;
        for (const QJsonValue &v : json.value(QStringLiteral("merges")).toArray())
            out << v.toString();
        return out;
    }
    // The rows from `od` on that have a cell in the column.
    int radkuSHodnotou(int od, int sloupec = 1) const
    {
        // Counting stops at the first gap, so a value below an empty row is not counted. Callers
        // choose a column that is filled in each line.
        int n = 0;
        while (!prazdna(od + n, sloupec))
            ++n;
        return n;
    }
};

// Property values of one damage row: its kind in POSKOZ_D and its extent in percent in POSKOZ_R.
Hodnoty PoskozeniBloku(int druh, int rozsah)
{
    return {{"POSKOZ_D", QString::number(druh)}, {"POSKOZ_R", QString::number(rozsah)}};
}

// Adds one compartment to a set and may be called again for further compartments, whose values
// then accumulate in the same set.
template <typename S> void PripoctiBloku(S &set, TOddeleni &odd)
{
    set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    set.PripoctiOddeleni();
    // The set only borrows the compartment. Resetting the pointer keeps the set from pointing at
    // an object that the caller frees, as the managers' test does at the end of each loop pass.
    set.SetinputOddeleni(nullptr);
}

// Adds to the shared fixture the two halves of each check: vypln() produces the workbook on disk
// and precti() reads that file back, so the tests see what was saved and not what is held in
// memory.
class WorkbookBlocksTest : public sestavytest::BlokyNaUlozistiTest {
protected:
    // One block as the run makes it; the output's path.
    QString vypln(const QString &sablona, VyplneniBloku blok, TStatistickaMnozina &sada, QString nazev = {})
    {
        // Without a name of its own the output is called after the template.
        if (nazev.isEmpty())
            nazev = sablona;
        OtevriSablonu(this->sablona(sablona), true);
        // The opened template is saved under the scratch name before filling, so the filling works
        // on "zzz" and the later save under the output name makes the finished workbook.
        EXPECT_TRUE(UlozSestavuDoVypoctu(unit->ZdrojNazev(), QStringLiteral("zzz")));
        // The block runs inside ProvedBlokSestavy, whose result tells whether it went through; the
        // tests of skipped zones rely on the same call returning false.
        EXPECT_TRUE(ProvedBlokSestavy([&] { blok(*unit, sada); })) << sablona.toStdString();
        EXPECT_TRUE(UlozSestavuDoVypoctu(unit->ZdrojNazev(), nazev));
        return vystup(nazev);
    }

    // Returns no value and leaves the reason in `chybi` when the workbook could not be read. Only
    // the sheet "List1" is taken; were it absent, the result would be a list whose cells all count
    // as empty.
    static std::optional<CtenyList> precti(const QString &cesta, QString *chybi)
    {
        const QJsonObject json = excel::test::ReadBackWithOpenpyxl(cesta, chybi);
        if (!chybi->isEmpty())
            return std::nullopt;
        return CtenyList{json[QStringLiteral("sheets")].toObject()[QStringLiteral("List1")].toObject()};
    }
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// it would leave only the helper. The list is declared outside the braces to stay usable, while
// the helper variables stay inside so that one test can read several workbooks. `cesta` is
// evaluated once, so a vypln() call passed in fills its workbook a single time.
#define PRECTI(list, cesta)                                                                      \
    CtenyList list;                                                                              \
    {                                                                                            \
        QString chybi_;                                                                          \
        auto precteny_ = precti(cesta, &chybi_);                                                 \
        if (!precteny_)                                                                          \
            GTEST_SKIP() << "python3-openpyxl is not installed: " << chybi_.toStdString();       \
        list = *precteny_;                                                                       \
    }

// Bark peeling of fifteen species, each in a storey of its own (1 ha),
// with the class and values its workbook column must show.
struct LoupaniDreviny {
    // The first four fields go into the store objects, the last three are what the sheet must
    // show. Beech covers 80 % of 1 ha with damage of 30 %, so its area is 0.8 * 0.3 = 0.24 ha and
    // its volume 120 * 0.3 = 36; the cover does not reduce the volume again.
    const char *kod;
    int vek, zast, zasoba;
    std::vector<int> rozsahy; // extents of damage rows of kind 26
    // Classes span ten years with the upper bound included: age 40 is class 4, age 11 class 2, age
    // 95 class 10. From 161 years on everything falls into class 17.
    int trida;
    double plocha;
    int objem;
};

// The table both builds the compartment and gives the expected values. Its order matters, because
// the position of a species decides its page and columns.
const std::vector<LoupaniDreviny> &PatnactDrevin()
{
    static const std::vector<LoupaniDreviny> dreviny = {
        {"BK", 95, 80, 120, {30}, 10, 0.24, 36},
        {"SM", 95, 100, 125, {10}, 10, 0.1, 12}, // 12.5 m³ to the even 12
        {"JD", 95, 100, 135, {10}, 10, 0.1, 14}, // 13.5 m³ to the even 14
        {"DB", 175, 100, 200, {10}, 17, 0.1, 20}, // older than 170: class 17
        {"BO", 5, 100, 10, {50}, 1, 0.5, 5},
        {"MD", 40, 100, 300, {20, 10}, 4, 0.3, 90}, // two rows of kind 26 add
        {"BR", 170, 50, 80, {100}, 17, 0.5, 80},
        {"OL", 11, 100, 40, {25}, 2, 0.25, 10}, // the first species of page 2
        {"JS", 60, 100, 90, {10}, 6, 0.1, 9},
        {"JV", 70, 100, 90, {10}, 7, 0.1, 9},
        {"LP", 80, 100, 90, {10}, 8, 0.1, 9},
        {"HB", 90, 100, 90, {10}, 9, 0.1, 9},
        {"KL", 100, 100, 90, {10}, 10, 0.1, 9},
        {"TS", 110, 100, 90, {10}, 11, 0.1, 9},
        {"DG", 120, 100, 90, {10}, 12, 0.1, 9}, // alone on page 3
    };
    return dreviny;
}

std::unique_ptr<TOddeleni> OddeleniLoupani()
{
    std::vector<EtazPopis> etaze;
    for (const LoupaniDreviny &d : PatnactDrevin()) {
        EtazPopis e{{{"VEK", QString::number(d.vek)}, {"ETAZ_PP", "1"}},
                    {{{"DR_ZKR", d.kod}, {"ZAST", QString::number(d.zast)}, {"DR_ZAS_CEL", QString::number(d.zasoba)}}}};
        // The 0 is the position of the damaged species within its storey; there is one species
        // here, so it is the first.
        for (int rozsah : d.rozsahy)
            e.poskozeni.push_back({0, PoskozeniBloku(26, rozsah)});
        // Were kind 3 counted as well, each area and volume would come out higher by the share of
        // its 40 %.
        e.poskozeni.push_back({0, PoskozeniBloku(3, 40)}); // another kind adds nothing
        etaze.push_back(e);
    }
    return oddeleniSEtazemi(1, etaze);
}

TEST_F(WorkbookBlocksTest, BarkPeelingPagesOfSevenSpeciesWithTheirClasses)
{
    auto odd = OddeleniLoupani();
    TPlochyDR_LoupaniMN sada;
    PripoctiBloku(sada, *odd);
    // One row per species. The loops below index by species, so a different count ends the test
    // here.
    ASSERT_EQ(sada.GetCount(), 15);
    PRECTI(list, vypln(QStringLiteral("Loupani"), VyplnBlok58, sada));

    // After the five template rows went, page p starts at 27p + 4: its
    // heading, the codes in the next row, the classes 1 to 17 below.
    for (int i = 0; i < 15; ++i) {
        // Seven species share a page, each with an area column and a volume column, from column 2
        // to column 15. Species 8 (JS) gives b = 27 and plocha = 2 * 1 + 2 = 4: its code stands in
        // row 32, column D, and its class 6 in row 27 + 6 + 6 = 39.
        const LoupaniDreviny &d = PatnactDrevin()[size_t(i)];
        const int b = 27 * (i / 7);
        const int plocha = 2 * (i % 7) + 2;
        EXPECT_EQ(list.text(b + 5, plocha), QString::fromLatin1(d.kod)) << i;
        for (int k = 1; k <= 17; ++k) {
            const int r = b + 6 + k;
            // The other sixteen classes must hold a written 0; an empty cell would read as -1e300
            // and fail.
            EXPECT_NEAR(list.cislo(r, plocha), k == d.trida ? d.plocha : 0.0, 1e-9) << d.kod << " class " << k;
            EXPECT_EQ(list.cislo(r, plocha + 1), k == d.trida ? d.objem : 0) << d.kod << " class " << k;
        }
    }
    for (int p = 0; p < 3; ++p) {
        const int b = 27 * p;
        EXPECT_EQ(list.text(b + 4, 1), QStringLiteral("Věková třída")) << "page " << p;
        EXPECT_EQ(list.text(b + 5, 1), QStringLiteral("Dřevina")) << "page " << p;
        // The species code spans its area and volume columns, so the merge has to be repeated on
        // each page, for example B32:C32 on the second.
        EXPECT_TRUE(list.slouceni().contains(QStringLiteral("B%1:C%1").arg(b + 5)))
            << "page " << p << ": " << list.slouceni().join(' ').toStdString();
        for (int k = 1; k <= 17; ++k) {
            EXPECT_EQ(list.text(b + 6 + k, 1), QStringLiteral("%1.").arg(k)) << "page " << p;
            // Column 15 is the last volume column. On the third page no species reaches it, so a
            // border there shows that the whole row was formatted and not just the filled columns.
            EXPECT_FALSE(list.okraj(b + 6 + k, 15).isEmpty()) << "the class row's format, page " << p;
        }
    }
    // Row 59, column D, is where the code of a second species on that page would stand.
    EXPECT_TRUE(list.prazdna(27 * 2 + 5, 4)) << "page 3 holds one species";
    // Class 17 of the third page is in row 77, so row 78 must be empty.
    EXPECT_TRUE(list.prazdna(27 * 2 + 6 + 18, 1)) << "nothing below the last class";
}

TEST_F(WorkbookBlocksTest, BarkPeelingOfFifteenSpeciesRendersThroughLibreOffice)
{
    auto odd = OddeleniLoupani();
    TPlochyDR_LoupaniMN sada;
    PripoctiBloku(sada, *odd);
    const QString xlsx = vypln(QStringLiteral("Loupani"), VyplnBlok58, sada);
    // The directory and the PDF in it are deleted when the test ends, so everything that uses the
    // file has to happen before that.
    QTemporaryDir out;
    QString proc;
    const QString pdf = excel::test::ConvertWithLibreOffice(xlsx, QStringLiteral("pdf"), out.path(), &proc);
    // An empty path means that the conversion gave no file; the test is then skipped with the
    // converter's own output as the reason.
    if (pdf.isEmpty())
        GTEST_SKIP() << "LibreOffice: " << proc.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray obsah = f.readAll();
    EXPECT_TRUE(obsah.startsWith("%PDF")) << "a PDF document";
    EXPECT_GT(obsah.size(), 2000) << "a page with the tables drawn";
    // The page drawn as an image is looked at by hand when the workbook's
    // layout changes; VOREM_LOUPANI_PNG names where to put it.
    const QString png = qEnvironmentVariable("VOREM_LOUPANI_PNG");
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Needs both the variable and the pdftoppm tool. The result of the call is not checked, so a
    // failed drawing does not fail the test.
    if (!png.isEmpty() && !pdftoppm.isEmpty())
        QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf, png});
}

TEST_F(WorkbookBlocksTest, PollutionZonesWriteAWorkbookOnlyForAZoneWithRows)
{
    // The stock is 100 throughout, so the volume columns can be checked against one number while
    // the species, cover and pollution class vary.
    const auto dr = [](const char *kod, const char *imise, const char *zast) {
        return Hodnoty{{"DR_ZKR", kod}, {"ZAST", zast}, {"DR_ZAS_CEL", "100"}, {"IMISE", imise}};
    };
    // Zone "b": spruce of class 2, beech of class 0 only, a storey without
    // species; zone "E" (table only); the empty zone: spruce of class 4b.
    auto odd = oddeleniSPorosty(
        3, {{{{"PAS_OHR", "b"}},
             {{{},
               {{{{"VEK", "50"}, {"ETAZ_PP", "2"}}, {dr("SM", "2", "60"), dr("BK", "0", "40")}},
                {{{"VEK", "5"}, {"ETAZ_PP", "0.5"}}, {}}}}}},
            {{{"PAS_OHR", "E"}}, {{{}, {{{{"VEK", "50"}, {"ETAZ_PP", "1"}}, {dr("SM", "1", "100")}}}}}},
            {{{"PAS_OHR", ""}}, {{{}, {{{{"VEK", "50"}, {"ETAZ_PP", "1"}}, {dr("SM", "4b", "100")}}}}}}});
    // One set collects all three stands; the split into workbooks by zone happens only in the
    // filling step.
    TPlochyDR_ImiseMN sada;
    PripoctiBloku(sada, *odd);
    // This block does not go through vypln(): it takes the template folder itself and saves one
    // workbook for each zone that it writes.
    ASSERT_TRUE(ProvedBlokSestavy([&] { VlastniKrokyBlok56(*unit, sada, program()); }));

    // Zones A, C and D have no stand at all. Zone E has a spruce row in the set and still gets no
    // workbook.
    for (const char *chybi : {"PlDrImiseA", "PlDrImiseC", "PlDrImiseD", "PlDrImiseE"})
        EXPECT_FALSE(QFileInfo::exists(vystup(QString::fromLatin1(chybi)))) << chybi;
    // The scratch workbook is left behind by this block too.
    EXPECT_TRUE(QFileInfo::exists(vystup(QStringLiteral("zzz"))));

    struct Radek {
        const char *kod;
        int sloupec; // the area column of its class
        double plocha;
    };
    const struct {
        const char *soubor;
        const char *nadpis;
        // The area of the whole zone, not the sum of its lines. Zone B has storeys of 2 and 0.5
        // ha, hence 2.5, although its only line shows 2 * 0.6 = 1.2 ha of spruce; beech and the
        // storey without species make up the rest.
        double plochaPasma;
        std::vector<Radek> radky;
    } cases[] = {
        // beech of class 0 counts in the zone's area but has no line
        {"PlDrImiseB", "Pásmo ohrožení: B", 2.5, {{"SM", 6, 1.2}}},
        {"PlDrImise", "Pásmo ohrožení nevyplněno", 1.0, {{"SM", 14, 1.0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.soubor);
        ASSERT_TRUE(QFileInfo::exists(vystup(QString::fromLatin1(c.soubor))));
        PRECTI(list, vystup(QString::fromLatin1(c.soubor)));
        // The stand's zone was entered as "b" and the heading, like the file name, shows it in
        // upper case.
        EXPECT_EQ(list.text(3, 1), QString::fromUtf8(c.nadpis));
        EXPECT_EQ(list.text(3, 5), QStringLiteral("Plocha(ha):"));
        EXPECT_NEAR(list.cislo(3, 7), c.plochaPasma, 1e-9);
        // The beech would appear as a second line here if class 0 were given one.
        ASSERT_EQ(list.radkuSHodnotou(7), int(c.radky.size()));
        for (size_t i = 0; i < c.radky.size(); ++i) {
            const Radek &r = c.radky[i];
            const int radek = 7 + int(i);
            EXPECT_EQ(list.text(radek, 1), QString::fromLatin1(r.kod));
            // Columns 2 to 15 form seven pairs of area and volume, one pair per pollution class.
            // The pairs of other classes must hold zeros, not empty cells.
            for (int s = 2; s <= 15; s += 2) {
                EXPECT_NEAR(list.cislo(radek, s), s == r.sloupec ? r.plocha : 0.0, 1e-9) << "column " << s;
                EXPECT_EQ(list.cislo(radek, s + 1), s == r.sloupec ? 100 : 0) << "column " << s + 1;
            }
            EXPECT_FALSE(list.okraj(radek, 15).isEmpty()) << "the template row's format";
        }
    }
}

TEST_F(WorkbookBlocksTest, ManagersWithTheirSharesAndTheTotal)
{
    // Stands of manager "12" in two compartments make one line.
    TPlochyOLHMN zOddeleni;
    // Each compartment is freed at the end of its pass, so the set has to keep the sums itself.
    // Manager "12" reaches 2.5 + 2.5 = 5 ha and manager "3" 1 + 1 = 2 ha, which gives shares of
    // 5/7 and 2/7.
    for (int cislo : {4, 9}) {
        auto o = oddeleniSPorosty(cislo, {{{{"OLH_98", "12"}, {"OLH_LIC", "Lesy Brdy"}},
                                           {{{{"PSK_P", "2.5"}}, {}}}},
                                          {{{"OLH_98", "3"}}, {{{{"PSK_P", "1"}}, {}}}}});
        PripoctiBloku(zOddeleni, *o);
    }
    ASSERT_EQ(zOddeleni.GetCount(), 2);
    ASSERT_EQ(zOddeleni.Get(0)->GetName(), QStringLiteral("plOLH    12")) << "the code with three blanks";

    const struct {
        const char *nazev;
        std::vector<double> plochy; // none: the compartments above
        // Whether column 10 must hold a share in the managers' lines.
        bool podily;
    } cases[] = {
        {"dve oddeleni", {}, true},
        {"nulova suma", {0.0, 0.0}, false}, // a share of a zero sum stays empty
        {"podily", {1.0, 3.0}, true},
        {"prazdna", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazev);
        TPlochyOLHMN vlastni;
        // The first case takes the set computed above and the others use rows made by hand.
        // `vlastni` stays empty in the first case because its list of areas is empty.
        TPlochyOLHMN &sada = QLatin1String(c.nazev) == QLatin1String("dve oddeleni") ? zOddeleni : vlastni;
        int n = 0;
        for (double p : c.plochy) {
            // The running number is the key, so each area gets a row of its own.
            auto *r = vlastni.radekTypu<TPlochyOLH>(QString::number(++n));
            r->PlochaPUPFL = p;
            r->OLH_LIC = QStringLiteral("Lesník %1").arg(n);
            r->OLH_ID = QString::number(76 + n);
        }
        // The cases save under the same output name, so workbooks left open by the previous pass
        // are closed before the template is opened again.
        ZavriVsechnySesity();
        PRECTI(list, vypln(QStringLiteral("SumOLH"), VyplnBlok57, sada));
        TLHC *lhc = unit->LHC();
        EXPECT_EQ(list.text(2, 1), QStringLiteral("LHC: %1 - %2")
                                       .arg(lhc->GetPropertyStringByName(QStringLiteral("LHC_KOD")),
                                            lhc->GetPropertyStringByName(QStringLiteral("LHC_NAZ"))));
        EXPECT_TRUE(list.text(2, 7).startsWith(QStringLiteral("Platnost: "))) << list.text(2, 7).toStdString();
        const double suma = sada.SumaPlochaPUPFL();
        for (int i = 0; i < sada.GetCount(); ++i) {
            const auto *r = static_cast<TPlochyOLH *>(sada.Get(i));
            EXPECT_EQ(list.text(5 + i, 1), r->OLH_LIC) << i;
            EXPECT_NEAR(list.cislo(5 + i, 7), r->PlochaPUPFL, 1e-9) << i;
            if (c.podily) {
                // The share is written as a fraction and not as a percentage: areas of 1 and 3
                // give 0.25 and 0.75.
                EXPECT_NEAR(list.cislo(5 + i, 10), r->PlochaPUPFL / suma, 1e-12) << i;
            } else {
                // With a sum of 0 the share would be 0 / 0, so the cell has to be left out and not
                // filled with a zero.
                EXPECT_TRUE(list.prazdna(5 + i, 10)) << i;
            }
        }
        if (!c.plochy.empty()) {
            // The number is held as the text "77" (76 + 1) in the set but must arrive in the sheet
            // as a number, since cislo() rejects text.
            EXPECT_EQ(list.cislo(5, 6), 77) << "the manager's number";
        }
        // The total follows the last manager directly; with an empty set it moves up to row 5,
        // where the first manager would be.
        const int celkem = 5 + sada.GetCount();
        EXPECT_EQ(list.text(celkem, 1), QStringLiteral("Celkem"));
        EXPECT_NEAR(list.cislo(celkem, 7), suma, 1e-9);
        EXPECT_EQ(list.okraj(celkem, 10), QStringLiteral("medium")) << "the total row's format";
        EXPECT_TRUE(list.prazdna(celkem + 1, 1));
    }
}

TEST_F(WorkbookBlocksTest, OfficeAreasByKindOfLandAndByParcelCategory)
{
    struct Urad {
        const char *nazev;
        // The same five numbers serve both sheets. By kind of land they are groups, non-stocked,
        // other land, an unused fourth and other areas; by parcel category they are 11, 12, 13, 14
        // and JC.
        std::array<double, 5> plochy;
    };
    const std::vector<Urad> urady = {{"Beroun", {3, 0, 0.5, 0, 1.25}}, {"Příbram", {2, 0.25, 0, 0, 0.75}}, {"", {0, 0, 0, 0, 1.5}}};

    // Kind of land: groups, non-stocked, other land, their sum, other areas.
    TPlochyORP_SK_BzlJpOstMN druhy;
    int n = 0;
    for (const Urad &u : urady) {
        auto *r = druhy.radekTypu<TPlochyORP_SK_BzlJpOst>(QString::number(++n));
        r->nORP_Nazev = QString::fromUtf8(u.nazev);
        r->nPlochaSkup = u.plochy[0];
        r->nPlochaBzl = u.plochy[1];
        r->nPlochaJP = u.plochy[2];
        r->nPlochaOst = u.plochy[4];
    }
    {
        PRECTI(list, vypln(QStringLiteral("SkBzlJpOst"), VyplnBlok54, druhy));
        EXPECT_EQ(list.text(4, 1), QStringLiteral("ORP")) << "the headings stay";
        for (size_t i = 0; i < urady.size(); ++i) {
            const Urad &u = urady[i];
            const int r = 5 + int(i);
            // For the office without a name the first column is left unchecked, while its areas
            // are checked like the others.
            if (*u.nazev) {
                EXPECT_EQ(list.text(r, 1), QString::fromUtf8(u.nazev)) << i;
            }
            EXPECT_NEAR(list.cislo(r, 2), u.plochy[0], 1e-12) << i;
            EXPECT_NEAR(list.cislo(r, 3), u.plochy[1], 1e-12) << i;
            EXPECT_NEAR(list.cislo(r, 4), u.plochy[2], 1e-12) << i;
            // Column 5 sums the three columns before it and leaves out column 6: for Beroun 3 + 0
            // + 0.5 = 3.5, without the 1.25 of other areas.
            EXPECT_NEAR(list.cislo(r, 5), u.plochy[0] + u.plochy[1] + u.plochy[2], 1e-12) << i;
            EXPECT_NEAR(list.cislo(r, 6), u.plochy[4], 1e-12) << i;
        }
        // Three offices fill rows 5 to 7 and this sheet has no total row. Column 2 is tested
        // because an office line may lack a name in column 1 but still has its area.
        EXPECT_TRUE(list.prazdna(8, 2));
    }

    // Parcel categories, then "CELKEM" with zeros for an empty set; the
    // headings and the total row underlined.
    for (const bool prazdna : {false, true}) {
        SCOPED_TRACE(prazdna ? "prazdna" : "tri urady");
        TPlochyORP_KatParKodMN kategorie;
        std::array<double, 5> celkem{};
        n = 0;
        for (const Urad &u : prazdna ? std::vector<Urad>{} : urady) {
            auto *r = kategorie.radekTypu<TPlochyORP_KatParKod>(QString::number(++n));
            r->nORP_Nazev = QString::fromUtf8(u.nazev);
            r->nPlocha11 = u.plochy[0];
            r->nPlocha12 = u.plochy[1];
            r->nPlocha13 = u.plochy[2];
            r->nPlocha14 = u.plochy[3];
            r->nPlochaJC = u.plochy[4];
            // The expected totals are summed here independently of the block: 5, 0.25, 0.5, 0 and
            // 3.5 for the three offices, and zeros when there is none.
            for (size_t k = 0; k < 5; ++k)
                celkem[k] += u.plochy[k];
        }
        ZavriVsechnySesity();
        PRECTI(list, vypln(QStringLiteral("KatParKod"), VyplnBlok55, kategorie));
        // Row 8 with three offices, row 5 with none.
        const int radekCelkem = 5 + kategorie.GetCount();
        for (int i = 0; i < kategorie.GetCount(); ++i)
            for (int s = 2; s <= 6; ++s)
                EXPECT_NEAR(list.cislo(5 + i, s), urady[size_t(i)].plochy[size_t(s - 2)], 1e-12) << i << " " << s;
        EXPECT_EQ(list.text(radekCelkem, 1), QStringLiteral("CELKEM"));
        for (int s = 2; s <= 6; ++s)
            EXPECT_NEAR(list.cislo(radekCelkem, s), celkem[size_t(s - 2)], 1e-12) << s;
        // Rows 3 and 4 are the headings. The line above the total is underlined as well, here row
        // 7; with an empty set that line is row 4, which is already in the list, so nothing is
        // added.
        QList<int> podtrzene = {3, 4, radekCelkem};
        if (!prazdna)
            podtrzene << radekCelkem - 1;
        for (int r : podtrzene)
            for (int s = 1; s <= 6; ++s)
                EXPECT_EQ(list.okraj(r, s), QStringLiteral("thin")) << "row " << r << " column " << s;
        EXPECT_TRUE(list.prazdna(radekCelkem + 1, 1));
    }
}

TEST_F(WorkbookBlocksTest, ExtractLinesOfStoreysAndSpecies)
{
    // Each species has the same stock and diameter, so the lines differ by code and cover.
    const auto dr = [](const char *kod, const char *zast) {
        return Hodnoty{{"DR_ZKR", kod}, {"ZAST", zast}, {"DR_ZAS_CEL", "40"}, {"TLOUSTKA", "24"}};
    };
    // One stand of 4.5 ha with two storeys: the first has three species and damage on its first
    // one, the second has neither species nor damage.
    auto odd = oddeleniSPorosty(
        12, {{{{"LES_OBL", "16"}, {"ORG_UROVEN1", "1"}, {"ORG_UROVEN2", "2"}, {"ORG_UROVEN3", "3"}},
              {{{{"PSK_P", "4.5"}, {"LLES_URAD", "41"}, {"CIL_HS", "245"}},
                {{{{"VEK", "60"}, {"ETAZ_PP", "3"}, {"TV_P", "0"}, {"TO_P", "1.5"}, {"PRO_P", "0.5"}},
                  {dr("SM", "50"), dr("BK", "30"), dr("JD", "20")},
                  {},
                  {{0, PoskozeniBloku(7, 20)}, {0, PoskozeniBloku(26, 10)}, {0, PoskozeniBloku(3, 40)}}},
                 {{{"VEK", "10"}, {"ETAZ_PP", "1.5"}, {"TO_P", "0"}, {"TV_P", "0"}}, {}}}}}}});
    TVybLHPZurnakMN etaze;
    TVybLHPZurnakDrevinyMN dreviny;
    PripoctiBloku(etaze, *odd);
    PripoctiBloku(dreviny, *odd);
    // The storey set has a row per storey. The species set has a row per species and one more for
    // the storey without any, so 3 + 1 = 4.
    ASSERT_EQ(etaze.GetCount(), 2);
    ASSERT_EQ(dreviny.GetCount(), 4);

    testing::CapturedProtocol protokol;
    PRECTI(vypis, vypln(QStringLiteral("VybLHPZrk"), VyplnBlok59, etaze));
    PRECTI(drev, vypln(QStringLiteral("VybLHPZrkDreviny"), VyplnBlok60, dreviny));
    // Filling the storey sheet adds nothing to the protocol; the single line comes from the
    // species block.
    EXPECT_EQ(protokol.lines, QStringList{QStringLiteral("VybLHPZurnakDrevinyMN.count=4")});

    // line, column, value (none: the template row's empty cell)
    const struct {
        const CtenyList *list;
        int radek, sloupec;
        std::optional<double> cislo;
        const char *text;
    } cases[] = {
        {&vypis, 5, 1, 12, nullptr},
        {&vypis, 5, 2, std::nullopt, "A"},
        {&vypis, 5, 5, 4.5, nullptr},
        {&vypis, 5, 7, 3, nullptr},
        {&vypis, 5, 15, 60, nullptr},
        {&vypis, 5, 22, 0, nullptr},   // TV_P 0 is written
        {&vypis, 5, 26, 1.5, nullptr},
        {&vypis, 5, 30, 0.5, nullptr},
        {&vypis, 6, 22, 0, nullptr},
        {&vypis, 6, 26, std::nullopt, nullptr}, // TO_P 0 leaves the cell as the template row has it
        {&vypis, 6, 30, std::nullopt, nullptr},
        {&vypis, 6, 32, std::nullopt, nullptr},
        {&vypis, 6, 15, 10, nullptr},
        {&drev, 5, 34, std::nullopt, "SM"},
        {&drev, 5, 26, 1.5, nullptr},
        {&drev, 5, 44, 30, nullptr}, // damage of kinds 7 and 26
        {&drev, 5, 41, 41, nullptr},
        {&drev, 5, 38, 245, nullptr},
        {&drev, 5, 39, 16, nullptr},
        {&drev, 5, 40, std::nullopt, "1-2-3"},
        {&drev, 5, 18, 40, nullptr}, // the species' stock
        {&drev, 6, 34, std::nullopt, "BK"},
        {&drev, 6, 26, std::nullopt, nullptr}, // later species carry no felling area
        {&drev, 6, 7, 0, nullptr},
        {&drev, 6, 44, 0, nullptr},
        {&drev, 8, 34, std::nullopt, ""}, // a storey without species
        {&drev, 8, 15, 10, nullptr},
        {&drev, 9, 1, std::nullopt, nullptr},
    };
    // A case with a number is compared as a number and one with a non-empty text as text. With
    // neither, or with the text "", the cell must be missing, because text() alone could not tell
    // a missing cell from a numeric one.
    for (const auto &c : cases) {
        SCOPED_TRACE(AdresaBunky(c.radek, c.sloupec).toStdString() + (c.list == &vypis ? " storeys" : " species"));
        if (c.cislo) {
            EXPECT_DOUBLE_EQ(c.list->cislo(c.radek, c.sloupec), *c.cislo);
        } else if (c.text && *c.text) {
            EXPECT_EQ(c.list->text(c.radek, c.sloupec), QString::fromLatin1(c.text));
        } else {
            EXPECT_TRUE(c.list->prazdna(c.radek, c.sloupec))
                << c.list->bunka(c.radek, c.sloupec).toVariant().toString().toStdString();
        }
    }
    EXPECT_EQ(vypis.radkuSHodnotou(5), 2);
    EXPECT_EQ(drev.radkuSHodnotou(5), 4);
    // Row 8 is the line of the storey without species, where several cells have no value; the
    // template's borders must be there all the same.
    for (int s = 1; s <= 44; ++s)
        EXPECT_FALSE(drev.okraj(8, s).isEmpty()) << "the template row's format in column " << s;

    // An empty species set: the count 0, the headings and no line.
    TVybLHPZurnakDrevinyMN prazdna;
    // Dropping the earlier line lets the next check see just what this second filling writes.
    protokol.lines.clear();
    PRECTI(bez, vypln(QStringLiteral("VybLHPZrkDreviny"), VyplnBlok60, prazdna));
    EXPECT_EQ(protokol.lines, QStringList{QStringLiteral("VybLHPZurnakDrevinyMN.count=0")});
    EXPECT_EQ(bez.text(3, 1), QStringLiteral("Odd."));
    EXPECT_TRUE(bez.prazdna(5, 1));
    EXPECT_TRUE(bez.prazdna(6, 1));
}

TEST_F(WorkbookBlocksTest, GeneticClassesUnderOfficeAndRegionHeadings)
{
    // Rows out of order; office 5 ends with region 16 and office 41 starts
    // with it, which still gets a heading of its own.
    const struct {
        // The numeric office code orders the offices, the region code orders the regions inside an
        // office, and the names are what the headings show.
        int orp;
        const char *urad, *oblast, *nazevOblasti, *kod;
        double a, b;
    } radky[] = {
        {41, "Příbram", "16", "16 Brdy", "SM", 2, 0},
        {5, "Beroun", "16", "16 Brdy", "BK", 0, 0.4},
        {5, "Beroun", "3", "3 Krušné hory", "JD", 1, 0},
        {5, "Beroun", "16", "16 Brdy", "SM", 0.5, 0.25},
        {41, "Příbram", "8", "8 Křivoklátsko", "DB", 0, 1.5},
    };
    TPlochyORP_FenKlasMN sada;
    int n = 0;
    for (const auto &r : radky) {
        // The keys follow the order of entry, so the order in the sheet has to come from the
        // office and region fields and not from the key.
        auto *radek = sada.radekTypu<TPlochyORP_FenKlas>(QString::number(++n));
        radek->nORP = r.orp;
        radek->nORP_Nazev = QString::fromUtf8(r.urad);
        radek->nLES_OBL = QString::fromLatin1(r.oblast);
        radek->nLES_OBL_Nazev = QString::fromUtf8(r.nazevOblasti);
        radek->nDR_ZKR = QString::fromLatin1(r.kod);
        radek->nPlochaA = r.a;
        radek->nPlochaB = r.b;
    }
    PRECTI(list, vypln(QStringLiteral("OrpFenKl"), VyplnBlok61, sada));

    // column 1, columns 6 and 7; lines of one key (BK and SM of office 5
    // in region 16) may come in either order, `dvojice` rows apart
    const struct {
        // Regions are expected in numeric order, 3 before 16 and 8 before 16; as text, "16" would
        // come first. Each region closes with its own sum, for office 5 in region 16: 0 + 0.5 =
        // 0.5 and 0.4 + 0.25 = 0.65.
        const char *text;
        std::optional<double> a, b;
        int dvojice = 0;
    } ocekavane[] = {
        {"ORP Beroun", {}, {}},
        {"Dřevina", {}, {}},
        {"Přírodní lesní oblast č. 3 Krušné hory", {}, {}},
        {"JD", 1, 0},
        {"Součet", 1, 0},
        {"Přírodní lesní oblast č. 16 Brdy", {}, {}},
        {"BK", 0, 0.4, 1},
        {"SM", 0.5, 0.25, -1},
        {"Součet", 0.5, 0.65},
        {"ORP Příbram", {}, {}},
        {"Dřevina", {}, {}},
        {"Přírodní lesní oblast č. 8 Křivoklátsko", {}, {}},
        {"DB", 0, 1.5},
        {"Součet", 0, 1.5},
        {"Přírodní lesní oblast č. 16 Brdy", {}, {}},
        {"SM", 2, 0},
        {"Součet", 2, 0},
    };
    for (size_t i = 0; i < std::size(ocekavane); ++i) {
        const auto &o = ocekavane[i];
        int r = 2 + int(i);
        // BK is expected in row 8 and SM in row 9. If they come swapped, the check for BK moves
        // down by 1 and the one for SM up by 1, so each still meets its own values.
        if (o.dvojice && list.text(r, 1) != QString::fromUtf8(o.text))
            r += o.dvojice;
        EXPECT_EQ(list.text(r, 1), QString::fromUtf8(o.text)) << "row " << r;
        // Headings carry no numbers, so their cells in columns 6 and 7 are not checked. Where `a`
        // is given, `b` is given too.
        if (o.a) {
            EXPECT_NEAR(list.cislo(r, 6), *o.a, 1e-12) << "row " << r;
            EXPECT_NEAR(list.cislo(r, 7), *o.b, 1e-12) << "row " << r;
        }
    }
    EXPECT_TRUE(list.prazdna(2 + int(std::size(ocekavane)), 1));
    // Office 41 was added first, so finding office 5 at the front shows that the set itself was
    // reordered and not just the output.
    EXPECT_EQ(static_cast<TPlochyORP_FenKlas *>(sada.Get(0))->nORP, 5) << "the set stays sorted";
}

TEST_F(WorkbookBlocksTest, ZonesWithoutTheirTemplateOrAWrongSetAreSkipped)
{
    auto odd = oddeleniSPorosty(1, {{{{"PAS_OHR", "A"}},
                                     {{{}, {{{{"VEK", "50"}, {"ETAZ_PP", "1"}},
                                             {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"IMISE", "1"}}}}}}}}});
    TPlochyDR_ImiseMN sada;
    PripoctiBloku(sada, *odd);
    // An empty folder stands in for the template folder. The set does have a row for zone A, so
    // the block gets as far as needing the template, and the failure must reach the user as a
    // message naming it.
    QTemporaryDir bezSablon;
    EXPECT_FALSE(ProvedBlokSestavy([&] { VlastniKrokyBlok56(*unit, sada, bezSablon.path()); }));
    EXPECT_TRUE(host.messages().join('\n').contains(QStringLiteral("PlDrImise"))) << host.messages().join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(vystup(QStringLiteral("PlDrImiseA"))));

    testing::CapturedProtocol protokol;
    // A set of another class is refused with one protocol line that names the class, and again no
    // workbook appears.
    TPlochyOLHMN jina;
    EXPECT_FALSE(ProvedBlokSestavy([&] { VlastniKrokyBlok56(*unit, jina, program()); }));
    ASSERT_EQ(protokol.lines.size(), 1);
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("TPlochyOLHMN"))) << protokol.lines[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(vystup(QStringLiteral("PlDrImiseA"))));
}

TEST_F(WorkbookBlocksTest, EveryBlockOverAGeneratedStore)
{
    {
        // The store is filled in a scope of its own, so `m` is gone before the unit is opened on
        // the same store below.
        auto m = store.open();
        for (int i = 1; i <= 3; ++i) {
            auto odd = gen98::testing::makeCompartment(i, 3);
            int k = 0;
            TStatistickaMnozina::proKazdouEtaz(*odd, [&](TEtaz &etaz) {
                // The ages run 15, 35 and so on up to 155 and then repeat, which spreads the
                // storeys over different age classes. The counter starts again with each
                // compartment.
                nastav(&etaz, {{"VEK", QString::number(15 + 20 * (k++ % 8))}});
                TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                    // `k` has already been raised for this storey, so the first storey gets class
                    // "A", the second "B". The damage extents follow the same counter: 15, 20, 10
                    // and round again.
                    nastav(&dr, {{"GEN_KLAS", k % 2 ? "A" : "B"}});
                    nastav(gen98::testing::addTo(dr.PoskozeniMN(), QStringLiteral("26")),
                           PoskozeniBloku(26, 10 + k % 3 * 5));
                });
            });
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        }
    }
    // The unit is opened only after the compartments were saved, so the calculation works on what
    // the store gives back.
    unit = openUnitOn(store);
    const struct {
        const char *slot, *sablona;
        VyplneniBloku blok;
        int radekDat; // the first data row; 0: no simple line count
        int sloupec;  // a column every line fills
        // The parcel category and manager sheets end with a total row, which the line count
        // includes.
        int navic;    // lines besides the set's rows
    } bloky[] = {
        {"PlochyORP_SK_BzlJpOstMN", "SkBzlJpOst", VyplnBlok54, 5, 2, 0},
        {"PlochyORP_KatParKodMN", "KatParKod", VyplnBlok55, 5, 2, 1},
        {"PlochyOLHMN", "SumOLH", VyplnBlok57, 5, 7, 1},
        {"PlochyDR_LoupaniMN", "Loupani", VyplnBlok58, 0, 0, 0},
        {"VybLHPZurnakMN", "VybLHPZrk", VyplnBlok59, 5, 1, 0},
        {"VybLHPZurnakDrevinyMN", "VybLHPZrkDreviny", VyplnBlok60, 5, 1, 0},
        {"PlochyORP_FenKlasMN", "OrpFenKl", VyplnBlok61, 0, 0, 0},
    };
    // The sets are switched on before the one ProvedVypocty pass that computes them.
    for (const auto &b : bloky)
        StatistickaSadaCelku(*unit, QString::fromLatin1(b.slot))->SetProvadetVypocet(true);
    // Kept out of the table because its block takes the template folder and writes its own
    // workbooks, so it does not fit the common signature.
    TStatistickaMnozina *imise = StatistickaSadaCelku(*unit, QStringLiteral("PlochyDR_ImiseMN"));
    imise->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();

    // Capturing starts after the calculation, so the count at the end covers the filling alone;
    // the one expected line is the row count of the species extract.
    testing::CapturedProtocol protokol;
    for (const auto &b : bloky) {
        SCOPED_TRACE(b.sablona);
        TStatistickaMnozina *sada = StatistickaSadaCelku(*unit, QString::fromLatin1(b.slot));
        EXPECT_GT(sada->GetCount(), 0);
        PRECTI(list, vypln(QString::fromLatin1(b.sablona), b.blok, *sada));
        if (b.radekDat) {
            EXPECT_EQ(list.radkuSHodnotou(b.radekDat, b.sloupec), sada->GetCount() + b.navic);
        } else {
            // The genetic class sheet begins in row 2 and the bark peeling sheet has its heading
            // in row 4, so one of the two cells must be filled.
            EXPECT_FALSE(list.prazdna(2, 1) && list.prazdna(4, 1)) << "lines written";
        }
    }
    ASSERT_TRUE(ProvedBlokSestavy([&] { VlastniKrokyBlok56(*unit, *imise, program()); }));
    EXPECT_TRUE(QFileInfo::exists(vystup(QStringLiteral("PlDrImiseA")))) << "the fixture's stands lie in zone A";
    EXPECT_EQ(protokol.lines.size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

} // namespace
} // namespace pluvo
