// The report routines over templates made in the test: the rows of
// "List1", the small-number rule, header cells from the flat view, the
// missing named cell and the damaged template, and saving into "vypocty".

#include "forest/reports/excel/SestavyExcel.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;

// Each test makes its own small template in a temporary folder and works on it through the current
// workbook, which the routines share as common state. That state is emptied before and after each
// test, so a test that stops at a failed assertion leaves no workbook to the next.
class SestavyExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureForestClasses();
        ZavriVsechnySesity();
    }
    void TearDown() override { ZavriVsechnySesity(); }

    // A template of ten rows: "Zacatek" at A3, "konec" at A6, a template
    // row 8 with a bottom border, header cells LHC_NAZ and LHC_KOD__2.
    QString sablona(const QString &nazev, bool sZacatkem = true)
    {
        auto wb = excel::Workbook::create();
        // The first sheet of a new workbook is the one the routines find as "List1".
        excel::Sheet *s = wb->sheetAt(0);
        s->setString(1, 1, QStringLiteral("Lesní celek:"));
        s->setString(6, 1, QStringLiteral("CELKEM"));
        s->setString(8, 1, QStringLiteral("vzor"));
        s->setBottomBorder(8, 2, excel::BorderWeight::Thin);
        // The heights 20 and 25 are chosen to be told apart and to add up to 45, which the row
        // test relies on.
        s->setRowHeight(7, 20);
        s->setRowHeight(8, 25);
        // Left out for the test of a missing named cell. A range is given as first row, first
        // column, last row, last column.
        if (sZacatkem)
            wb->defineName(QStringLiteral("Zacatek"), s, {3, 1, 3, 1});
        wb->defineName(QStringLiteral("konec"), s, {6, 1, 6, 1});
        wb->defineName(QStringLiteral("LHC_NAZ"), s, {1, 2, 1, 2});
        wb->defineName(QStringLiteral("LHC_KOD__2"), s, {2, 2, 2, 2});
        // No property of the forest unit has this name, so filling the header has to pass the cell
        // by.
        wb->defineName(QStringLiteral("NeniVlastnost"), s, {2, 3, 2, 3});
        const QString cesta = dir.filePath(QStringLiteral("sablony/") + nazev + QStringLiteral(".xltx"));
        wb->saveAs(cesta);
        return cesta;
    }

    // Needs an open current workbook that has a "List1", since both pointers are followed without
    // a check.
    excel::Sheet &list1() { return *AktualniSesit()->sheet(QStringLiteral("List1")); }

    QTemporaryDir dir;
    // Collects the messages the routines show, so that tests can count and read them.
    port::ScriptedHost host;
};

// The limit is 0.00001 in absolute value: 0.000009 is skipped, 0.00001 itself is written, and a
// NaN is skipped like a zero. With the flag off even 0 is written.
TEST_F(SestavyExcelTest, SmallNumbersAreSkippedOnlyWhenAsked)
{
    OtevriSablonu(sablona(QStringLiteral("male")), true);
    const struct {
        double cislo;
        bool preskoc;
        bool zapsano;
    } pripady[] = {
        {0, true, false},        {0.000009, true, false}, {-0.000009, true, false}, {0.00001, true, true},
        {-0.00001, true, true},  {std::nan(""), true, false}, {0, false, true},     {12.5, true, true},
    };
    // The cases use rows 20 to 27, below everything the template holds.
    int radek = 20;
    for (const auto &p : pripady) {
        // The text put in beforehand shows the difference between a skipped write, which leaves
        // it, and a write of an empty value.
        ZapisTextDoBunkyListu1(radek, 2, QStringLiteral("šablona"));
        ZapisCisloDoBunkyListu1(radek, 2, p.preskoc, p.cislo);
        if (p.zapsano) {
            EXPECT_EQ(list1().kind(radek, 2), excel::CellKind::Number) << p.cislo << " " << p.preskoc;
            EXPECT_DOUBLE_EQ(list1().number(radek, 2), p.cislo);
        } else {
            EXPECT_EQ(list1().text(radek, 2), QStringLiteral("šablona")) << p.cislo;
        }
        ++radek;
    }
}

// The steps build on each other: after the deletion the template's rows 7 and 8 are rows 5 and 6,
// and the later calls use these new numbers.
TEST_F(SestavyExcelTest, RowRoutinesOfList1)
{
    OtevriSablonu(sablona(QStringLiteral("radky")), true);
    int r = 10;
    SmazRadkyListu1(5, 6, r);
    EXPECT_EQ(r, 8);
    EXPECT_EQ(list1().text(6, 1), QStringLiteral("vzor")); // row 8 moved up by two
    int radek = 0, sloupec = 0;
    // The name "konec" stood on row 6, which was deleted, so the search fails and leaves both
    // output values at 0.
    ASSERT_TRUE(NajdiPojmenovanouBunku(AktualniSesit(), QStringLiteral("konec"), radek, sloupec) == false);
    EXPECT_EQ(radek, 0);
    EXPECT_EQ(sloupec, 0);

    // A range whose last row comes before its first has no height.
    EXPECT_DOUBLE_EQ(VyskaRadkuListu1(8, 7), 0);
    // The former rows 7 and 8, so 20 + 25.
    EXPECT_DOUBLE_EQ(VyskaRadkuListu1(5, 6), 45);

    KopirujRadekListu1(6, 12);
    EXPECT_EQ(list1().text(12, 1), QStringLiteral("vzor"));
    EXPECT_EQ(list1().bottomBorderStyle(12, 2), QStringLiteral("thin"));
    // Starting from 1 shows that the block's height is added to the variable, 1 + 45 = 46, and
    // does not replace it.
    double vyska = 1;
    KopirujBlokRadkuListu1(5, 6, 20, vyska, true);
    EXPECT_DOUBLE_EQ(vyska, 46);
    EXPECT_DOUBLE_EQ(list1().rowHeight(21), 25);
    // With the last argument false the text of row 6 does not appear in row 31, unlike a copied
    // row.
    KopirujBlokRadkuListu1(5, 6, 30, vyska, false);
    EXPECT_EQ(list1().text(31, 1), QString());

    // The weight is given as Excel's own constant, here the medium one, and the last argument is
    // the number of cells: columns 3 and 4.
    OramujBunkyListu1(14, 3, -4138, 2);
    EXPECT_EQ(list1().bottomBorderStyle(14, 4), QStringLiteral("medium"));
    SlucBunkyListu1(15, 1, 15, 3);
    PridejKonecStrankyListu1(16, 1);
    EXPECT_EQ(list1().pageBreaksBefore(), std::vector<int>{16});
    // The reference is relative to the target cell: five rows above row 17 in the same column is
    // B12. The formula is read back without its equals sign.
    ZapisVzorecDoBunkyListu1(17, 2, QStringLiteral("=R[-5]C*2"));
    EXPECT_EQ(list1().formula(17, 2), QStringLiteral("B12*2"));
    // A text without an equals sign is entered as a value, and its decimal comma is understood:
    // the cell holds the number 12.5.
    ZapisVzorecDoBunkyListu1(18, 2, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(list1().number(18, 2), 12.5);
}

// Three rows are inserted before "konec", which moves from row 6 to row 9, while "Zacatek" stays
// at row 3. The offsets 1 to 3 from it therefore fill rows 4 to 6.
TEST_F(SestavyExcelTest, InsertFillingBetweenZacatekAndKonec)
{
    OtevriSablonu(sablona(QStringLiteral("vkladani")), true);
    for (int i = 0; i < 3; ++i) {
        VlozRadekPredPojmenovanouBunku(QStringLiteral("konec"));
        ZapisTextOdPojmenovaneBunky(QStringLiteral("Zacatek"), i + 1, 0, QStringLiteral("SM"));
        ZapisCisloOdPojmenovaneBunky(QStringLiteral("Zacatek"), i + 1, 1, 0);
    }
    int radek = 0, sloupec = 0;
    ASSERT_TRUE(NajdiPojmenovanouBunku(AktualniSesit(), QStringLiteral("konec"), radek, sloupec));
    EXPECT_EQ(radek, 9);
    EXPECT_EQ(list1().text(9, 1), QStringLiteral("CELKEM"));
    EXPECT_EQ(list1().text(6, 1), QStringLiteral("SM"));
    EXPECT_EQ(list1().kind(6, 2), excel::CellKind::Number); // zero included
    // Row offset 3 and column offset 0 from A3 give A6; weight 2 is the thin line, drawn over
    // three cells, so C6 is the last one.
    OramujBunkyOdPojmenovane(QStringLiteral("Zacatek"), 3, 0, 2, 3);
    EXPECT_EQ(list1().bottomBorderStyle(6, 3), QStringLiteral("thin"));
}

TEST_F(SestavyExcelTest, HeaderCellsFromTheFlatView)
{
    OtevriSablonu(sablona(QStringLiteral("hlavicka")), true);
    TLHC lhc;
    lhc.FLHC_NAZ = QStringLiteral("Vzorový celek");
    lhc.FLHC_KOD = 901001;
    excel::Workbook &wb = *AktualniSesit();
    // "LHC_KOD" is only known as "LHC_KOD__2": it gets a cell of its own.
    wb.defineName(QStringLiteral("LHC_KOD"), wb.sheetAt(0), {4, 4, 4, 4});
    list1().setString(2, 3, QStringLiteral("zůstane"));
    VyplnPojmenovaneBunkyZLHC(&lhc);
    EXPECT_EQ(list1().text(1, 2), QStringLiteral("Vzorový celek"));
    // The cell named with "__2" takes the same value as the one named plainly, so a value can
    // stand at two places of a template.
    EXPECT_DOUBLE_EQ(list1().number(2, 2), 901001);
    EXPECT_DOUBLE_EQ(list1().number(4, 4), 901001);
    EXPECT_EQ(list1().text(2, 3), QStringLiteral("zůstane"));
}

// A missing named cell ends just its own block: the block answers false, one protocol line names
// the template and the cell, and the following block runs as usual.
TEST_F(SestavyExcelTest, MissingNamedCellSkipsTheBlockWithAProtocolLine)
{
    const QString bez = sablona(QStringLiteral("bezZacatku"), false);
    const QString s = sablona(QStringLiteral("sZacatkem"));
    pluvo::testing::CapturedProtocol protocol;
    const bool hotovo = ProvedBlokSestavy([&] {
        OtevriSablonu(bez, true);
        VlozRadekPredPojmenovanouBunku(QStringLiteral("konec"));
        ZapisTextOdPojmenovaneBunky(QStringLiteral("Zacatek"), 1, 0, QStringLiteral("SM"));
        UlozSestavuDoVypoctu(dir.path(), QStringLiteral("bezZacatku"));
    });
    EXPECT_FALSE(hotovo);
    ASSERT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines[0].contains(QStringLiteral("bezZacatku.xltx"))) << protocol.lines[0].toStdString();
    EXPECT_TRUE(protocol.lines[0].contains(QStringLiteral("\"Zacatek\""))) << protocol.lines[0].toStdString();
    // The block stopped before its save, so the row already inserted in the open workbook reached
    // no file.
    EXPECT_FALSE(QFile::exists(CestaSestavy(dir.path(), QStringLiteral("bezZacatku"))));
    // The next block is written.
    EXPECT_TRUE(ProvedBlokSestavy([&] {
        OtevriSablonu(s, true);
        ZapisTextOdPojmenovaneBunky(QStringLiteral("Zacatek"), 1, 0, QStringLiteral("SM"));
        EXPECT_TRUE(UlozSestavuDoVypoctu(dir.path(), QStringLiteral("sZacatkem")));
    }));
    EXPECT_TRUE(QFile::exists(CestaSestavy(dir.path(), QStringLiteral("sZacatkem"))));
    // The workbook of the stopped block stays open beside that of the finished one until all are
    // closed.
    EXPECT_EQ(PocetOtevrenychSesitu(), 2);
}

TEST_F(SestavyExcelTest, MissingOrDamagedTemplateIsNamedAndTheOldOutputStays)
{
    const QString vystup = CestaSestavy(dir.path(), QStringLiteral("plVek"));
    QDir().mkpath(QFileInfo(vystup).absolutePath());
    {
        // The inner scope closes the file, so the old output is complete on disk before the blocks
        // run.
        QFile stary(vystup);
        ASSERT_TRUE(stary.open(QIODevice::WriteOnly));
        stary.write("stary vystup");
    }
    QFile poskozena(dir.filePath(QStringLiteral("sablony/plVek.xltx")));
    QDir().mkpath(QFileInfo(poskozena).absolutePath());
    ASSERT_TRUE(poskozena.open(QIODevice::WriteOnly));
    // It begins with the signature of a zip archive but breaks off, so the file exists and fails
    // only when it is read as a workbook.
    poskozena.write("PK\x03\x04 useknuto");
    poskozena.close();
    const QString chybi = dir.filePath(QStringLiteral("sablony/neni.xltx"));
    for (const QString &cesta : {poskozena.fileName(), chybi}) {
        // Cleared in each pass, so that the one expected message belongs to this template.
        host.clear();
        const bool hotovo = ProvedBlokSestavy([&] {
            OtevriSablonu(cesta, true);
            UlozSestavuDoVypoctu(dir.path(), QStringLiteral("plVek"));
        });
        EXPECT_FALSE(hotovo);
        ASSERT_EQ(host.messages().size(), 1);
        EXPECT_TRUE(host.messages()[0].contains(cesta)) << host.messages()[0].toStdString();
        // The failed opening leaves no current workbook that later writes could reach by mistake.
        EXPECT_EQ(AktualniSesit(), nullptr);
    }
    QFile stary(vystup);
    ASSERT_TRUE(stary.open(QIODevice::ReadOnly));
    EXPECT_EQ(stary.readAll(), QByteArray("stary vystup"));
}

TEST_F(SestavyExcelTest, SavingCreatesVypoctyAndReplacesTheOutput)
{
    OtevriSablonu(sablona(QStringLiteral("uloz")), true);
    ZapisTextDoBunkyListu1(3, 1, QStringLiteral("první"));
    ASSERT_TRUE(UlozSestavuDoVypoctu(dir.filePath(QStringLiteral("zdroj")), QStringLiteral("zzz")));
    // The workbook stays open and current after a save, so it can be changed and saved again under
    // the same name, replacing the earlier file.
    ZapisTextDoBunkyListu1(3, 1, QStringLiteral("druhý"));
    ASSERT_TRUE(UlozSestavuDoVypoctu(dir.filePath(QStringLiteral("zdroj")), QStringLiteral("zzz")));
    auto zpet = excel::Workbook::open(CestaSestavy(dir.filePath(QStringLiteral("zdroj")), QStringLiteral("zzz")));
    EXPECT_EQ(zpet->sheetAt(0)->text(3, 1), QStringLiteral("druhý"));
    // The output is an ordinary workbook although it was opened from a template.
    EXPECT_FALSE(zpet->isTemplate());

    // A save into a place that cannot be written says so and goes on.
    QFile prekazka(dir.filePath(QStringLiteral("soubor")));
    // A plain file stands where the folder is wanted, so "vypocty" cannot be made below it.
    ASSERT_TRUE(prekazka.open(QIODevice::WriteOnly));
    prekazka.close();
    host.clear();
    EXPECT_FALSE(UlozSestavuDoVypoctu(prekazka.fileName(), QStringLiteral("x")));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith(QStringLiteral("Nepodařilo se uložení do souboru ")));

    // Another workbook's cell, the current one kept.
    excel::Workbook *jiny = nullptr;
    // The workbook is handed over through the pointer and does not become the current one.
    OtevriSablonuDo(sablona(QStringLiteral("jiny")), true, jiny);
    ZapisDoBunkySesitu(2, 2, jiny, QStringLiteral("List1"), QStringLiteral("x"));
    QString text;
    CtiBunkuSesitu(2, 2, jiny, QStringLiteral("List1"), text);
    EXPECT_EQ(text, QStringLiteral("x"));
    EXPECT_NE(AktualniSesit(), jiny);
    EXPECT_THROW(CtiBunkuSesitu(2, 2, jiny, QStringLiteral("List2"), text), excel::ExcelError);
    ZavriVsechnySesity();
    EXPECT_FALSE(JeExcelSpusten());
    EXPECT_EQ(AktualniSesit(), nullptr);
}

} // namespace
