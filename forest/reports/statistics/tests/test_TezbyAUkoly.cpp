// The felling and task sets on compartments built in memory: the filters
// of the large fellings and the reason lists with their limits, the task
// rows of tending, cleaning and renewal felling with their keys, the
// afforestation rows, the felling volumes by species and age degree with
// their weighted diameters; the tables written and read back by pxlib
// (Paradox) and ogrinfo (dBASE), texts cut to their fields.

#include "forest/reports/statistics/e_Tezby.h"
#include "forest/reports/statistics/e_Ukoly.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace pluvo {
namespace {

using namespace stattest;
using bde::paradox::testing::readWithPxlib;

// Runs one calculation pass of a set over one compartment. The compartment is lent only for the
// call: the input pointer is cleared at the end, so the set keeps no pointer to it and the test
// may destroy either first. Rows from earlier passes stay, so a second call with the same set adds
// to them.
template <typename S> void pripoctiTezby(S &set, TOddeleni &odd)
{
    set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    set.PripoctiOddeleni();
    set.SetinputOddeleni(nullptr);
}

// Picks the rows of type R by dynamic_cast and keeps the set's order; rows of another type are
// left out silently. The pointers refer to rows held by the set, so the set must outlive the
// vector, while the vector itself may be a temporary, as in radkyTezeb<TUkoly>(set).front().
template <typename R> std::vector<R *> radkyTezeb(TStatistickaMnozina &set)
{
    std::vector<R *> out;
    for (int i = 0; i < set.GetCount(); ++i)
        if (auto *r = dynamic_cast<R *>(set.Get(i)))
            out.push_back(r);
    return out;
}

// A species row with a renewal felling of that volume.
Hodnoty obnovaDreviny(int objem)
{
    return {{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"DR_TO", QString::number(objem)}};
}

// The renewal percentage of a storey follows its age, rotation and
// regeneration period in years (30 is the table's third column): age 100
// at rotation 100 gives 50 % in the third column, 40 % in the fourth; age
// 50 gives 0.
Hodnoty procentoTezby(int procento)
{
    // Only 50 and 40 have a storey of their own; any other number, 30 for instance, falls to the
    // default and gives a 0 % storey. A new percentage in a test therefore needs a new case here.
    // The 50 and 40 storeys differ in OBN_DOBA alone.
    switch (procento) {
    case 50: return {{"VEK", "100"}, {"OBMYTI", "100"}, {"OBN_DOBA", "30"}};
    case 40: return {{"VEK", "100"}, {"OBMYTI", "100"}, {"OBN_DOBA", "40"}};
    default: return {{"VEK", "50"}, {"OBMYTI", "100"}, {"OBN_DOBA", "30"}};
    }
}

// The designation of a storey row as the data model gives its codes.
QString oznaceniRadku(const TSeznEtazi &r)
{
    // The expected keys are built from the row's own codes, so a key comparison proves that name
    // and fields agree, not that the codes are right. That is why some tests also compare NDil
    // with "A".
    return r.NDil + r.NPor + r.NPSK + r.NEtaz;
}

// googletest builds a new fixture object for each test, so each has its own empty directory and
// its own list of host messages, and tables of the same name in two tests cannot meet.
// Registration is done once for the whole suite.
class FellingSetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registruj(); }
    port::ScriptedHost host;
    QTemporaryDir dir;
};

TEST_F(FellingSetsTest, LargeFellingsBySharesAndGroupArea)
{
    // The cases stand in pairs on both sides of a limit: at 50 % a group of 4.00 ha passes and
    // 3.99 ha fails, at 40 % of 10 ha a TO_P of 5.00 passes and 4.99 fails. Every case has the
    // same volume of 120, the last one too, so a volume alone never makes a large felling.
    const struct {
        const char *nazev;
        const char *plochaPsk;
        int procento;
        const char *toP;
        bool velka;
    } cases[] = {
        {"4.00 ha at 50 %", "4", 50, "0", true},
        {"3.99 ha at 50 %", "3.99", 50, "0", false},
        // Areas are read with two decimals: 3.999 ha is a group of 4.00 ha.
        {"3.999 ha reads as 4.00 ha", "3.999", 50, "0", true},
        {"40 % with half the group felled", "10", 40, "5.00", true},
        {"40 % with less than half felled", "10", 40, "4.99", false},
        {"0 % and no felling", "10", 0, "0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazev);
        Hodnoty etaz = procentoTezby(c.procento);
        etaz.push_back({"TO_P", c.toP});
        // The nested braces go from the compartment down: stand values, then its groups, each with
        // its values and storeys, each storey with its values and species rows. Empty braces leave
        // a level at the fixture's defaults.
        auto odd = oddeleniSPorosty(7, {{{}, {{{{"Plocha", c.plochaPsk}}, {{etaz, {obnovaDreviny(120)}}}}}}});
        TVelkeTezbyMN set;
        pripoctiTezby(set, *odd);
        const auto radky = radkyTezeb<TVelkeTezby>(set);
        // An ASSERT, because front() below needs a row; an EXPECT would go on into an empty
        // vector.
        ASSERT_EQ(radky.size(), c.velka ? 1u : 0u);
        if (!c.velka)
            continue;
        const TVelkeTezby &r = *radky.front();
        EXPECT_EQ(r.GetName(), QStringLiteral("VEL_TEZB --7") + oznaceniRadku(r));
        EXPECT_EQ(r.NDil, QStringLiteral("A"));
        EXPECT_EQ(r.NProcentoTezby, c.procento);
        // The expectation uses the area stored in the row, which is the area as read. For the
        // 3.999 ha case that is 4.00 ha, and 50 % of it is 2.00 ha; the 40 % case gives 4.00 ha of
        // 10.
        EXPECT_NEAR(r.NPlochaDleProcenta, c.procento / 100.0 * r.NPSK_P, 1e-12);
        // The area felled is the planned TO_P, kept apart from the area by percentage: at 40 % of
        // 10 ha the row holds 4.00 ha in one field and 5.00 ha in the other.
        EXPECT_NEAR(r.NPlochaTezby, QString::fromLatin1(c.toP).toDouble(), 1e-12);
        EXPECT_EQ(r.NObjemTezby, 120);
        EXPECT_EQ(r.NVEK, 100);
    }
}

TEST_F(FellingSetsTest, GroupWithoutAreaIsOneProtocolLinePerStoreyAndNoRow)
{
    // Must exist before the set runs, as it collects the protocol lines written during its
    // lifetime.
    pluvo::testing::CapturedProtocol protokol;
    auto odd = oddeleniSPorosty(
        3, {{{}, {{{{"Plocha", "0"}}, {{procentoTezby(50), {obnovaDreviny(10)}}, {procentoTezby(50), {}}}}}}});
    TVelkeTezbyMN velke;
    pripoctiTezby(velke, *odd);
    EXPECT_EQ(velke.GetCount(), 0);
    // The count must hold before the lines are indexed below. One storey has a species row and the
    // other has none, so the line depends on the group's area and not on a volume.
    ASSERT_EQ(protokol.lines.size(), 2) << protokol.lines.join('\n').toStdString();
    for (const QString &l : protokol.lines)
        EXPECT_TRUE(l.startsWith(QStringLiteral("Pozor plocha PSK rovna nule.   "))) << l.toStdString();
    EXPECT_NE(protokol.lines[0], protokol.lines[1]) << "each names its storey";
    EXPECT_TRUE(host.messages().isEmpty()) << "no message box";

    // The reason lists do not look at the area.
    TDuvodyTezbyPod80letMN pod80;
    // At 60 years with 0.5 ha felled the storey meets the list's own conditions, so the zero group
    // area is the only thing that could keep it out.
    auto mlade = oddeleniSPorosty(3, {{{}, {{{{"Plocha", "0"}}, {{{{"VEK", "60"}, {"TO_P", "0.5"}}}}}}}});
    pripoctiTezby(pod80, *mlade);
    EXPECT_EQ(pod80.GetCount(), 1);
}

TEST_F(FellingSetsTest, ReasonListsByAgeAndFellingArea)
{
    // The full list takes a storey for any one of three causes: a felling under 80 years, a
    // felling over the hectare limit, or a reason code. The last two cases separate them: a code
    // counts without any felling, a low age alone does not. The hectare limit lies between 1.001
    // and 1.002 ha, so a plain comparison with 1 would wrongly take in the third case.
    const struct {
        const char *nazev;
        Hodnoty etaz;
        bool vse, pod80, vetsi1ha;
    } cases[] = {
        {"79 years with a felling", {{"VEK", "79"}, {"TO_P", "0.5"}}, true, true, false},
        {"80 years with a felling", {{"VEK", "80"}, {"TO_P", "0.5"}}, false, false, false},
        {"80 years, 1.001 ha", {{"VEK", "80"}, {"TO_P", "1.001"}}, false, false, false},
        {"80 years, 1.002 ha", {{"VEK", "80"}, {"TO_P", "1.002"}}, true, false, true},
        {"80 years with a reason code", {{"VEK", "80"}, {"TO_DUVOD", "3"}}, true, false, false},
        {"79 years without a felling", {{"VEK", "79"}}, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazev);
        auto odd = oddeleniSEtazemi(12, {{c.etaz}});
        // New sets for each case, since rows pile up over the runs and a count of 1 would
        // otherwise include earlier cases.
        TDuvodyTezbyVsechnyMN vse;
        TDuvodyTezbyPod80letMN pod80;
        TDuvodyTezbyVetsi1HaMN vetsi;
        pripoctiTezby(vse, *odd);
        pripoctiTezby(pod80, *odd);
        pripoctiTezby(vetsi, *odd);
        EXPECT_EQ(vse.GetCount(), c.vse ? 1 : 0);
        EXPECT_EQ(pod80.GetCount(), c.pod80 ? 1 : 0);
        EXPECT_EQ(vetsi.GetCount(), c.vetsi1ha ? 1 : 0);
    }
}

TEST_F(FellingSetsTest, EveryRunAddsItsStoreysAgainAsNewRows)
{
    // The storey enters the full list on two grounds, its age of 30 and its 2 ha, yet each run
    // adds a single row for it.
    auto odd = oddeleniSEtazemi(5, {{{{"VEK", "30"}, {"TO_P", "2"}, {"HS", "255"}, {"TO_DUVOD", "4"}}}});
    TDuvodyTezbyVsechnyMN vse;
    pripoctiTezby(vse, *odd);
    pripoctiTezby(vse, *odd);
    const auto radky = radkyTezeb<TDuvodyTezbyVsechny>(vse);
    ASSERT_EQ(radky.size(), 2u) << "rows are never merged";
    // Both rows carry the same name, so the name of a row is not unique within a set and cannot be
    // used to find one particular row.
    EXPECT_EQ(radky[0]->GetName(), radky[1]->GetName());
    EXPECT_EQ(radky[0]->NHS, QStringLiteral("255"));
    EXPECT_EQ(radky[0]->NDUVOD, QStringLiteral("4"));
    EXPECT_EQ(radky[0]->NOdd, 5);
    // The compartment number is filled up with dashes on the left: 5 becomes "--5", followed
    // directly by the codes of the storey.
    EXPECT_EQ(radky[0]->GetName(), QStringLiteral("DUV_TEZBvse --5") + oznaceniRadku(*radky[0]));
    EXPECT_EQ(radky[0]->NDil, QStringLiteral("A"));
}

// Three storeys with a felling over 1 ha and under 80 years in the three
// reason tables: the ID runs 0, 1, 2 in the full list, is 0 in the 1 ha
// list and missing in the one under 80 years.
TEST_F(FellingSetsTest, ReasonTablesWithTheirIdRules)
{
    // The three storeys have equal values, so the table rows can differ only in the storey code
    // and the ID. At 40 years and 1.5 ha each storey qualifies for all three lists at once.
    std::vector<EtazPopis> etaze;
    for (int k = 0; k < 3; ++k)
        etaze.push_back({{{"VEK", "40"}, {"TO_P", "1.5"}, {"HS", "25"}, {"TO_DUVOD", "2"}}});
    auto odd = oddeleniSEtazemi(9, etaze);
    const struct {
        std::unique_ptr<TDuvodyTezbyMN> set;
        const char *soubor;
        QStringList pole;
        std::vector<double> id; // empty: no ID field
    } cases[] = {
        {std::make_unique<TDuvodyTezbyVsechnyMN>(), "DUV_TEZBVse.db",
         {"KRAJ", "ODD", "DIL", "POR", "PSK", "ETAZ", "ID", "VEK", "HS", "PL_TEZBY", "OBJ_TEZBY", "DUVOD", "DUVTXT"},
         {0, 1, 2}},
        {std::make_unique<TDuvodyTezbyVetsi1HaMN>(), "DUV_TEZB1ha.db",
         {"KRAJ", "ODD", "DIL", "POR", "PSK", "ETAZ", "ID", "VEK", "HS", "PL_TEZBY", "OBJ_TEZBY", "DUVOD", "DUVTXT"},
         {0, 0, 0}},
        {std::make_unique<TDuvodyTezbyPod80letMN>(), "DUV_TEZBPod80.db",
         {"KRAJ", "ODD", "DIL", "POR", "PSK", "ETAZ", "VEK", "HS", "PL_TEZBY", "OBJ_TEZBY", "DUVOD", "DUVTXT"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.soubor);
        pripoctiTezby(*c.set, *odd);
        const QString cesta = dir.filePath(QString::fromLatin1(c.soubor));
        ASSERT_TRUE(c.set->DoTabulky(cesta));
        const auto t = readWithPxlib(cesta);
        EXPECT_EQ(t.fieldNames, c.pole);
        ASSERT_EQ(t.rows.size(), 3u);
        // The table without ID has its later fields one place further left: VEK is column 7 in the
        // first two tables and column 6 in the third. HS, PL_TEZBY and DUVOD are therefore read at
        // offsets 1, 2 and 4 from VEK, which hold for all three.
        const int vek = int(c.pole.indexOf(QStringLiteral("VEK")));
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(t.rows[i][1].toInt(), 9);
            EXPECT_EQ(t.rows[i][5].toString().trimmed(), QString::number(i + 1)) << "storeys in key order";
            // Column 6 is the ID only where the table has one; in the list under 80 years the same
            // column is VEK.
            if (!c.id.empty()) {
                EXPECT_EQ(t.rows[i][6].toDouble(), c.id[i]);
            }
            EXPECT_EQ(t.rows[i][vek].toInt(), 40);
            EXPECT_EQ(t.rows[i][vek + 1].toString(), QStringLiteral("25"));
            EXPECT_NEAR(t.rows[i][vek + 2].toDouble(), 1.5, 1e-12);
            EXPECT_EQ(t.rows[i][vek + 4].toString(), QStringLiteral("2"));
        }
    }
}

// The ogrinfo field list of a dBASE table: name and width of each field.
QStringList poleDbfDleOgrinfo(const QString &dbf)
{
    // Asks ogrinfo for a read-only summary of all layers and turns its text fields into
    // "name:width". An empty list means that the program did not start, did not finish within a
    // minute, or printed no text field; the caller takes it as a missing program.
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-so"), QStringLiteral("-al"), dbf});
    if (!ogr.waitForFinished(60000))
        return {};
    QStringList out;
    // Matches a line such as "DUVTXT: String (254.0)", which becomes "DUVTXT:254". Fields of other
    // types do not match and are left out of the list.
    const QRegularExpression line(QStringLiteral("^(\\w+): String \\((\\d+)\\.0\\)$"));
    for (const QString &l : QString::fromUtf8(ogr.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = line.match(l.trimmed());
        if (m.hasMatch())
            out << m.captured(1) + QLatin1Char(':') + m.captured(2);
    }
    return out;
}

TEST_F(FellingSetsTest, LongTextsAreCutToTheirFieldsWithOneProtocolLinePerTable)
{
    const QString dlouhy = QString(300, QLatin1Char('x'));
    std::vector<EtazPopis> etaze;
    // HS has seven characters for a field of six, and the group's text, shared by its three
    // storeys, has 300 after the "DTO:" mark. So each row has two texts to cut, six in the table.
    for (int k = 0; k < 3; ++k)
        etaze.push_back({{{"VEK", "40"}, {"TO_P", "1.5"}, {"HS", "1234567"}}});
    auto odd = oddeleniSPorosty(4, {{{}, {{{{"PSK_TEXT", QStringLiteral("DTO:") + dlouhy}}, etaze}}}});
    // The extension of the path decides the format written, Paradox for db and dBASE for dbf. The
    // order matters: the skip further down leaves the whole test, and by then the Paradox half has
    // been checked.
    for (const char *pripona : {"db", "dbf"}) {
        SCOPED_TRACE(pripona);
        pluvo::testing::CapturedProtocol protokol;
        TDuvodyTezbyVsechnyMN vse;
        pripoctiTezby(vse, *odd);
        const QString cesta = dir.filePath(QStringLiteral("DUV_TEZBVse.") + QLatin1String(pripona));
        ASSERT_TRUE(vse.DoTabulky(cesta));
        // Other protocol lines may appear as well, so only those that speak of cutting are
        // counted: one per table, however many texts were cut. The line names the table as
        // DUV_TEZBVse.db in the dBASE run too.
        QStringList rezani;
        for (const QString &l : protokol.lines)
            if (l.contains(QStringLiteral("zkrác")))
                rezani << l;
        ASSERT_EQ(rezani.size(), 1) << protokol.lines.join('\n').toStdString();
        // Three reason texts of 300 characters and three codes of seven.
        EXPECT_TRUE(rezani[0].startsWith(QStringLiteral("Tabulka DUV_TEZBVse.db: 6 textů"))) << rezani[0].toStdString();
        if (QLatin1String(pripona) == QLatin1String("db")) {
            const auto t = readWithPxlib(cesta);
            ASSERT_EQ(t.rows.size(), 3u);
            EXPECT_EQ(t.rows[0][8].toString(), QStringLiteral("123456")) << "HS cut to 6";
            EXPECT_LE(t.rows[0][12].toString().size(), 254);
        } else {
            const QStringList pole = poleDbfDleOgrinfo(cesta);
            if (pole.isEmpty())
                GTEST_SKIP() << "ogrinfo is missing";
            EXPECT_TRUE(pole.contains(QStringLiteral("DUVTXT:254"))) << pole.join(' ').toStdString();
            EXPECT_TRUE(pole.contains(QStringLiteral("HS:6"))) << pole.join(' ').toStdString();
        }
    }
}

TEST_F(FellingSetsTest, EmptySetWritesAnEmptyTable)
{
    TVelkeTezbyMN velke;
    // No compartment passes through pripoctiTezby here, so the flag is set by hand. The file must
    // still be created with its full field list.
    velke.SetProvadetVypocet(true);
    const QString cesta = dir.filePath(QStringLiteral("VEL_TEZB.db"));
    ASSERT_TRUE(velke.DoTabulky(cesta));
    const auto t = readWithPxlib(cesta);
    EXPECT_EQ(t.fieldNames, (QStringList{"ODD", "DIL", "POR", "PSK", "ETAZ", "ID", "VEK", "PROC_TEZ", "PL_PROC",
                                         "PL_TEZBY", "OBJ_TEZBY"}));
    EXPECT_TRUE(t.rows.empty());
}

// ------------------------------------------------------------ felling volumes by species

TEST_F(FellingSetsTest, VolumeWeightedDiametersOfOnePair)
{
    // One call of pridejDrevinu, in the order of its arguments. Each volume has its diameter: tv
    // goes with tlTV, spocTV with tlTVSpoc, while to and spocTO share tloustka.
    struct Drevina {
        int tv, to, spocTV, spocTO, tloustka, tlTV, tlTVSpoc;
    };
    // Each mean is weighted by volume, planned and computed fellings apart. Renewal at the
    // species' own diameter: (50 * 20 + 150 * 40) / 200 = 35. Computed tending: (30 * 20 + 10 *
    // 40) / 40 = 25. Means from -1 to 100 inclusive pass without a word, and one beyond either end
    // writes a protocol line but is still stored. In the last case 10 + 5 - 15 = 0, so the mean of
    // 30 from the first call stays.
    const struct {
        const char *nazev;
        std::vector<Drevina> dreviny;
        int skutecne, spoctene;
        double prumer, prumerSpoc;
        int hlaseni;
    } cases[] = {
        {"100 m³ at 30 cm, then 100 m³ at 20 cm", {{100, 0, 0, 0, 0, 30, 0}, {100, 0, 0, 0, 0, 20, 0}}, 200, 0, 25.0,
         0.0, 0},
        {"renewal at the species' own diameter", {{50, 150, 0, 0, 40, 20, 0}}, 200, 0, 35.0, 0.0, 0},
        // A computed felling first leaves the planned mean 0; the planned
        // felling that follows gives its own diameter.
        {"computed first, planned later", {{0, 0, 0, 80, 30, 0, 0}, {0, 40, 0, 0, 22, 0, 0}}, 40, 80, 22.0, 30.0, 0},
        {"mean of exactly 100 cm", {{10, 0, 0, 0, 0, 100, 0}, {10, 0, 0, 0, 0, 100, 0}}, 20, 0, 100.0, 0.0, 0},
        {"mean of 100.01 cm", {{100, 0, 0, 0, 0, 100, 0}, {1, 0, 0, 0, 0, 101, 0}}, 101, 0, 10101.0 / 101.0, 0.0,
         1},
        {"mean of -1 cm", {{1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, -2, 0}}, 2, 0, -1.0, 0.0, 0},
        {"mean of -1.01 cm", {{99, 0, 0, 0, 0, -1, 0}, {1, 0, 0, 0, 0, -2, 0}}, 100, 0, -1.01, 0.0, 1},
        {"computed tending at its own diameter", {{0, 0, 30, 10, 40, 0, 20}}, 0, 40, 0.0, 25.0, 0},
        // A negative volume beside a positive one: no division by a zero sum.
        {"volumes summing to zero keep the mean", {{10, 0, 0, 0, 0, 30, 0}, {5, -15, 0, 0, 20, 40, 0}}, 0, 0, 30.0,
         0.0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazev);
        pluvo::testing::CapturedProtocol protokol;
        TKubikyTezbyDleDrevinMN set;
        // All calls of a case use the same code and age degree, so they must gather in a single
        // row whatever their number.
        for (const Drevina &d : c.dreviny)
            set.pridejDrevinu(QStringLiteral("SM"), 6, d.tv, d.to, d.spocTV, d.spocTO, d.tloustka, d.tlTV, d.tlTVSpoc);
        const auto radky = radkyTezeb<TKubikyTezbyDleDrevin>(set);
        ASSERT_EQ(radky.size(), 1u);
        EXPECT_EQ(radky[0]->Objem_TezSkut, c.skutecne);
        EXPECT_EQ(radky[0]->ObjemTezDleProc, c.spoctene);
        EXPECT_NEAR(radky[0]->PrumTloustka, c.prumer, 1e-9);
        EXPECT_NEAR(radky[0]->PrumTloustkaSpoc, c.prumerSpoc, 1e-9);
        EXPECT_EQ(protokol.lines.size(), c.hlaseni) << protokol.lines.join('\n').toStdString();
        EXPECT_TRUE(host.messages().isEmpty()) << "never a message box";
    }
}

TEST_F(FellingSetsTest, OutOfRangeMeanNamesTheSpeciesAndItsFelling)
{
    pluvo::testing::CapturedProtocol protokol;
    TKubikyTezbyDleDrevinMN set;
    // The first call gives a mean of 50 and writes nothing. The second moves it to (10 * 50 + 10 *
    // 300) / 20 = 175, and the line shows the values of this second felling only, not the sums of
    // the row.
    set.pridejDrevinu(QStringLiteral("BK"), 12, 10, 0, 0, 0, 0, 50, 0);
    set.pridejDrevinu(QStringLiteral("BK"), 12, 0, 10, 0, 0, 300, 0, 0);
    ASSERT_EQ(protokol.lines.size(), 1);
    EXPECT_EQ(protokol.lines[0], QStringLiteral("BK   12 DR_TV=0 DR_TO=10 TLOUSTKA=300"));
    EXPECT_NEAR(radkyTezeb<TKubikyTezbyDleDrevin>(set).front()->PrumTloustka, 175.0, 1e-9) << "kept all the same";
}

TEST_F(FellingSetsTest, PairsBySpeciesCodeAndAgeDegreeInOrderOfAppearance)
{
    const auto etaz = [](const char *vek, std::vector<Hodnoty> dreviny) {
        return EtazPopis{{{"VEK", vek}}, std::move(dreviny)};
    };
    const auto dr = [](const char *kod, int to, int tloustka) {
        return Hodnoty{{"DR_ZKR", kod}, {"ZAST", "50"}, {"DR_TO", QString::number(to)},
                       {"TLOUSTKA", QString::number(tloustka)}};
    };
    // Ages map to degrees in tens closed at the top: 10 gives 1, 11 and 20 both give 2, and 0
    // stays 0. The spruce rows of the storeys aged 11 and 20 therefore join, while BK at age 10
    // has no volume and opens no row.
    auto odd = oddeleniSEtazemi(1, {etaz("10", {dr("SM", 10, 20), dr("BK", 0, 30)}),
                                    etaz("11", {dr("SM", 20, 26), dr("JD", 5, 10)}),
                                    etaz("20", {dr("SM", 30, 30)}), etaz("0", {dr("BK", 7, 4)})});
    TKubikyTezbyDleDrevinMN set;
    pripoctiTezby(set, *odd);
    struct Ocekavany {
        const char *kod;
        int stupen, objem;
        double prumer;
    };
    // The rows stand in order of first appearance, not sorted, so BK of degree 0 comes last. The
    // joined SM row has the mean (20 * 26 + 30 * 30) / 50 = 28.4.
    const std::vector<Ocekavany> ocekavane = {
        {"SM", 1, 10, 20.0}, {"SM", 2, 50, (20.0 * 26 + 30.0 * 30) / 50}, {"JD", 2, 5, 10.0}, {"BK", 0, 7, 4.0}};
    const auto radky = radkyTezeb<TKubikyTezbyDleDrevin>(set);
    ASSERT_EQ(radky.size(), ocekavane.size()) << "a row without any felling takes no part";
    for (size_t i = 0; i < radky.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(radky[i]->Drev, QString::fromLatin1(ocekavane[i].kod));
        EXPECT_EQ(radky[i]->Vek_st, ocekavane[i].stupen);
        EXPECT_EQ(radky[i]->Objem_TezSkut, ocekavane[i].objem);
        EXPECT_NEAR(radky[i]->PrumTloustka, ocekavane[i].prumer, 1e-9);
    }
}

TEST_F(FellingSetsTest, CodesDifferingInLetterCaseAreTwoPairs)
{
    TKubikyTezbyDleDrevinMN set;
    set.pridejDrevinu(QStringLiteral("SM"), 2, 0, 10, 0, 0, 20, 0, 0);
    set.pridejDrevinu(QStringLiteral("sm"), 2, 0, 30, 0, 0, 40, 0, 0);
    // Returns to the first pair after another one was added, so the row must be found again by its
    // key and not taken as the last one: 20 in volume, mean (10 * 20 + 10 * 40) / 20 = 30.
    set.pridejDrevinu(QStringLiteral("SM"), 2, 0, 10, 0, 0, 40, 0, 0);
    const auto radky = radkyTezeb<TKubikyTezbyDleDrevin>(set);
    ASSERT_EQ(radky.size(), 2u);
    EXPECT_EQ(radky[0]->Objem_TezSkut, 20);
    EXPECT_NEAR(radky[0]->PrumTloustka, 30.0, 1e-9);
    EXPECT_EQ(radky[1]->Drev, QStringLiteral("sm"));
}

TEST_F(FellingSetsTest, VolumeTableRoundsTheMeansHalfToEven)
{
    TKubikyTezbyDleDrevinMN set;
    // The volumes are added directly, without a compartment, so nothing else sets the flag.
    set.SetProvadetVypocet(true);
    // A felling with diameter 0 still counts in the weight: 10 at 0 and 10 at 49 give 24.5. The
    // two halves are chosen on purpose, as 24.5 goes down to 24 and 25.5 up to 26; rounding half
    // up would give 25 for the first and be noticed only there.
    set.pridejDrevinu(QStringLiteral("SM"), 3, 0, 10, 0, 0, 0, 0, 0);
    set.pridejDrevinu(QStringLiteral("SM"), 3, 0, 10, 0, 0, 49, 0, 0); // 24.5
    set.pridejDrevinu(QStringLiteral("BO"), 4, 0, 10, 0, 10, 0, 0, 0);
    set.pridejDrevinu(QStringLiteral("BO"), 4, 0, 10, 0, 10, 51, 0, 0); // 25.5 both
    const QString cesta = dir.filePath(QStringLiteral("KubTezDr.db"));
    ASSERT_TRUE(set.DoTabulky(cesta));
    const auto t = readWithPxlib(cesta);
    EXPECT_EQ(t.fieldNames, (QStringList{"DREV", "VEK_ST", "TezSkut", "TezProc", "PrumTlou", "PrumTlVyp"}));
    ASSERT_EQ(t.rows.size(), 2u);
    // In key order: BO before SM.
    EXPECT_EQ(t.rows[0][0].toString(), QStringLiteral("BO"));
    EXPECT_EQ(t.rows[0][4].toDouble(), 26.0);
    EXPECT_EQ(t.rows[0][5].toDouble(), 26.0);
    EXPECT_EQ(t.rows[1][0].toString(), QStringLiteral("SM"));
    EXPECT_EQ(t.rows[1][2].toDouble(), 20.0);
    EXPECT_EQ(t.rows[1][4].toDouble(), 24.0);
}

// ------------------------------------------------------------ task lists

TEST_F(FellingSetsTest, TendingTasksByAgeAndKind)
{
    // A tending felling becomes a task through its volume even when its area is 0, as the first
    // case shows. The row's area is the area times the number of interventions, 2 ha twice giving
    // 4. Age 40 still belongs to the lower list and 41 to the upper one. A storey with both a
    // cleaning and a felling gives two rows in the list of all tending, the cleaning first.
    const struct {
        const char *nazev;
        Hodnoty etaz;
        std::vector<Hodnoty> dreviny;
        std::vector<const char *> tv; // the kinds of the rows of all tending
        int do40, nad40, pror;
        double plochaTV; // the area of the tending-felling row
    } cases[] = {
        {"tending felling without area", {{"VEK", "30"}, {"TV_POC", "1"}}, {{{"DR_ZKR", "SM"}, {"DR_TV", "3"}}},
         {"Těž.vych."}, 1, 0, 0, 0.0},
        {"aged 40", {{"VEK", "40"}, {"TV_P", "2"}, {"TV_POC", "2"}}, {}, {"Těž.vych."}, 1, 0, 0, 4.0},
        {"aged 41", {{"VEK", "41"}, {"TV_P", "2"}, {"TV_POC", "1"}}, {}, {"Těž.vych."}, 0, 1, 0, 2.0},
        {"cleaning and tending felling",
         {{"VEK", "15"}, {"PRO_P", "1.5"}, {"PRO_POC", "2"}, {"TV_P", "0.5"}, {"TV_POC", "1"}},
         {},
         {"Prořezavka", "Těž.vych."},
         1,
         0,
         1,
         0.5},
        {"nothing planned", {{"VEK", "15"}, {"PRO_P", "0.001"}, {"TV_P", "0.001"}}, {}, {}, 0, 0, 0, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazev);
        auto odd = oddeleniSEtazemi(2, {{c.etaz, c.dreviny}});
        TUkolyTVMN tv;
        TUkolyTVDo40MN do40;
        TUkolyTVNad40MN nad40;
        TUkolyProrezMN pror;
        // The list holds base pointers, so one loop can run four different set types over the same
        // compartment.
        for (TStatistickaMnozina *s : std::initializer_list<TStatistickaMnozina *>{&tv, &do40, &nad40, &pror})
            pripoctiTezby(*s, *odd);
        const auto radky = radkyTezeb<TUkoly>(tv);
        ASSERT_EQ(radky.size(), c.tv.size());
        for (size_t i = 0; i < radky.size(); ++i)
            EXPECT_EQ(radky[i]->NTypZasahu, QString::fromUtf8(c.tv[i]));
        EXPECT_EQ(do40.GetCount(), c.do40);
        EXPECT_EQ(nad40.GetCount(), c.nad40);
        EXPECT_EQ(pror.GetCount(), c.pror);
        if (!radky.empty()) {
            // With a cleaning present the tending felling is the second row, hence back() and not
            // front().
            EXPECT_NEAR(radky.back()->NPlochaTezby, c.plochaTV, 1e-12);
        }
        if (c.pror) {
            const TUkoly &p = *radkyTezeb<TUkoly>(pror).front();
            EXPECT_NEAR(p.NPlochaTezby, 3.0, 1e-12) << "two cleanings of 1.5 ha";
            EXPECT_EQ(p.NNasobnost, 2);
            EXPECT_EQ(p.NObjemTezby, 0);
            // The kind is filled in only by the list of all tending, where cleanings and fellings
            // stand together; the list of cleanings leaves it empty.
            EXPECT_TRUE(p.NTypZasahu.isEmpty());
        }
    }
}

TEST_F(FellingSetsTest, RenewalTasksAndTheirLevels)
{
    // A required share makes a task without any volume, but not at age 0: the first two cases
    // differ only in the age. A volume is enough by itself, without a felling area.
    const struct {
        const char *nazev;
        Hodnoty etaz;
        std::vector<Hodnoty> dreviny;
        bool ukol;
    } cases[] = {
        // A felling area makes the MZD share required.
        {"age 0, share required, no volume", {{"VEK", "0"}, {"TO_P", "0.5"}}, {}, false},
        {"age 5, share required, no volume", {{"VEK", "5"}, {"TO_P", "0.5"}}, {}, true},
        {"volume only", {{"VEK", "50"}}, {obnovaDreviny(30)}, true},
        {"nothing", {{"VEK", "50"}}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazev);
        auto odd = oddeleniSPorosty(
            14, {{{{"ORG_UROVEN1", " 1a2 "}, {"ORG_UROVEN2", "R7"}},
                  {{{{"PSK_P", "3.25"}, {"PSK_TEXT", "pozor"}}, {{[&] {
                                                                      // Copies the values of the case and adds TO_NAL to
                                                                      // each of them; "x2" must come out as NNalehavost 2,
                                                                      // its letter dropped.
                                                                      Hodnoty h = c.etaz;
                                                                      h.push_back({"TO_NAL", "x2"});
                                                                      return h;
                                                                  }(),
                                                                  c.dreviny}}}}}});
        TUkolyTezbyMN set;
        pripoctiTezby(set, *odd);
        ASSERT_EQ(set.GetCount(), c.ukol ? 1 : 0);
        if (!c.ukol)
            continue;
        const TUkoly &u = *radkyTezeb<TUkoly>(set).front();
        // The data model keeps the digits of a level.
        EXPECT_EQ(u.GetName(), QStringLiteral("UkolyTez -12---7--14") + oznaceniRadku(u));
        EXPECT_EQ(u.NSprava, 12);
        EXPECT_EQ(u.NRevir, 7);
        // Here the numbers are filled with zeros instead of dashes: 00012, 0007 and 0014, then the
        // division, stand and storey codes. Unlike the name, this text leaves out the group code.
        EXPECT_EQ(u.NSpravaRevir(), QStringLiteral("0001200070014") + u.NDil + u.NPor + u.NEtaz);
        EXPECT_EQ(u.NNalehavost, 2);
        EXPECT_EQ(u.NNasobnost, 1);
        EXPECT_EQ(u.NText, QStringLiteral("pozor"));
        EXPECT_NEAR(u.NPSK_P, 3.25, 1e-12);
    }
}

TEST_F(FellingSetsTest, LevelsDifferingOnlyInLettersShareTheirNumbers)
{
    // Two stands whose second level is "A3" and "B3": both give the number 3, yet their storeys
    // must remain two tasks.
    auto odd = oddeleniSPorosty(1, {{{{"ORG_UROVEN1", "5"}, {"ORG_UROVEN2", "A3"}},
                                     {{{}, {{{{"VEK", "20"}, {"PRO_P", "1"}, {"PRO_POC", "1"}}}}}}},
                                    {{{"ORG_UROVEN1", "5"}, {"ORG_UROVEN2", "B3"}},
                                     {{{}, {{{{"VEK", "20"}, {"PRO_P", "1"}, {"PRO_POC", "1"}}}}}}}});
    TUkolyProrezMN set;
    pripoctiTezby(set, *odd);
    const auto radky = radkyTezeb<TUkoly>(set);
    ASSERT_EQ(radky.size(), 2u);
    EXPECT_EQ(radky[0]->NRevir, radky[1]->NRevir);
    EXPECT_NE(radky[0]->GetName().section(' ', 1), radky[1]->GetName().section(' ', 1)) << "keys keep the texts";
}

TEST_F(FellingSetsTest, TaskTablesNumberTheirRows)
{
    // The first storey yields a cleaning and a tending felling, the second a felling only. The ID
    // counts rows, not storeys, and so runs 0, 1, 2 across both kinds.
    auto odd = oddeleniSEtazemi(
        3, {{{{"VEK", "15"}, {"PRO_P", "1"}, {"PRO_POC", "1"}, {"TV_P", "0.5"}, {"TV_POC", "1"}}},
            {{{"VEK", "25"}, {"TV_P", "0.7"}, {"TV_POC", "2"}}}});
    TUkolyTVMN set;
    pripoctiTezby(set, *odd);
    const QString cesta = dir.filePath(QStringLiteral("UkTV.db"));
    ASSERT_TRUE(set.DoTabulky(cesta));
    const auto t = readWithPxlib(cesta);
    EXPECT_EQ(t.fieldNames, (QStringList{"SPRAVA", "REVIR", "ODD", "DIL", "POR", "PSK", "ETAZ", "ID", "VEK", "PSK_P",
                                         "ZAS_CEL", "PROC_HS", "PLOCHA_TEZ", "OBJEM_TEZ", "NALEHAVOST", "NASOBNOST",
                                         "ZASAH"}));
    ASSERT_EQ(t.rows.size(), 3u);
    const QStringList zasahy{QStringLiteral("Prořezavka"), QStringLiteral("Těž.vych."), QStringLiteral("Těž.vych.")};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.rows[i][7].toInt(), int(i));
        EXPECT_EQ(t.rows[i][16].toString(), zasahy[int(i)]);
    }
    // Column 12 is PLOCHA_TEZ: 0.7 ha done twice is 1.4 ha.
    EXPECT_NEAR(t.rows[2][12].toDouble(), 1.4, 1e-12);
}

TEST_F(FellingSetsTest, AfforestationRowsOfOneStoreyShareItsValues)
{
    // The values of a row come from three levels: the organisational levels from the stand, area,
    // old designation, CIL_HS and LVS from the group, and the rest from the storey. Each
    // afforestation entry makes its own row and repeats all of these.
    EtazPopis etaz{{{"VEK", "0"}, {"ZAL_DRUH", "2"}, {"HS", "245"}, {"MZDi", "20"}}};
    etaz.zalesneni = {{{"ZAL_DR", "BK"}, {"ZAL_P", "0.3"}, {"ZAL_DR_P", "60"}},
                      {{"ZAL_DR", "JD"}, {"ZAL_P", "0.2"}, {"ZAL_DR_P", "40"}}};
    auto odd = oddeleniSPorosty(
        8, {{{{"ORG_UROVEN1", "2"}, {"ORG_UROVEN2", "3"}, {"LES_OBL", "17"}},
             {{{{"PSK_P", "1.5"}, {"StareOzn", "8a1"}, {"CIL_HS", "245"}, {"LVS", "4"}}, {etaz}}}}});
    TUkolyZalesneniMN set;
    pripoctiTezby(set, *odd);
    const auto radky = radkyTezeb<TUkolyZalesneni>(set);
    ASSERT_EQ(radky.size(), 2u);
    EXPECT_FALSE(set.MaTabulku());
    // The name is built from the storey, so its two species rows share it; only species, area and
    // share tell them apart.
    EXPECT_EQ(radky[0]->GetName(), radky[1]->GetName());
    const struct {
        const char *dr;
        double plocha;
        int podil;
    } ocekavane[] = {{"BK", 0.3, 60}, {"JD", 0.2, 40}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TUkolyZalesneni &z = *radky[i];
        EXPECT_EQ(z.NZAL_DR, QString::fromLatin1(ocekavane[i].dr));
        EXPECT_NEAR(z.NZAL_P, ocekavane[i].plocha, 1e-12);
        EXPECT_EQ(z.NZAL_DR_P, ocekavane[i].podil);
        EXPECT_EQ(z.NOrg_Ur1, 2);
        EXPECT_EQ(z.NOrg_Ur2, 3);
        EXPECT_EQ(z.NOdd, 8);
        EXPECT_EQ(z.NZAL_DRUH, QStringLiteral("2"));
        EXPECT_EQ(z.NHS, QStringLiteral("245"));
        EXPECT_EQ(z.NStareOzn, QStringLiteral("8a1"));
        EXPECT_EQ(z.NCIL_HS, QStringLiteral("245"));
        EXPECT_EQ(z.NLVS, 4);
        EXPECT_EQ(z.NMZD, 20);
        EXPECT_NEAR(z.NPSK_P, 1.5, 1e-12);
    }
}

} // namespace
} // namespace pluvo
