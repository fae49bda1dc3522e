// The forms of the recognised seed stands over a generation-98 store: the
// separate run fills the set, the selectors narrow it, and the nine forms
// list its rows at their column offsets with the header cells of the set;
// a form that cannot be made or saved is a protocol line, leaves nothing
// half-written, and the others are made.

#include "forest/reports/statistics/e_UznanePorosty.h"
#include "forest/reports/workbooks/PrimeSestavy.h"
#include "forest/reports/workbooks/UznanePorostySestavy.h"
#include "forest/reports/workbooks/tests/PrimeSestavyFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pluvo {
namespace {

using namespace primetest;
using stattest::EtazPopis;
using stattest::PorostPopis;
using stattest::SkupinaPopis;

const QStringList &formulareUP()
{
    static const QStringList f{"posudek",  "uznani_identif", "uznani_selekt", "posudek_vurin",   "UznPor23",
                               "UznPor25", "UznPor27b",      "posudek10",     "uznani_identif10"};
    return f;
}

// Species of classes A, B and C in a group of zone 5, and a class-A beech
// in a group without zone of forest type 3K1.
std::unique_ptr<TOddeleni> oddeleniUP()
{
    const stattest::Hodnoty etaz{{"VEK", "90"}, {"ZAKM", "9"}, {"ETAZ_PP", "2"}};
    return stattest::oddeleniSPorosty(
        3, {PorostPopis{
               {{"LES_OBL", "16"}},
               {SkupinaPopis{{{"LVS", "5"}, {"PSK_P", "2"}},
                             {EtazPopis{etaz,
                                        {{{"DR_ZKR", "SM"}, {"ZAST", "50"}, {"GEN_KLAS", "A"}},
                                         {{"DR_ZKR", "BK"}, {"ZAST", "30"}, {"GEN_KLAS", "B"}},
                                         {{"DR_ZKR", "DB"}, {"ZAST", "20"}, {"GEN_KLAS", "C"}}}}}},
                SkupinaPopis{{{"LT", "3K1"}, {"PSK_P", "1"}},
                             {EtazPopis{etaz, {{{"DR_ZKR", "BK"}, {"ZAST", "100"}, {"GEN_KLAS", "A"}}}}}}}}});
}

class UznanePorostySestavyTest : public PrimeSestavyTest {
protected:
    void SetUp() override
    {
        PrimeSestavyTest::SetUp();
        std::vector<std::unique_ptr<TOddeleni>> odd;
        odd.push_back(oddeleniUP());
        zapis(odd);
    }

    // The unit after the separate run in the mode.
    std::unique_ptr<TLesniCelek> poBehu(bool tiskAB)
    {
        auto unit = celek();
        UznanePorostyCelku(*unit)->SetProvadetVypocet(true);
        EXPECT_TRUE(provedVypoctyProUznanePorosty(*unit, tiskAB)) << host.messages().join('\n').toStdString();
        return unit;
    }

    QStringList vsechny(TLesniCelek &unit)
    {
        return VystupDoExceluProUznanePorosty_29_2004sb(unit) +
               VystupDoExceluProUznanePorosty_29_2004sbPlZn2014(unit) +
               VystupDoExceluProUznanePorosty_44_2010sb(unit);
    }
    QStringList vsechnyVystupy() const { return vystupy(formulareUP()); }
};

TEST_F(UznanePorostySestavyTest, NineFormsListTheRowsAtTheirColumns)
{
    auto unit = poBehu(true);
    EXPECT_EQ(vsechny(*unit), vsechnyVystupy());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    // Rows are inserted before the end cell of row 6 and written from row 6
    // at the offsets from "Zacatek" (column 1; column 2 in the 2010 forms).
    const struct {
        const char *formular;
        int sloupec;
        QStringList hodnoty; // the column's values of the three rows
        bool kraj;
    } pripady[] = {
        {"posudek", 1, {"SM", "BK", "BK"}, true},
        {"posudek", 4, {"1", "2", "3"}, true},
        {"posudek", 7, {"5", "5", "3"}, true},
        {"posudek", 9, {"2", "2", "1"}, true},
        // The species' areas are their shares of the storey's 2 ha: the
        // first two rows share their group's area but not their own, the
        // last has more than its group.
        {"posudek", 10, {"1", "0.6", "2"}, true},
        {"uznani_identif", 4, {"90", "90", "90"}, true},
        {"uznani_selekt", 1, {"CZ-2-2A- SM....-..-5", "CZ-2-2B- BK....-..-5", "CZ-2-2A- BK....-..-3"}, true},
        {"posudek_vurin", 10, {"9", "9", "9"}, true},
        {"UznPor23", 2, {"SM", "BK", "BK"}, true},
        {"UznPor25", 7, {"3", "3", "3"}, true},
        {"UznPor27b", 2, {"16", "16", "16"}, true},
        {"posudek10", 1, {"1", "2", "3"}, false},
        {"posudek10", 2, {"SM", "BK", "BK"}, false},
        {"uznani_identif10", 1, {"SM", "BK", "BK"}, false},
        {"uznani_identif10", 2, {"16", "16", "16"}, false},
        {"uznani_identif10", 12, {"2", "2", "1"}, false},
        {"uznani_identif10", 13, {"1", "0.6", "2"}, false},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(::testing::Message() << p.formular << " column " << p.sloupec);
        VOREM_LIST1(l, vystup(QString::fromLatin1(p.formular)));
        QStringList hodnoty;
        for (int r = 6; r < 9; ++r)
            hodnoty << l.text(r, p.sloupec);
        // The registration number ends with the region, which the code
        // lists of the test give no text.
        if (p.sloupec == 1 && QLatin1String(p.formular) == QLatin1String("uznani_selekt"))
            for (QString &h : hodnoty)
                h = h.left(20);
        EXPECT_EQ(hodnoty, p.hodnoty);
        EXPECT_EQ(l.text(9, 1), QStringLiteral("Konec seznamu"));
        EXPECT_EQ(l.text(3, 2), QStringLiteral("SM,BK"));
        EXPECT_EQ(l.prazdna(3, 5), !p.kraj);
        if (p.kraj) {
            EXPECT_EQ(l.text(3, 5), QStringLiteral("0"));
        }
    }
}

TEST_F(UznanePorostySestavyTest, SelectionModeAndSelectorsDecideTheRows)
{
    const struct {
        bool tiskAB;
        int kraj;
        const char *drevina;
        QStringList dreviny;
    } pripady[] = {
        {true, 0, "*", {"SM", "BK", "BK"}},
        {false, 0, "", {"DB"}},
        {true, 0, " bk ", {"BK", "BK"}},
        {true, 7, "", {}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(::testing::Message() << p.tiskAB << " " << p.kraj << " '" << p.drevina << "'");
        ParametryPrimychSestav parametry;
        parametry.tiskAB = p.tiskAB;
        parametry.kraj = p.kraj;
        parametry.drevina = QString::fromLatin1(p.drevina);
        auto unit = celek();
        EXPECT_EQ(ProvedPrimeSestavy(*unit, parametry), vsechnyVystupy());
        VOREM_LIST1(l, vystup(QStringLiteral("UznPor23")));
        QStringList dreviny;
        for (int r = 6; !l.prazdna(r, 2); ++r)
            dreviny << l.text(r, 2);
        EXPECT_EQ(dreviny, p.dreviny);
        EXPECT_EQ(l.text(3, 5), QString::number(p.kraj));
    }
}

TEST_F(UznanePorostySestavyTest, AFormThatCannotBeMadeIsAProtocolLineAndTheNextIsMade)
{
    ASSERT_TRUE(QFile::remove(CestaSablony(store.program(), QStringLiteral("uznani_identif"))));
    auto unit = poBehu(true);
    pluvo::testing::CapturedProtocol protokol;
    QStringList ocekavane = vsechnyVystupy();
    ocekavane.removeAt(1);
    EXPECT_EQ(vsechny(*unit), ocekavane);
    EXPECT_FALSE(QFileInfo::exists(vystup(QStringLiteral("uznani_identif"))));
    const QStringList radky = protokol.lines.filter(QStringLiteral("\"uznani_identif\""));
    EXPECT_EQ(radky.size(), 1) << protokol.lines.join('\n').toStdString();
}

// A form whose workbook cannot be saved (a folder stands where it goes) is
// a protocol line in Czech naming the form and the file; nothing of it is
// left in the output folder, and the forms after it are made.
TEST_F(UznanePorostySestavyTest, AFormThatCannotBeSavedLeavesNothingHalfWritten)
{
    const QString zablokovany = vystup(QStringLiteral("uznani_selekt"));
    ASSERT_TRUE(QDir().mkpath(zablokovany));
    auto unit = poBehu(true);
    pluvo::testing::CapturedProtocol protokol;
    QStringList ocekavane = vsechnyVystupy();
    ocekavane.removeAt(2);
    EXPECT_EQ(vsechny(*unit), ocekavane);
    EXPECT_TRUE(QFileInfo(zablokovany).isDir());
    const QStringList radky = protokol.lines.filter(QStringLiteral("\"uznani_selekt\""));
    ASSERT_EQ(radky.size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_EQ(radky.first(), QStringLiteral("Formulář uznaných porostů \"uznani_selekt\" se nevytvoří: Sešit \"") +
                                 zablokovany + QStringLiteral("\" nelze uložit: nelze přejmenovat dočasný soubor na cílový"));
    // The output folder holds the forms written, the scratch workbook and
    // the folder in the way: no temporary file of the failed save.
    QStringList vypocty = QDir(QFileInfo(zablokovany).absolutePath())
                              .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList cekane{QStringLiteral("zzz.xlsx"), QStringLiteral("uznani_selekt.xlsx")};
    for (const QString &f : ocekavane)
        cekane << QFileInfo(f).fileName();
    vypocty.sort();
    cekane.sort();
    EXPECT_EQ(vypocty, cekane);
}

} // namespace
} // namespace pluvo
