// The templates that come with the program: each has the sheet and the
// template rows its report block copies and deletes; a block run over one
// reads back in openpyxl as the block means it; an unchanged template file
// is not written again.

#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"

#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;

// The rows given for a template are the ones its block copies from; an empty list leaves only the
// presence of "List1" to check. The count must match the names of all templates less those of the
// direct reports, so a newly added summary template needs its own entry here.
TEST(SablonySestav, EveryTemplateHasTheRowsItsBlockUses)
{
    // name, the template rows the block copies (formatted in column 1), a
    // further sheet
    const struct {
        const char *nazev;
        std::vector<int> vzoroveRadky;
        const char *dalsiList;
    } pripady[] = {
        {"SkOchrPrir", {6, 11, 12, 14, 17, 18}, nullptr},
        {"OchrPrSum", {}, nullptr},
        {"porPoKtg", {}, nullptr},
        {"porPoKtgBzlJp", {}, nullptr},
        {"SoubPoKtg", {}, nullptr},
        {"EtKtgHS", {}, nullptr},
        {"SoubPoRevirech", {}, nullptr},
        {"OddOrgUr", {}, nullptr},
        {"Prirusty", {}, nullptr},
        {"Pror", {}, nullptr},
        {"ProrNal", {}, nullptr},
        {"Do40", {}, nullptr},
        {"Do40Nal", {}, nullptr},
        {"Nad40", {}, nullptr},
        {"Nad40Nal", {}, nullptr},
        {"MytZakm6", {}, nullptr},
        {"Hol_vxyz", {}, nullptr},
        {"ZpZZasob", {}, nullptr},
        {"EtSt1Dr", {}, nullptr},
        {"EtSt1", {}, nullptr},
        {"VicEtSt1", {}, nullptr},
        {"DrevHmot", {}, nullptr},
        {"VekVyska", {}, "Zast.bonit ve věk. stupních"},
        {"HS_LT", {5}, nullptr},
        {"LT_LT", {5, 6}, nullptr},
        {"Trof", {6}, nullptr},
        {"CilHS", {6}, nullptr},
        {"CilHSDrev", {6}, nullptr},
        {"LVS", {6}, nullptr},
        {"PLO", {6}, nullptr},
        {"plVek", {6}, nullptr},
        {"KubVekDR", {}, nullptr},
        {"KubSouse", {8}, nullptr},
        {"PocJPRL", {}, nullptr},
        {"plZAL_DR", {5}, nullptr},
        {"PlVychZAs", {}, nullptr},
        {"SkBzlJpOst", {6}, nullptr},
        {"KatParKod", {6}, nullptr},
        {"PlDrImise", {7}, nullptr},
        {"SumOLH", {5, 7}, nullptr},
        {"Loupani", {8}, nullptr},
        {"VybLHPZrk", {5}, nullptr},
        {"VybLHPZrkDreviny", {5}, nullptr},
        {"OrpFenKl", {5, 6}, nullptr},
        {"VEL_TEZB", {}, nullptr},
        {"DUV_TEZBVse", {}, nullptr},
        {"DUV_TEZBPod80", {}, nullptr},
        {"DUV_TEZB1ha", {}, nullptr},
        {"SKubTezDr", {}, nullptr},
        {"ukTV", {4, 9, 11}, nullptr},
        {"ukolyTez", {4, 9, 11}, nullptr},
        {"ukTVdo40", {4, 9, 11}, nullptr},
        {"ukTVnad40", {4, 9, 11}, nullptr},
        {"ukPror", {4, 9, 11}, nullptr},
        {"ZALES", {1}, nullptr},
    };
    // The direct reports' templates are checked with their reports.
    EXPECT_EQ(NazvySablonSestav().size(), qsizetype(std::size(pripady)) + NazvySablonPrimychSestav().size());
    for (const auto &p : pripady) {
        // The template names are plain ASCII, so Latin-1 reads them as they are; the further
        // sheet's name has Czech letters and must be read as UTF-8.
        auto wb = SablonaSestavy(QString::fromLatin1(p.nazev));
        ASSERT_TRUE(wb) << p.nazev;
        excel::Sheet *list = wb->sheet(QStringLiteral("List1"));
        ASSERT_TRUE(list) << p.nazev;
        for (int radek : p.vzoroveRadky) {
            // A bottom border in column 1 is taken as the sign of a formatted template row.
            // Without it the rows a block copies from this one would come out unformatted.
            EXPECT_FALSE(list->bottomBorderStyle(radek, 1).isEmpty()) << p.nazev << " row " << radek;
        }
        // A null pointer means that no further sheet is expected; in this table just VekVyska
        // names one.
        if (p.dalsiList) {
            EXPECT_TRUE(wb->sheet(QString::fromUtf8(p.dalsiList))) << p.nazev;
        }
    }
    // An unknown name gives an empty result, which is what makes the check for a workbook in the
    // loop above meaningful.
    EXPECT_FALSE(SablonaSestavy(QStringLiteral("neni")));
}

// The felling lists are filled through named cells, so a name that is lost or misspelt in the
// template leaves the block without its place to write.
TEST(SablonySestav, FellingListsNameTheCellsTheirBlocksWriteAt)
{
    const struct {
        const char *nazev;
        QStringList jmena;
    } pripady[] = {
        {"VEL_TEZB", {"LHC_KOD", "LHC_NAZ", "Zacatek"}},
        {"DUV_TEZBVse", {"LHC_KOD", "LHC_NAZ", "neuvedene_HS", "Zacatek"}},
        {"DUV_TEZBPod80", {"LHC_KOD", "LHC_NAZ", "neuvedene_HS", "Zacatek"}},
        {"DUV_TEZB1ha", {"LHC_KOD", "LHC_NAZ", "neuvedene_HS", "Zacatek"}},
        {"SKubTezDr", {"LHC_KOD", "LHC_NAZ", "Zacatek"}},
    };
    for (const auto &p : pripady) {
        auto wb = SablonaSestavy(QString::fromLatin1(p.nazev));
        ASSERT_TRUE(wb) << p.nazev;
        // The whole lists are compared, so a surplus name or another order fails as well as a
        // missing one.
        EXPECT_EQ(wb->names(), p.jmena) << p.nazev;
    }
}

// The function answers the files it wrote, so the first run over a new folder must list every
// template and a second run over the same folder none.
TEST(SablonySestav, WrittenOnceAndLeftWhenUnchanged)
{
    QTemporaryDir dir;
    const QString slozka = dir.filePath(QStringLiteral("sablony"));
    const QStringList poprve = ZapisSablonySestav(slozka);
    EXPECT_EQ(poprve.size(), NazvySablonSestav().size());
    for (const QString &soubor : poprve)
        EXPECT_TRUE(soubor.endsWith(QStringLiteral(".xltx"))) << soubor.toStdString();
    // Nothing changed between the two calls, so the files on disk are kept and the answer is
    // empty.
    EXPECT_TRUE(ZapisSablonySestav(slozka).isEmpty());
    auto plVek = excel::Workbook::open(QDir(slozka).filePath(QStringLiteral("plVek.xltx")));
    EXPECT_TRUE(plVek->isTemplate());
    // The template of block 47 carries its second sheet through the file.
    auto vekVyska = excel::Workbook::open(QDir(slozka).filePath(QStringLiteral("VekVyska.xltx")));
    ASSERT_EQ(vekVyska->sheetCount(), 2);
    EXPECT_EQ(vekVyska->sheetAt(1)->name(), QStringLiteral("Zast.bonit ve věk. stupních"));
    // Sheets are counted from 0 but rows and columns from 1, so this is cell N1 of the first
    // sheet.
    EXPECT_EQ(vekVyska->sheetAt(0)->text(1, 14), QStringLiteral("bon 20"));
}

// Runs the pattern of a row-copying block from template to saved file: copy the template row, fill
// the copy, delete the template rows, save, and read the result from disk.
TEST(SablonySestav, RowCopyFillingOfPlVekReadsBack)
{
    QTemporaryDir dir;
    port::ScriptedHost host;
    ZapisSablonySestav(dir.filePath(QStringLiteral("sablony")));
    // The open workbooks are shared by the report routines beyond one test, so the test starts by
    // closing whatever is still open.
    ZavriVsechnySesity();
    OtevriSablonu(dir.filePath(QStringLiteral("sablony/plVek.xltx")), true);
    // Row 6 is the template row, so the output begins just below it and fills rows 7, 8 and 9,
    // leaving r at 10.
    int r = 7;
    const double plochy[] = {12.5, 0, 3.25};
    for (int i = 0; i < 3; ++i) {
        KopirujRadekListu1(6, r);
        ZapisTextDoBunkyListu1(r, 1, QString::number(i + 1) + u'.');
        // With false the small-number rule is off, so the area 0 of the second row is written as a
        // number.
        ZapisCisloDoBunkyListu1(r, 2, false, plochy[i]);
        ZapisTextDoBunkyListu1(r, 4, QStringLiteral("--"));
        ++r;
    }
    // Deleting rows 5 and 6 takes the template row away and lowers r by two, from 10 to 8. The
    // filled rows 7 to 9 move up to 5 to 7, which is where the cells are looked for below.
    SmazRadkyListu1(5, 6, r);
    EXPECT_EQ(r, 8);
    ASSERT_TRUE(UlozSestavuDoVypoctu(dir.path(), QStringLiteral("plVek")));
    ZavriVsechnySesity();

    VOREM_READ_BACK(json, CestaSestavy(dir.path(), QStringLiteral("plVek")));
    const QJsonObject list = json.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("List1")).toObject();
    const QJsonObject cells = list.value(QStringLiteral("cells")).toObject();
    EXPECT_EQ(cells.value(QStringLiteral("A5")).toString(), QStringLiteral("1."));
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("B5")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("B6")).toDouble(), 0);
    EXPECT_EQ(cells.value(QStringLiteral("D7")).toString(), QStringLiteral("--"));
    // Row 8 is the first free row after the deletion, so nothing may be left there.
    EXPECT_FALSE(cells.contains(QStringLiteral("A8")));
    // The loop writes nothing into column C, so this border can only have come with the copied
    // template row.
    EXPECT_EQ(list.value(QStringLiteral("borders")).toObject().value(QStringLiteral("C7")).toString(),
              QStringLiteral("hair"));
    // The merged heading lies above the deleted rows and must keep its range.
    EXPECT_EQ(list.value(QStringLiteral("merges")).toArray(), QJsonArray({QStringLiteral("A1:D1")}));
}

} // namespace
