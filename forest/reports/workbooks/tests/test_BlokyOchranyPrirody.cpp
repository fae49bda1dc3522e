// The nature-protection workbooks filled as the run fills them and read
// back by openpyxl: the sections of "OchrPrSum" with their borders,
// subtotals and shares, those of "SkOchrPrir" from the template's format
// rows with their group, zone, area and section totals; then both over a
// generated store (a stand group without storeys, stands with empty and
// lettered levels) beside the same areas summed by SQL from the store's
// tables read by pxlib.

#include "forest/reports/workbooks/BlokyOchranyPrirody.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"

#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_OchranaPrirody.h"
#include "forest/reports/statistics/tests/SqlReference.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <array>
#include <map>

namespace pluvo {
namespace {

using namespace gen98::testing;
using sestavytest::ListZpet;
using sestavytest::listZpet;

// "B7" of a row and column (columns up to Z).
QString bunkaOchrany(int r, int c)
{
    // Columns count from 1: row 7 and column 2 give 'A' + 1, thus "B7". Column 27 would run past Z
    // into a character that is no column letter.
    return QString(QChar(u'A' + (c - 1))) + QString::number(r);
}

// Extends the store fixture, which supplies the unit, the store and the templates. Tests with rows
// made by hand go through vypln and the macro below; the last test replaces the unit by one opened
// over a generated store and runs the whole calculation.
class ProtectionWorkbookTest : public sestavytest::BlokyNaUlozistiTest {
protected:
    void SetUp() override
    {
        BlokyNaUlozistiTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be asked for
        // here before the unit is dereferenced.
        if (HasFatalFailure())
            return;
        // These values return in the workbooks' headers, as the unit's name and as "Platnost:
        // 1.1.2020 - 31.12.2029".
        stattest::nastav(unit->LHC(),
                         {{"LHC_NAZ", "Horní Les"}, {"LHP_OD", "1.1.2020"}, {"LHP_DO", "31.12.2029"}});
    }

    // The block as the run makes it; the output read back by openpyxl.
    QJsonObject vypln(int cislo, TStatistickaMnozina &sada)
    {
        // The block is looked up by number in the run's own table, so its template, filling
        // function and output name are the ones the run uses. Number 3 makes the stand-group
        // workbook, number 4 the summary.
        const BlokSestavy *blok = nullptr;
        for (const BlokSestavy &b : BlokySestavLCR())
            if (b.cislo == cislo)
                blok = &b;
        EXPECT_NE(blok, nullptr);
        OtevriSablonu(sablona(QString::fromLatin1(blok->sablona)), true);
        EXPECT_TRUE(ProvedBlokSestavy([&] { blok->vyplneni(*unit, sada); }));
        const QString cesta = CestaSestavy(unit->ZdrojNazev(), QString::fromLatin1(blok->vystup));
        // Takes no workbook, only a path: it saves the current one, so it must follow the filling
        // and come before the file is read.
        UlozAktualniSesitJako(cesta);
        QString chybi;
        const QJsonObject json = excel::test::ReadBackWithOpenpyxl(cesta, &chybi);
        // The reason is only noted here. GTEST_SKIP returns without a value, so it cannot be used
        // in a function that returns an object; the macro below skips from the test body.
        if (!chybi.isEmpty())
            m_bezOpenpyxl = chybi;
        return json;
    }

    // Empty as long as the reader could be used. It is set by vypln and must be examined before
    // any cell is compared.
    QString m_bezOpenpyxl;
};

// A macro, because GTEST_SKIP has to return from the test itself and `list` has to be declared in
// the test's scope. It expands to several statements, so it cannot be the sole body of an if, and
// two uses with the same name need separate scopes.
#define PRECTI_OCHRANU(list, cislo, sada)                                                                    \
    const ListZpet list = listZpet(vypln(cislo, sada));                                                      \
    if (!m_bezOpenpyxl.isEmpty())                                                                            \
        GTEST_SKIP() << "python3-openpyxl is not installed: " << m_bezOpenpyxl.toStdString();

// One line of a sheet from column 1 to `sloupcu`: texts as they are,
// numbers to four decimals, empty cells as "".
QStringList radekListu(const ListZpet &list, int r, int sloupcu)
{
    // The fixed format keeps numbers and texts apart: a code stored as the number 5 reads
    // "5.0000", while the text "5" would stay "5". It also hides the tiny errors of summed
    // doubles.
    QStringList out;
    for (int c = 1; c <= sloupcu; ++c) {
        const QJsonValue v = list.bunka(bunkaOchrany(r, c));
        out << (v.isDouble() ? QString::number(v.toDouble(), 'f', 4) : v.toString());
    }
    return out;
}

TPlochyOchrPrir *radekSouhrnu(TPlochyOchrPrirMN &sada, const char *druh, int kod, const char *jmeno,
                              const char *zona, double porPuda, double bzl = 0, double jine = 0,
                              double ost = 0)
{
    // Kind, code, name and zone together identify the row. The areas below are assigned, not
    // added, so every call in a test uses a combination of its own. The name is converted from
    // UTF-8 because it has accented letters; the kind and the zone are plain ASCII.
    TPlochyOchrPrir *r = sada.najdiNeboVytvorPrvekOchr(QString::fromLatin1(druh), kod,
                                                       QString::fromUtf8(jmeno), QString::fromLatin1(zona));
    r->porPuda = porPuda;
    r->Bzl_Pl = bzl;
    r->Jine_Pl = jine;
    r->Ost_PL = ost;
    return r;
}

// The sections come out as CHKO, NP, PO and EVL although EVL is added first, and zone 1 comes
// before zone 2 although it is added second. An area's own subtotal appears only where the section
// has more than one area.
TEST_F(ProtectionWorkbookTest, SummaryWorkbookSectionsSubtotalsAndShares)
{
    TPlochyOchrPrirMN sada;
    sada.SetProvadetVypocet(true);
    // The denominator of the shares. Zone 2 of CHKO 5 has 10 + 1 + 0.5 = 11.5 in the sum column
    // and 0.25 of other land beside it; its share counts both, 11.75 / 200 = 5.875 %, shown as
    // 5.88.
    sada.SetplochaLHC(200);
    // CHKO 5 in two zones (one area: no area subtotal); NP 2 and 3 (two
    // areas: a subtotal after each); EVL and PO sections; an apostrophe.
    radekSouhrnu(sada, "EVL", 1002, "1002-Údolí 'Na Skále'", "0", 1.25);
    radekSouhrnu(sada, "CHKO", 5, "5-Křivoklátsko", "2", 10, 1, 0.5, 0.25);
    radekSouhrnu(sada, "CHKO", 5, "5-Křivoklátsko", "1", 3);
    radekSouhrnu(sada, "NP", 3, "3-Šumava", "B", 4);
    radekSouhrnu(sada, "NP", 2, "2-Podyjí", "A", 1, 0, 0, 1);
    // Names lose what precedes the hyphen, so "5-Křivoklátsko" is shown as "Křivoklátsko"; this
    // one has no hyphen and must stay whole. Zone "0" adds no zone text to the name.
    radekSouhrnu(sada, "PO", 7, "Bez pomlčky", "0", 0.005);
    PRECTI_OCHRANU(list, 4, sada);

    EXPECT_EQ(list.bunka(QStringLiteral("B2")).toString(), QStringLiteral("Horní Les"));
    EXPECT_EQ(list.bunka(QStringLiteral("E2")).toString(), QStringLiteral("Platnost: 1.1.2020 - 31.12.2029"));
    const struct {
        int radek;
        QStringList bunky;
        bool ohraniceni; // bottom borders on the line and the one above
    } radky[] = {
        {5, {"", "Chráněné krajinné oblasti (CHKO)", "", "", "", "", "", ""}, true},
        {6,
         {"5.0000", "Křivoklátsko  1 zóna", "3.0000", "0.0000", "0.0000", "3.0000", "0.0000", "1.5000"},
         false},
        {7,
         {"5.0000", "Křivoklátsko  2 zóna", "10.0000", "1.0000", "0.5000", "11.5000", "0.2500", "5.8800"},
         false},
        {8, {"", "Celkem  za CHKO:", "13.0000", "1.0000", "0.5000", "14.5000", "0.2500", "7.3800"}, true},
        {9, {"", "Národní parky (NP)", "", "", "", "", "", ""}, true},
        {10, {"2.0000", "Podyjí  A zóna", "1.0000", "0.0000", "0.0000", "1.0000", "1.0000", "1.0000"}, false},
        {11, {"", "Celkem NP Podyjí:", "1.0000", "0.0000", "0.0000", "1.0000", "1.0000", "1.0000"}, true},
        {12, {"3.0000", "Šumava  B zóna", "4.0000", "0.0000", "0.0000", "4.0000", "0.0000", "2.0000"}, false},
        {13, {"", "Celkem NP Šumava:", "4.0000", "0.0000", "0.0000", "4.0000", "0.0000", "2.0000"}, true},
        {14, {"", "Celkem  za NP:", "5.0000", "0.0000", "0.0000", "5.0000", "1.0000", "3.0000"}, true},
        {15, {"", "NATURA 2000 - Ptačí oblasti (PO)", "", "", "", "", "", ""}, true},
        // 0.005 / 200 ha is 0.0025 %, to two decimals 0.
        {16, {"7.0000", "Bez pomlčky", "0.0050", "0.0000", "0.0000", "0.0050", "0.0000", "0.0000"}, false},
        {17, {"", "Celkem  za PO:", "0.0050", "0.0000", "0.0000", "0.0050", "0.0000", "0.0000"}, true},
        {18, {"", "NATURA 2000 - evropsky významné lokality (EVL)", "", "", "", "", "", ""}, true},
        {19,
         {"1002.0000", "Údolí 'Na Skále'", "1.2500", "0.0000", "0.0000", "1.2500", "0.0000", "0.6200"},
         false},
        {20, {"", "Celkem  za EVL:", "1.2500", "0.0000", "0.0000", "1.2500", "0.0000", "0.6200"}, true},
    };
    // Row by row, all eight columns are compared at once, and the message prints the line as read,
    // so a shifted section can be recognised from the output.
    for (const auto &r : radky) {
        EXPECT_EQ(radekListu(list, r.radek, 8), r.bunky)
            << "row " << r.radek << ": " << radekListu(list, r.radek, 8).join('|').toStdString();
        if (r.ohraniceni)
            for (int c = 1; c <= 8; ++c) {
                // Headings and totals are framed by two bottom borders, their own and that of the
                // row above. For the heading in row 5 the upper one therefore lies on row 4, in
                // the template's heading.
                EXPECT_FALSE(list.okraj(bunkaOchrany(r.radek, c)).isEmpty()) << r.radek << ' ' << c;
                EXPECT_FALSE(list.okraj(bunkaOchrany(r.radek - 1, c)).isEmpty()) << r.radek - 1 << ' ' << c;
            }
    }
    EXPECT_TRUE(list.prazdna(QStringLiteral("B21"))) << "nothing after the last section";
}

// Two edge cases of the same block: a unit area too small to divide by, and a set without any row.
TEST_F(ProtectionWorkbookTest, SummaryWorkbookWithoutUnitAreaOrDesignations)
{
    TPlochyOchrPrirMN sada;
    sada.SetProvadetVypocet(true);
    // Two hectares of 0.001 ha would come out as 200000 %, so the share is left empty both on the
    // line and in the total, while the areas are still written.
    sada.SetplochaLHC(0.001);
    radekSouhrnu(sada, "PP", 4, "4-Skála", "0", 2);
    {
        // The braces around this part end the scope of `list`, which the macro declares again for
        // the second workbook.
        PRECTI_OCHRANU(list, 4, sada);
        EXPECT_EQ(list.bunka(QStringLiteral("B6")).toString(), QStringLiteral("Skála"));
        EXPECT_EQ(list.bunka(QStringLiteral("C6")).toDouble(), 2.0);
        EXPECT_TRUE(list.prazdna(QStringLiteral("H6"))) << "no share of a unit of 0.001 ha";
        EXPECT_TRUE(list.prazdna(QStringLiteral("H7")));
    }
    // The second filling uses the same template and saves to the same path, so the first workbook
    // is closed before it starts.
    ZavriVsechnySesity();
    TPlochyOchrPrirMN prazdna;
    prazdna.SetProvadetVypocet(true);
    PRECTI_OCHRANU(list, 4, prazdna);
    EXPECT_EQ(list.bunka(QStringLiteral("B2")).toString(), QStringLiteral("Horní Les"));
    EXPECT_FALSE(list.prazdna(QStringLiteral("E2")));
    // Without rows neither a heading nor a total is written; only the header cells checked above
    // are filled.
    for (int r = 5; r <= 8; ++r)
        EXPECT_EQ(radekListu(list, r, 8).join(QString()), QString()) << "no section, row " << r;
}

TSkupinyOchrPrir *radekSkupin(TSkupinyOchrPrirMN &sada, const char *druh, int kod, const char *jmeno,
                              const char *zona, const char *u1, int odd, const char *nazev1,
                              const char *pokryti, double porPuda)
{
    // A row is identified down to the compartment, so one area can have several rows, which the
    // block has to group. The second level is the same for all rows and the third is empty, so
    // groups differ here by the first level only.
    TSkupinyOchrPrir *r = sada.najdiNeboVytvorPrvekOchr(
        QString::fromLatin1(druh), kod, QString::fromUtf8(jmeno), QString::fromLatin1(zona),
        QString::fromLatin1(u1), QStringLiteral("2"), QString(), odd, QString::fromUtf8(nazev1),
        QStringLiteral("*zz2*2"), QString());
    // The text of what the row covers, printed unchanged in column D.
    r->ZkrDilPorPSK = QString::fromUtf8(pokryti);
    r->porPuda = porPuda;
    return r;
}

// Follows the nesting of section, area with zone, unit group and compartment. In zone 2 the groups
// add 1 + 0.5 = 1.5; with the 4 of zone 1 the area has 5.5, which the section repeats as it has
// one area. PR 9 has zone "0", so no zone total comes between its group total and area total.
TEST_F(ProtectionWorkbookTest, StandGroupWorkbookGroupsAndTotals)
{
    TSkupinyOchrPrirMN sada;
    sada.SetProvadetVypocet(true);
    // PR 9: one area, one unit group over compartments 4 and 7; CHKO 5
    // zones 1 and 2, the second over two units.
    radekSkupin(sada, "PR", 9, "Údolí 'Na Skále'", "0", "1", 7, "Správa", "B2(1a,4)", 2);
    // Compartment 4 is added after 7 but has to be printed first. The two form one group, so its
    // name stands only on the first of the lines, in row 21, and is empty in row 22.
    radekSkupin(sada, "PR", 9, "Údolí 'Na Skále'", "0", "1", 4, "Správa", "Celé odd.4", 3);
    radekSkupin(sada, "CHKO", 5, "5-Křivoklátsko", "2", "1", 1, "Správa", "A", 1);
    // This group's name is not printed: column B of its line is empty and its total reads just
    // "Celkem ".
    radekSkupin(sada, "CHKO", 5, "5-Křivoklátsko", "2", "3", 2, "*zz2*3", "A1", 0.5);
    radekSkupin(sada, "CHKO", 5, "5-Křivoklátsko", "1", "1", 1, "Správa", "B", 4);
    PRECTI_OCHRANU(list, 3, sada);

    EXPECT_EQ(list.bunka(QStringLiteral("A2")).toString(), QStringLiteral("LHC: Horní Les"));
    EXPECT_EQ(list.bunka(QStringLiteral("E2")).toString(), QStringLiteral("Platnost: 1.1.2020 - 31.12.2029"));
    // The format rows are gone: the lines start at row 6.
    const struct {
        // Every line type has its own format row in the template, and the expected border tells
        // which one was copied: "hair" for a compartment, "thin" for a group or zone total,
        // "medium" for a section heading or area total, "thick" for a section total.
        int radek;
        QStringList bunky;
        const char *okraj; // the bottom border of column 1 from the format row; "": none
    } radky[] = {
        {6, {"", "Chráněné krajinné oblasti (CHKO) ", "", "", "", "", "", "", ""}, "medium"},
        {7, {"Křivoklátsko  1 zóna", "", "", "", "", "", "", "", ""}, ""},
        {8, {"", "Správa", "1.0000", "B", "4.0000", "0.0000", "0.0000", "4.0000", "0.0000"}, "hair"},
        {9, {"Celkem Správa", "", "", "", "4.0000", "0.0000", "0.0000", "4.0000", "0.0000"}, "thin"},
        {10,
         {"Celkem Křivoklátsko  1 zóna", "", "", "", "4.0000", "0.0000", "0.0000", "4.0000", "0.0000"},
         "thin"},
        {11, {"Křivoklátsko  2 zóna", "", "", "", "", "", "", "", ""}, ""},
        {12, {"", "Správa", "1.0000", "A", "1.0000", "0.0000", "0.0000", "1.0000", "0.0000"}, "hair"},
        {13, {"Celkem Správa", "", "", "", "1.0000", "0.0000", "0.0000", "1.0000", "0.0000"}, "thin"},
        {14, {"", "", "2.0000", "A1", "0.5000", "0.0000", "0.0000", "0.5000", "0.0000"}, "hair"},
        {15, {"Celkem ", "", "", "", "0.5000", "0.0000", "0.0000", "0.5000", "0.0000"}, "thin"},
        {16,
         {"Celkem Křivoklátsko  2 zóna", "", "", "", "1.5000", "0.0000", "0.0000", "1.5000", "0.0000"},
         "thin"},
        {17,
         {"Celkem za CHKO Křivoklátsko", "", "", "", "5.5000", "0.0000", "0.0000", "5.5000", "0.0000"},
         "medium"},
        {18, {"Celkem CHKO za LHC: ", "", "", "", "5.5000", "0.0000", "0.0000", "5.5000", "0.0000"}, "thick"},
        {19, {"", "Přírodní rezervace (PR)", "", "", "", "", "", "", ""}, "medium"},
        {20, {"Údolí 'Na Skále'", "", "", "", "", "", "", "", ""}, ""},
        {21,
         {"", "Správa", "4.0000", "Celé odd.4", "3.0000", "0.0000", "0.0000", "3.0000", "0.0000"},
         "hair"},
        {22, {"", "", "7.0000", "B2(1a,4)", "2.0000", "0.0000", "0.0000", "2.0000", "0.0000"}, "hair"},
        {23, {"Celkem Správa", "", "", "", "5.0000", "0.0000", "0.0000", "5.0000", "0.0000"}, "thin"},
        {24,
         {"Celkem za PR Údolí 'Na Skále'", "", "", "", "5.0000", "0.0000", "0.0000", "5.0000", "0.0000"},
         "medium"},
        {25, {"Celkem PR za LHC: ", "", "", "", "5.0000", "0.0000", "0.0000", "5.0000", "0.0000"}, "thick"},
    };
    for (const auto &r : radky) {
        EXPECT_EQ(radekListu(list, r.radek, 9), r.bunky)
            << "row " << r.radek << ": " << radekListu(list, r.radek, 9).join('|').toStdString();
        // The border is read in column 9, the last of the line, so a format copied over only part
        // of the width fails here.
        EXPECT_EQ(list.okraj(bunkaOchrany(r.radek, 9)), QString::fromLatin1(r.okraj)) << "row " << r.radek;
    }
    EXPECT_EQ(radekListu(list, 26, 9).join(QString()), QString()) << "nothing after the last section";
    // The block works on selections of the set's rows; had one of them deleted its rows, the count
    // would have dropped below the five added above.
    EXPECT_EQ(sada.GetCount(), 5) << "the selections freed none of the rows";
}

// The store of the run: compartments of the fixture with designations on
// their stand groups and land rows; compartment 2 has a stand group whose
// storeys are gone, the stands of compartment 3 empty and lettered levels.
void zapisChranenyStore(StoreFolder &store, port::ScriptedHost &host)
{
    // Writes three compartments whose designations follow from counters, so that the areas differ
    // between codes without a table of expected numbers. It returns void because the assertion
    // inside needs that.
    auto m = store.open();
    for (int i = 1; i <= 3; ++i) {
        auto odd = makeCompartment(i, 2, 3);
        // Counts the pieces of land through all stands of one compartment and starts again at the
        // next, so the designations depend on the order of the traversal.
        int n = 0;
        TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
            TStatistickaMnozina::proKazdyPlosnyPrvek(por, true, [&](TLesniPlosnyPrvek &e, DruhPlochy) {
                ++n;
                // In compartment 1 the first piece gets CHKO 1 zone 2, the second CHKO 2 zone 3,
                // the third CHKO 1 zone 1. Every fourth loses its CHKO code but keeps the zone, so
                // a zone alone must not count as a designation.
                e.FCHKO_KOD = 1 + (i + n) % 2;
                e.FCHKO_Z_KOD = 1 + n % 3;
                if (n % 4 == 0)
                    e.FCHKO_KOD = 0;
                // Every third piece has no PO; the others of a compartment share one code, 11, 12
                // or 13.
                e.FPO_KOD = n % 3 == 0 ? 0 : 10 + i;
            });
            // Compartment 3 alternates between an empty and a lettered level by the count reached
            // after the stand's pieces, so levels that are not numbers pass through the
            // calculation as well. The others have their own number as the first level and 5 as
            // the second.
            if (i == 3)
                stattest::nastav(&por, {{"ORG_UROVEN1", n % 2 ? "" : "A"}});
            else
                stattest::nastav(&por, {{"ORG_UROVEN1", QString::number(i)}, {"ORG_UROVEN2", "5"}});
        });
        // The storeys go only after the designations are set and before the compartment is saved.
        // The first group of each stand then keeps its codes but has no storeys, and its area
        // still has to be counted.
        if (i == 2) {
            TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
                if (auto *psk = dynamic_cast<TPorostniSkupina *>(por.PorostniSkupinaMN()->Get(0)))
                    psk->EtazMN()->FreeAll();
            });
        }
        // The host's messages are added because the save reports its reasons there.
        ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
    }
}

// The same areas are reached by two routes, the calculation with its tables and plain SQL over the
// source tables, and compared by kind, code and zone.
TEST_F(ProtectionWorkbookTest, RunOverAStoreAgreesWithSqlOverItsTables)
{
    // The store has to be complete before the unit is opened on it; the unit opened here takes the
    // place of the one from SetUp.
    zapisChranenyStore(store, host);
    unit = openUnitOn(store);
    // Only these two sets are switched on, which is why exactly two tables and two workbooks are
    // expected below.
    for (const char *slot : {"PlochyOchrPrirMN", "SkupinyOchrPrirMN"})
        StatistickaSadaCelku(*unit, QString::fromLatin1(slot))->SetProvadetVypocet(true);
    testing::CapturedProtocol protokol;
    // The calculation fills the sets that both the tables and the workbooks are made from, so it
    // has to come first.
    ASSERT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();
    const UlozeneVypocty tabulky = UlozVypocty(*unit);
    EXPECT_TRUE(tabulky.chyby.isEmpty()) << tabulky.chyby.join('\n').toStdString();
    QStringList zapsane;
    for (const QString &f : tabulky.soubory)
        zapsane << QFileInfo(f).fileName();
    EXPECT_EQ(zapsane, (QStringList{"PlOchrPrir.db", "SkOchrPrir.db"}));
    // Only the two protection blocks are run. They keep the order of the run's table, and the
    // workbooks are expected in that order, number 3 before number 4.
    std::vector<BlokSestavy> bloky;
    for (const BlokSestavy &b : BlokySestavLCR())
        if (b.cislo == 3 || b.cislo == 4)
            bloky.push_back(b);
    QStringList sestavy;
    for (const QString &f : ProvedBlokySestav(*unit, bloky, program()))
        sestavy << QFileInfo(f).fileName();
    EXPECT_EQ(sestavy, (QStringList{"SkOchrPrir.xlsx", "OchrPrSum.xlsx"}))
        << protokol.lines.join('\n').toStdString();

    // The areas by CHKO and zone and by PO, summed by SQL over the store's
    // stand groups and land rows.
    const QString data = store.source();
    stattest::SqlReference sql;
    const QStringList sloupce = {"CHKO_KOD", "CHKO_Z_KOD", "PO_KOD"};
    // Each kind of land in its table with its area column.
    const struct {
        const char *soubor, *tabulka, *plocha;
    } druhy[] = {{"PS.DB", "ps", "PSK_P"},
                 {"BEZLESI.DB", "bezlesi", "BZL_P"},
                 {"JINE_POZ.DB", "jine_poz", "JP_P"},
                 {"OST_POZ.DB", "ost_poz", "OST_P"}};
    // The key is kind, code and zone joined by bars, with zone 0 where there are no zones. The
    // four places are the kinds of land in the order of the table above. A new entry starts with
    // zeros, so a kind of land without a designation counts as 0.
    std::map<QString, std::array<double, 4>> ocekavane;
    for (size_t k = 0; k < std::size(druhy); ++k) {
        const QString t = QString::fromLatin1(druhy[k].tabulka);
        const QString plocha = QString::fromLatin1(druhy[k].plocha);
        // Only the designation columns and the one area column of this kind are loaded, which is
        // all the queries need.
        sql.load(bde::tablePath(data, QString::fromLatin1(druhy[k].soubor)), t,
                 sloupce + QStringList{plocha});
        // The condition leaves out the pieces whose CHKO code was cleared but whose zone was kept;
        // without it they would form groups of their own.
        for (const auto &r :
             sql.rows(QStringLiteral("SELECT CHKO_KOD, CHKO_Z_KOD, SUM(%1) FROM %2 WHERE CHKO_KOD > 0 "
                                     "GROUP BY 1, 2")
                          .arg(plocha, t)))
            ocekavane[QStringLiteral("CHKO|%1|%2").arg(r[0].toInt()).arg(r[1].toInt())][k] = r[2].toDouble();
        for (const auto &r : sql.rows(
                 QStringLiteral("SELECT PO_KOD, SUM(%1) FROM %2 WHERE PO_KOD > 0 GROUP BY 1").arg(plocha, t)))
            ocekavane[QStringLiteral("PO|%1|0").arg(r[0].toInt())][k] = r[1].toDouble();
        // Every stand of the fixture has special status 5: all its land.
        ocekavane[QStringLiteral("ZvlSt|5|0")][k] =
            sql.rows(QStringLiteral("SELECT SUM(%1) FROM %2").arg(plocha, t))[0][0].toDouble();
    }
    ASSERT_FALSE(ocekavane.empty());
    // Read by another library than the one that wrote it, so an error common to the program's own
    // writing and reading cannot hide.
    const auto t = bde::paradox::testing::readWithPxlib(data + QStringLiteral("/vypocty/PlOchrPrir.db"));
    std::map<QString, std::array<double, 4>> nase;
    // Columns 0, 1 and 3 form the same key as above, and columns 4 to 7 are the four kinds of
    // land. Column 2 is left out, since the SQL side has no names to match it.
    for (const auto &r : t.rows)
        nase[r.value(0).toString() + QLatin1Char('|') + r.value(1).toString() + QLatin1Char('|') +
             r.value(3).toString()] = {r.value(4).toDouble(), r.value(5).toDouble(), r.value(6).toDouble(),
                                       r.value(7).toDouble()};
    // Equal sizes together with every expected key being found in the loop below mean that the
    // table has no surplus rows.
    ASSERT_EQ(nase.size(), ocekavane.size());
    for (const auto &[klic, plochy] : ocekavane) {
        // Asked before the indexing, which would otherwise insert a row of zeros for a missing
        // key.
        ASSERT_TRUE(nase.count(klic)) << klic.toStdString();
        // Compared with a tolerance, as the two routes may add the same doubles in a different
        // order.
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(nase[klic][k], plochy[k], 1e-9) << klic.toStdString() << " kind " << k;
    }

    // The stand-group table by compartment holds the same areas in all.
    const auto sk = bde::paradox::testing::readWithPxlib(data + QStringLiteral("/vypocty/SkOchrPrir.db"));
    std::map<QString, double> poOddilech;
    // This table splits an area by compartment and level, so several rows share a key and are
    // added up, here with all four kinds of land in one sum.
    for (const auto &r : sk.rows)
        poOddilech[r.value(0).toString() + QLatin1Char('|') + r.value(1).toString() + QLatin1Char('|') +
                   r.value(3).toString()] +=
            r.value(12).toDouble() + r.value(13).toDouble() + r.value(14).toDouble() + r.value(15).toDouble();
    // A key missing from the second table is read as 0 here and so fails against any area above
    // the tolerance.
    for (const auto &[klic, plochy] : nase)
        EXPECT_NEAR(poOddilech[klic], plochy[0] + plochy[1] + plochy[2] + plochy[3], 1e-9)
            << klic.toStdString();
    for (const auto &r : sk.rows)
        EXPECT_FALSE(r.value(11).toString().isEmpty()) << "every row names what it covers";
}

} // namespace
} // namespace pluvo
