// The workbooks of the category, management-set and organisational-unit
// sets filled as the run fills them, over sets with known rows, saved and
// read back by openpyxl: the lines between "Zacatek" and "konec", the
// numbered totals, the subtotals with their borders, the district,
// administration and unit totals, and the rounded increments with their
// totals; empty sets as the reports show them.

#include "forest/reports/workbooks/BlokyKategorii.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_KategorieAHS.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace pluvo {
namespace {

using sestavytest::ListZpet;
using sestavytest::listZpet;

// Gives the expected literal the same type as tx() returns, so that EXPECT_EQ compares contents
// and not pointers. It must not get a null pointer; the tables below that mark empty cells with
// nullptr branch before calling it.
std::string txt(const char *t)
{
    return t;
}

// A cell's value as its text: the workbook stores texts that read as
// numbers as numbers, as the spreadsheet does.
std::string tx(const QJsonValue &v)
{
    // Fifteen significant digits in 'g' form drop trailing zeros, so a cell holding 10.0 reads as
    // "10" and matches the text put into the row. A value that is neither number nor text, such as
    // a missing cell, gives an empty string.
    return (v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString()).toStdString();
}

// Keeps the order and the number of the cells, so comparing the result with a list checks the
// sorting and the length of a column at once.
std::vector<std::string> texty(const QList<QJsonValue> &bunky)
{
    std::vector<std::string> out;
    for (const QJsonValue &v : bunky)
        out.push_back(tx(v));
    return out;
}

// Each test gets a fresh object with its own directory, host and unit, because googletest
// constructs the fixture anew for every test. The open workbooks are not members here, so they are
// closed both before and after a test; otherwise a workbook of one test could be the current one
// in the next.
class BlokyKategoriiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        ZavriVsechnySesity();
        // The templates have to be in the directory before vypln runs, since it builds the
        // template's path from the same directory.
        sestavytest::zapisSablony(dir.path());
        // This code is what the header check in B2 of the first test reads back.
        celek.LHC()->FLHC_KOD = 901001;
    }
    void TearDown() override { ZavriVsechnySesity(); }

    // The block's template opened as the run opens it, filled, the header
    // cells filled and the workbook saved; the output's path.
    QString vypln(const char *sablona, VyplneniBloku vyplneni, TStatistickaMnozina &sada)
    {
        // The steps below pass no workbook to each other: filling, header cells and saving act on
        // the workbook opened here. Their order therefore matters, and anything written after the
        // save would be missing from the file that is read back.
        OtevriSablonu(CestaSablony(dir.path(), QString::fromLatin1(sablona)), true);
        // The lambda binds the unit and the set, as the block runner takes a callable without
        // arguments. A failure is only recorded, so the workbook is still saved and the test's
        // cell checks show how far the filling got.
        EXPECT_TRUE(ProvedBlokSestavy([&] { vyplneni(celek, sada); })) << sablona;
        VyplnPojmenovaneBunkyZLHC(celek.LHC());
        EXPECT_TRUE(UlozSestavuDoVypoctu(dir.path(), QString::fromLatin1(sablona)));
        return CestaSestavy(dir.path(), QString::fromLatin1(sablona));
    }

    // Adds a row to the set and returns it for the test to fill. The cast is not checked at run
    // time, so R must be the row type that the given set creates, as TPorostyPoKategoriich is for
    // TPorostyPoKategoriichMN.
    template <typename R> R &radek(TStatistickaMnozina &sada, const QString &jmeno)
    {
        sada.SetNovyPrvekVzdy(jmeno);
        return *static_cast<R *>(sada.AktualniPrvek());
    }

    // Members are destroyed in reverse order, so the unit goes first, then the host, and the
    // directory with its files last.
    QTemporaryDir dir;
    port::ScriptedHost host;
    TLesniCelek celek;
};

// Fills two rows that differ in which area is set, so that the area column E and the overlap
// column F cannot be confused: row "a" has 2.5 and 0, row "b" has 0 and 2.5.
TEST_F(BlokyKategoriiTest, StandsByCategoryBetweenTheNamedCells)
{
    TPorostyPoKategoriichMN sada;
    auto &a = radek<TPorostyPoKategoriich>(sada, QStringLiteral("a"));
    a.NKategorie = QStringLiteral("10");
    a.NOdd = 7;
    a.NDil = QStringLiteral("A");
    a.NPor = QStringLiteral("1");
    a.NPlocha = 2.5;
    auto &b = radek<TPorostyPoKategoriich>(sada, QStringLiteral("b"));
    b.NKategorie = QStringLiteral("32a");
    b.NOdd = 7;
    b.NPrekryv = 2.5;
    VOREM_READ_BACK(json, vypln("porPoKtg", &VyplnBlok1, sada));
    const ListZpet l = listZpet(json);
    // The data begin in row 4, and the whole column is compared, so a third line would fail here
    // too.
    EXPECT_EQ(texty(l.sloupec(QStringLiteral("A"), 4)), (std::vector<std::string>{"10", "32a"}));
    EXPECT_EQ(tx(l.bunka(QStringLiteral("B4"))), txt("7"));
    EXPECT_EQ(l.bunka(QStringLiteral("E4")), QJsonValue(2.5));
    EXPECT_EQ(l.bunka(QStringLiteral("F4")), QJsonValue(0)) << "numbers written as they are, zero too";
    EXPECT_EQ(l.bunka(QStringLiteral("F5")), QJsonValue(2.5));
    EXPECT_EQ(tx(l.bunka(QStringLiteral("B2"))), txt("901001")) << "the header cell";
    // Two lines occupy rows 4 and 5, so the name has to refer to row 6, the row directly after the
    // last line.
    EXPECT_EQ(json[QStringLiteral("names")].toObject()[QStringLiteral("konec")].toString(),
              QStringLiteral("List1!$A$6"));
}

// The five areas all differ, so a value written to a neighbouring column is noticed. They are
// binary fractions, which lets the cells be compared exactly.
TEST_F(BlokyKategoriiTest, StandsByCategoryWithLandKindsFromKk)
{
    TPorostyPoKategoriichBzlJpMN sada;
    auto &a = radek<TPorostyPoKategoriichBzlJP>(sada, QStringLiteral("a"));
    a.NKategorie = QStringLiteral("10");
    a.NOdd = 3;
    a.NPlochaPorostni = 1.75;
    a.NPlochaBZL = 0.5;
    a.NPlochaJP = 0.25;
    a.NPlochaPUPFL = 2.5;
    a.NPrekryvPUPFL = 0.125;
    VOREM_READ_BACK(json, vypln("porPoKtgBzlJp", &VyplnBlok2, sada));
    const ListZpet l = listZpet(json);
    const struct {
        const char *adresa;
        double hodnota;
    } cisla[] = {{"E4", 1.75}, {"F4", 0.5}, {"G4", 0.25}, {"H4", 2.5}, {"J4", 0}, {"M4", 0.125}};
    for (const auto &c : cisla)
        EXPECT_EQ(l.bunka(QString::fromLatin1(c.adresa)), QJsonValue(c.hodnota)) << c.adresa;
    // The message counts columns from 0: A is 0, so column 8 is I. J4 beside it is written and
    // holds 0, hence an empty cell and a zero are told apart here.
    EXPECT_TRUE(l.prazdna(QStringLiteral("I4"))) << "column 8 is not written";
    EXPECT_EQ(tx(l.bunka(QStringLiteral("A4"))), txt("10"));
}

// Storeys of three category and management-set groups, in this order.
void etazeTriSkupin(TStatistickaMnozina &sada)
{
    // Four storeys form three groups, as a group is the pair of category and management set. The
    // first two share 10 and 245 and add up to 1.5 + 0.25 = 1.75; the third has the same set 245
    // but category 10/32a, so grouping by the set alone would wrongly join it to them.
    const struct {
        const char *ktg, *hs;
        int odd;
        double plocha;
    } etaze[] = {{"10", "245", 1, 1.5}, {"10", "245", 2, 0.25}, {"10/32a", "245", 1, 1}, {"21b", "243", 3, 2}};
    int n = 0;
    for (const auto &e : etaze) {
        // The running number is the row's name and also its NPSK, which keeps the four storeys
        // distinct even where all their other codes agree.
        sada.SetNovyPrvekVzdy(QString::number(++n));
        auto &r = *static_cast<TEtazeDleKtgHS *>(sada.AktualniPrvek());
        r.NKtg = QString::fromLatin1(e.ktg);
        r.NHS = QString::fromLatin1(e.hs);
        r.NOdd = e.odd;
        r.NDil = QStringLiteral("A");
        r.NPor = QStringLiteral("1");
        r.NPSK = QString::number(n);
        r.NEtaz = QStringLiteral("1");
        r.NEtaz_PP1 = e.plocha;
    }
}

// Here only the totals are written, one line per group from row 10, without the storeys that the
// next test expects between them.
TEST_F(BlokyKategoriiTest, TotalsByCategoryNumberedFromZeroExceptTheLast)
{
    TEtazeDleKtgHSMN sada;
    etazeTriSkupin(sada);
    VOREM_READ_BACK(json, vypln("SoubPoKtg", &VyplnBlok5, sada));
    const ListZpet l = listZpet(json);
    // Sorted by category and management set: 10 245, 10/32a 245, 21b 243.
    EXPECT_EQ(texty(l.sloupec(QStringLiteral("C"), 10)), (std::vector<std::string>{"10", "10/32a", "21b"}));
    EXPECT_EQ(tx(l.bunka(QStringLiteral("A10"))), txt("0"));
    EXPECT_EQ(tx(l.bunka(QStringLiteral("A11"))), txt("1"));
    EXPECT_TRUE(l.prazdna(QStringLiteral("A12"))) << "the last total carries no number";
    EXPECT_EQ(tx(l.bunka(QStringLiteral("B10"))), txt("Za kategorii"));
    EXPECT_EQ(tx(l.bunka(QStringLiteral("D10"))), txt("Hosp.soubor"));
    EXPECT_EQ(texty(l.sloupec(QStringLiteral("E"), 10)), (std::vector<std::string>{"245", "245", "243"}));
    // The first value is the sum of two storeys, 1.5 + 0.25; the other groups have one storey each
    // and repeat its area.
    EXPECT_EQ(l.sloupec(QStringLiteral("G"), 10), (QList<QJsonValue>{1.75, 1, 2}));
}

// The row numbers follow from the group sizes 2, 1 and 1: two storeys in 5 and 6 with their
// subtotal in 7, one in 8 with 9, one in 10 with 11. Another storey in etazeTriSkupin would shift
// all rows after it.
TEST_F(BlokyKategoriiTest, StoreysWithASubtotalAfterEachGroup)
{
    TEtazeDleKtgHSMN sada;
    etazeTriSkupin(sada);
    VOREM_READ_BACK(json, vypln("EtKtgHS", &VyplnBlok6, sada));
    const ListZpet l = listZpet(json);
    // Storey lines in rows 5, 6, 8 and 10; subtotals in 7, 9 and 11.
    for (const char *r : {"5", "6", "8", "10"}) {
        // Column B tells the two kinds of line apart: it carries the label on a subtotal and stays
        // empty on a storey line, while E is filled on both.
        EXPECT_FALSE(l.prazdna(QStringLiteral("E") + QLatin1String(r))) << r;
        EXPECT_TRUE(l.prazdna(QStringLiteral("B") + QLatin1String(r))) << r;
    }
    const struct {
        int radek;
        const char *ktg, *hs;
        double plocha;
    } mezisoucty[] = {{7, "10", "245", 1.75}, {9, "10/32a", "245", 1}, {11, "21b", "243", 2}};
    for (const auto &m : mezisoucty) {
        const QString r = QString::number(m.radek);
        EXPECT_EQ(tx(l.bunka(QStringLiteral("B") + r)), txt("Za kategorii:")) << m.radek;
        EXPECT_EQ(tx(l.bunka(QStringLiteral("C") + r)), txt(m.ktg)) << m.radek;
        EXPECT_EQ(tx(l.bunka(QStringLiteral("D") + r)), txt("Hosp.soub.:")) << m.radek;
        EXPECT_EQ(tx(l.bunka(QStringLiteral("E") + r)), txt(m.hs)) << m.radek;
        EXPECT_EQ(l.bunka(QStringLiteral("K") + r), QJsonValue(m.plocha)) << m.radek;
        // A thick line above and below the subtotal, over 14 cells from A.
        for (int radek : {m.radek - 1, m.radek}) {
            // The border read is the bottom one of a cell, so the line above subtotal 7 is found
            // on row 6 and the line below it on row 7. N is the fourteenth column and still has
            // the line; O is the first without it.
            EXPECT_EQ(l.okraj(QStringLiteral("A%1").arg(radek)), QStringLiteral("thick")) << radek;
            EXPECT_EQ(l.okraj(QStringLiteral("N%1").arg(radek)), QStringLiteral("thick")) << radek;
            EXPECT_TRUE(l.okraj(QStringLiteral("O%1").arg(radek)).isEmpty()) << radek;
        }
    }
    EXPECT_EQ(tx(l.bunka(QStringLiteral("C5"))), txt("10"));
    EXPECT_EQ(tx(l.bunka(QStringLiteral("F6"))), txt("2"));
    EXPECT_EQ(l.bunka(QStringLiteral("K6")), QJsonValue(0.25));
    // The last group's subtotal is in row 11 and no total over all groups follows it.
    EXPECT_TRUE(l.prazdna(QStringLiteral("B12")));
}

// The blocks take their sets through the common base type, so one table can drive four of them.
// Two blocks share the storey set, which stays empty throughout.
TEST_F(BlokyKategoriiTest, EmptySetsWriteTheirTemplatesOnly)
{
    TEtazeDleKtgHSMN etaze;
    TEtazeDleReviruHSMN revire;
    TPrirustyPoHS_ZvlSt_KtgMN prirusty;
    // The template, its filling, the set and the first row below its
    // headings.
    const struct {
        const char *sablona;
        VyplneniBloku blok;
        TStatistickaMnozina *sada;
        int od;
    } bloky[] = {{"EtKtgHS", &VyplnBlok6, &etaze, 5},
                 {"SoubPoKtg", &VyplnBlok5, &etaze, 10},
                 {"SoubPoRevirech", &VyplnBlok7, &revire, 10},
                 {"Prirusty", &VyplnBlok32, &prirusty, 5}};
    for (const auto &b : bloky) {
        VOREM_READ_BACK(json, vypln(b.sablona, b.blok, *b.sada));
        const ListZpet l = listZpet(json);
        // The range depends on where the template's headings end: rows 5 to 12 for a block
        // starting at 5, but only 10 to 12 for one starting at 10.
        for (int r = b.od; r <= 12; ++r)
            for (const char *c : {"A", "B", "C", "K"})
                EXPECT_TRUE(l.prazdna(QLatin1String(c) + QString::number(r))) << b.sablona << ' ' << c << r;
        // A cell without a border has no entry under "borders", so an undefined value means that
        // no subtotal line was drawn at A6.
        EXPECT_TRUE(json[QStringLiteral("sheets")].toObject()[QStringLiteral("List1")].toObject()[QStringLiteral(
                                                                                              "borders")]
                        .toObject()
                        .value(QStringLiteral("A6"))
                        .isUndefined())
            << b.sablona;
    }
}

// The storeys are added out of order, so the expected columns also check the sorting by
// administration, district and management set. Two of them share 2, 14 and 245 and become one line
// with 1 + 0.25 = 1.25.
TEST_F(BlokyKategoriiTest, TotalsByAdministrationDistrictAndManagementSet)
{
    TEtazeDleReviruHSMN sada;
    const struct {
        const char *sprava, *revir, *hs;
        double plocha;
    } etaze[] = {{"2", "14", "245", 1}, {"1", "3", "245", 0.5}, {"2", "14", "245", 0.25}, {"1", "3", "243", 2}};
    int n = 0;
    for (const auto &e : etaze) {
        sada.SetNovyPrvekVzdy(QString::number(++n));
        auto &r = *static_cast<TEtazeDleReviruHS *>(sada.AktualniPrvek());
        r.NSprava = QString::fromLatin1(e.sprava);
        r.NRevir = QString::fromLatin1(e.revir);
        r.NHS = QString::fromLatin1(e.hs);
        r.NOdd = n;
        r.NEtaz_PP1 = e.plocha;
    }
    VOREM_READ_BACK(json, vypln("SoubPoRevirech", &VyplnBlok7, sada));
    const ListZpet l = listZpet(json);
    EXPECT_EQ(texty(l.sloupec(QStringLiteral("B"), 10)),
              (std::vector<std::string>{"Správa: 1", "Správa: 1", "Správa: 2"}));
    EXPECT_EQ(texty(l.sloupec(QStringLiteral("C"), 10)),
              (std::vector<std::string>{"Revír: 3", "Revír: 3", "Revír: 14"}));
    EXPECT_EQ(texty(l.sloupec(QStringLiteral("E"), 10)), (std::vector<std::string>{"243", "245", "245"}));
    EXPECT_EQ(l.sloupec(QStringLiteral("G"), 10), (QList<QJsonValue>{2, 0.5, 1.25}));
    // Three lines are written but only two are numbered, from 0; the last total again has no
    // number.
    EXPECT_EQ(texty(l.sloupec(QStringLiteral("A"), 10)), (std::vector<std::string>{"0", "1"}));
}

// Checks the nesting of three levels of totals. When the administration changes, the district
// total has to come before the administration total, as rows 9 and 10 show, and after the last
// compartment the unit total closes both.
TEST_F(BlokyKategoriiTest, CompartmentsWithDistrictAdministrationAndUnitTotals)
{
    TOddeleniPoOrgUrovnichMN sada;
    // Levels and compartment; the areas grow with the compartment.
    const int radky[][3] = {{2, 1, 4}, {1, 1, 2}, {1, 1, 1}, {1, 2, 3}};
    // Each row is level 1, level 2 and compartment, in mixed order. The areas are derived from the
    // compartment: number 3 has 3 of stand land and 30 in all, so the unit's totals are 1 + 2 + 3
    // + 4 = 10 and 100.
    for (const auto &r : radky) {
        sada.SetNovyPrvekVzdy(QString::number(r[2]));
        auto &o = *static_cast<TOddeleniPoOrgUrovnich *>(sada.AktualniPrvek());
        o.NORG_UROVEN1 = r[0];
        o.NORG_UROVEN2 = r[1];
        o.NOdd = r[2];
        o.NPorostniPuda = r[2];
        o.NPlCelk = 10 * r[2];
    }
    VOREM_READ_BACK(json, vypln("OddOrgUr", &VyplnBlok10, sada));
    const ListZpet l = listZpet(json);
    // Compartments 1 and 2 (1/1), the district total, 3 (1/2), the
    // district and the administration totals, 4 (2/1), then the last
    // district, administration and the unit.
    const struct {
        // A nullptr stands for a cell that must be empty. Each total keeps only the codes of its
        // own level: both for a district, the first for an administration, neither for the unit.
        int radek;
        const char *a, *b, *c, *d;
        double porostni, celkem;
    } ocekavane[] = {
        {5, nullptr, "1", "1", "1", 1, 10},           {6, nullptr, "1", "1", "2", 2, 20},
        {7, "Za revír:", "1", "1", nullptr, 3, 30},   {8, nullptr, "1", "2", "3", 3, 30},
        {9, "Za revír:", "1", "2", nullptr, 3, 30},   {10, "Za správu:", "1", nullptr, nullptr, 6, 60},
        {11, nullptr, "2", "1", "4", 4, 40},          {12, "Za revír:", "2", "1", nullptr, 4, 40},
        {13, "Za správu:", "2", nullptr, nullptr, 4, 40}, {14, "Za LHC:", nullptr, nullptr, nullptr, 10, 100},
    };
    for (const auto &o : ocekavane) {
        const QString r = QString::number(o.radek);
        const char *const sloupce[] = {"A", "B", "C", "D"};
        const char *const hodnoty[] = {o.a, o.b, o.c, o.d};
        for (int k = 0; k < 4; ++k) {
            const QString adresa = QLatin1String(sloupce[k]) + r;
            if (hodnoty[k])
                EXPECT_EQ(tx(l.bunka(adresa)), txt(hodnoty[k])) << adresa.toStdString();
            else
                EXPECT_TRUE(l.prazdna(adresa)) << adresa.toStdString();
        }
        EXPECT_EQ(l.bunka(QStringLiteral("E") + r), QJsonValue(o.porostni)) << o.radek;
        EXPECT_EQ(l.bunka(QStringLiteral("K") + r), QJsonValue(o.celkem)) << o.radek;
        // Only total lines have a label in column A, so the label also decides where the thick
        // line is expected. It runs from A to K; L must be free of it.
        if (o.a) {
            EXPECT_EQ(l.okraj(QStringLiteral("A") + r), QStringLiteral("thick")) << o.radek;
            EXPECT_EQ(l.okraj(QStringLiteral("K") + r), QStringLiteral("thick")) << o.radek;
            EXPECT_TRUE(l.okraj(QStringLiteral("L") + r).isEmpty()) << o.radek;
        }
    }
    EXPECT_TRUE(l.prazdna(QStringLiteral("A15")));
}

// Unlike the blocks over empty sets above, this one still writes a line: the unit total moves up
// to the first data row, 5, and its seven area columns hold zeros, not blanks.
TEST_F(BlokyKategoriiTest, EmptyCompartmentSetWritesTheUnitTotalWithZeros)
{
    TOddeleniPoOrgUrovnichMN sada;
    VOREM_READ_BACK(json, vypln("OddOrgUr", &VyplnBlok10, sada));
    const ListZpet l = listZpet(json);
    EXPECT_EQ(tx(l.bunka(QStringLiteral("A5"))), txt("Za LHC:"));
    for (const char *c : {"E", "F", "G", "H", "I", "J", "K"})
        EXPECT_EQ(l.bunka(QLatin1String(c) + QStringLiteral("5")), QJsonValue(0)) << c;
    EXPECT_TRUE(l.prazdna(QStringLiteral("B5")));
    EXPECT_TRUE(l.prazdna(QStringLiteral("A6")));
}

// Totals are built from the values shown on the lines, not from the exact ones. For category 10
// the first increment is 2.5 + 2.5 = 5 exactly, but each value is shown as 2 and the total is 4;
// the second is 3.5 + 3.5 = 7, shown as 4 and 4 with a total of 8.
TEST_F(BlokyKategoriiTest, IncrementTotalsAddTheRoundedValues)
{
    TPrirustyPoHS_ZvlSt_KtgMN sada;
    // The halves pin down the rounding to the even neighbour: 0.5 gives 0, 1.5 and 2.5 give 2, 3.5
    // gives 4. The rows are added in an order that the block has to sort.
    const struct {
        const char *ktg, *hs;
        double cbp, pmp, cpp, plocha, sumVek;
    } radky[] = {{"32a", "21", 7.4, 1, 1, 1, 40},
                 {"10", "23", 2.5, 3.5, 0.5, 0.001, 0.05},
                 {"10", "21", 2.5, 3.5, 1.5, 2, 150}};
    for (const auto &r : radky) {
        sada.SetNovyPrvekVzdy(QString::fromLatin1(r.ktg) + QString::fromLatin1(r.hs));
        auto &p = *static_cast<TPrirustyPoHS_ZvlSt_Ktg *>(sada.AktualniPrvek());
        p.NKtg = QString::fromLatin1(r.ktg);
        p.NHS = QString::fromLatin1(r.hs);
        p.NCBP = r.cbp;
        p.NPMP = r.pmp;
        p.NCPP = r.cpp;
        p.NPrPlo = r.plocha;
        p.NSumVek = r.sumVek;
    }
    VOREM_READ_BACK(json, vypln("Prirusty", &VyplnBlok32, sada));
    const ListZpet l = listZpet(json);
    // From B5 down: 10 21, 10 23, the category total, 32a 21, its total,
    // the unit total.
    const struct {
        // Column H is the mean age, the sum of ages divided by the area: 150 / 2 = 75 and 40 / 1 =
        // 40. For 10 23 the quotient would be 0.05 / 0.001 = 50, but the area is too small and the
        // cell stays empty. Totals carry no age.
        int radek;
        const char *b, *d, *e, *f, *g, *h;
    } ocekavane[] = {
        {5, "10", "21", "2", "4", "2", "75"},
        {6, "10", "23", "2", "4", "0", nullptr}, // below 0.002 ha no mean age
        {7, "celkem za kategorii: 10", nullptr, "4", "8", "2", nullptr},
        {8, "32a", "21", "7", "1", "1", "40"},
        {9, "celkem za kategorii: 32a", nullptr, "7", "1", "1", nullptr},
        {10, "celkem za LHC: ", nullptr, "11", "9", "3", nullptr},
    };
    for (const auto &o : ocekavane) {
        const QString r = QString::number(o.radek);
        const char *const sloupce[] = {"B", "D", "E", "F", "G", "H"};
        const char *const hodnoty[] = {o.b, o.d, o.e, o.f, o.g, o.h};
        for (int k = 0; k < 6; ++k) {
            const QString adresa = QLatin1String(sloupce[k]) + r;
            if (hodnoty[k])
                EXPECT_EQ(tx(l.bunka(adresa)), txt(hodnoty[k])) << adresa.toStdString();
            else
                EXPECT_TRUE(l.prazdna(adresa)) << adresa.toStdString();
        }
    }
    // Lines above and below each total, over 14 cells from A.
    for (int radek : {6, 7, 8, 9, 10}) {
        // Totals stand in rows 7, 9 and 10. Rows 6 and 8 carry the line above a total, and row 9
        // serves both as the line below its own total and above the unit's.
        EXPECT_EQ(l.okraj(QStringLiteral("A%1").arg(radek)), QStringLiteral("thick")) << radek;
        EXPECT_EQ(l.okraj(QStringLiteral("N%1").arg(radek)), QStringLiteral("thick")) << radek;
    }
    // Row 5 is not next to any total, so it must stay without a line.
    EXPECT_TRUE(l.okraj(QStringLiteral("A5")).isEmpty());
    EXPECT_TRUE(l.prazdna(QStringLiteral("B11")));
}

TEST_F(BlokyKategoriiTest, StoreyBlocksFollowTheirOwnGates)
{
    // A unit without a source: a gated block is refused with a message,
    // nothing is refused when no block is gated.
    auto *sada = dynamic_cast<TEtazeDleKtgHSMN *>(StatistickaSadaCelku(celek, QStringLiteral("LEtazeDleKtgHSMN")));
    // The cast gives null both for an unknown slot and for a set of another type; the test has to
    // stop here, since the loop dereferences the pointer.
    ASSERT_NE(sada, nullptr);
    // The two switches of the storey set and whether a message is expected. Either one alone is
    // enough to have a block attempted.
    const struct {
        bool et, sum;
        bool zapnuto;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto &c : cases) {
        // The unit and the host are shared by the cases, so the messages are cleared and both
        // switches set each time; otherwise the second case's message would be counted in the
        // third.
        host.clear();
        sada->SetProvadetVypocetEt(c.et);
        sada->SetProvadetVypocetSum(c.sum);
        // No workbook results in any of the cases, so the returned list cannot tell a skipped
        // block from a refused one. Only the number of messages does.
        EXPECT_TRUE(ProvedBlokySestav(celek, BlokySestavLCR(), dir.path()).isEmpty());
        EXPECT_EQ(host.messages().size(), c.zapnuto ? 1 : 0) << c.et << c.sum;
    }
}

} // namespace
} // namespace pluvo
