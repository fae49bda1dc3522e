// The damage, office and extract sets on compartments built in memory: the
// age classes and rounding of bark peeling, the pollution classes by threat
// zone, the keys of the manager and office sets, and the rows of the plan
// extracts; their tables written and read back by pxlib.

#include "forest/reports/statistics/e_PlochyUradu.h"
#include "forest/reports/statistics/e_Poskozeni.h"
#include "forest/reports/statistics/e_VypisyLHP.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pluvo {
namespace {

using namespace stattest;
using bde::paradox::testing::readWithPxlib;

// Feeds one in-memory compartment into a set the way the tests here need it: calculation on,
// compartment lent, its values added. The set type is a template parameter, so the sets need no
// common signature beyond these calls. Calling it again with the same set adds to what the set
// already holds, which the manager test and the second extract pass rely on.
template <typename S> void pripoctiDoSady(S &set, TOddeleni &odd)
{
    set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    set.PripoctiOddeleni();
    // The set holds a bare pointer to a compartment that belongs to the caller. Clearing it here
    // means the set does not keep pointing at the compartment after the caller's object is gone.
    set.SetinputOddeleni(nullptr);
}

// Gives row i as its concrete type. The cast yields null when the row is of another type, and most
// callers dereference the result at once, so R has to match the rows the set makes. The callers do
// not delete the row.
template <typename R, typename S> R *radekSady(S &set, int i)
{
    return dynamic_cast<R *>(set.Get(i));
}

class DamageOfficeExtractTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the registration is shared, while the host
    // below is built anew for each test.
    static void SetUpTestSuite() { registruj(); }
    port::ScriptedHost host;
};

// Builds the field values of one damage row. Both numbers go in as text, as the other field values
// in these tests do.
Hodnoty poskozeni(int druh, int rozsah)
{
    return {{"POSKOZ_D", QString::number(druh)}, {"POSKOZ_R", QString::number(rozsah)}};
}

TEST_F(DamageOfficeExtractTest, BarkPeelingByAgeClassAndExtent)
{
    // A two-letter species of share 80 % in a storey of 1 ha (reduced area
    // 0.8 ha) with the given stock and damage rows (kind, extent).
    const struct {
        // Age classes span ten years and count from 1: age 1 falls in class 1, 95 in class 10 and
        // 170 in class 17, the last one.
        int vek;
        int zasoba;
        std::vector<std::pair<int, int>> skody;
        int trida; // 0: no row
        double plocha;
        int objem;
    } cases[] = {
        {95, 120, {{26, 30}}, 10, 0.24, 36},
        {95, 120, {{26, 30}, {26, 10}}, 10, 0.32, 48}, // every row of kind 26 adds
        {95, 120, {{26, 30}, {3, 50}}, 10, 0.24, 36},  // another kind adds nothing
        {95, 120, {{3, 50}}, 0, 0, 0},
        {170, 120, {{26, 30}}, 17, 0.24, 36},
        {171, 120, {{26, 30}}, 17, 0.24, 36}, // older than 170: class 17
        {400, 120, {{26, 30}}, 17, 0.24, 36},
        {1, 120, {{26, 30}}, 1, 0.24, 36},
        {95, 125, {{26, 10}}, 10, 0.08, 12}, // 12.5 m³ to the even 12
        {95, 135, {{26, 10}}, 10, 0.08, 14}, // 13.5 m³ to the even 14
        {95, 0, {{26, 100}}, 10, 0.8, 0},
    };
    for (const auto &c : cases) {
        EtazPopis etaz{{{"VEK", QString::number(c.vek)}, {"ETAZ_PP", "1"}},
                       {{{"DR_ZKR", "BK"}, {"ZAST", "80"}, {"DR_ZAS_CEL", QString::number(c.zasoba)}}}};
        // The first member of each pair is the position of the damaged species in the storey's
        // list. There is one species here, so it is 0.
        for (const auto &[druh, rozsah] : c.skody)
            etaz.poskozeni.push_back({0, poskozeni(druh, rozsah)});
        auto odd = oddeleniSEtazemi(1, {etaz});
        TPlochyDR_LoupaniMN set;
        pripoctiDoSady(set, *odd);
        // A set without a counted damage row stays empty, so there is no row 0 to look at and the
        // case ends here.
        if (c.trida == 0) {
            EXPECT_EQ(set.GetCount(), 0) << c.vek;
            continue;
        }
        ASSERT_EQ(set.GetCount(), 1) << c.vek;
        auto *row = radekSady<TPlochyDR_Loupani>(set, 0);
        EXPECT_EQ(row->GetName(), QStringLiteral("loup BK ")) << "the code padded to three";
        EXPECT_EQ(row->nDR_ZKR, QStringLiteral("BK"));
        // Walks through the whole range of classes, so a value that also landed in a neighbouring
        // class would fail too. Class k sits at index k - 1.
        for (int k = 1; k <= 17; ++k) {
            EXPECT_NEAR(row->plocha[size_t(k - 1)], k == c.trida ? c.plocha : 0.0, 1e-12) << c.vek << " class " << k;
            EXPECT_EQ(row->zasoba[size_t(k - 1)], k == c.trida ? c.objem : 0) << c.vek << " class " << k;
        }
        // The published pairs read the same values.
        EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("nZasoba%1").arg(c.trida)), QString::number(c.objem));
    }
}

// The first storey has age 0 and three damage rows over two species, yet leaves one protocol line
// and no row in the set. The second storey shows that counting goes on afterwards: age 35 is class
// 4, index 3, with 50 × 0.10 = 5 of volume and 1 ha × 0.10 = 0.1 of area.
TEST_F(DamageOfficeExtractTest, BarkPeelingOfAStoreyWithoutAgeIsNamedAndCountedNowhere)
{
    // Has to exist before the compartment is added, because the line it is checked for is written
    // during that step.
    testing::CapturedProtocol protokol;
    auto odd = oddeleniSEtazemi(7, {{{{"VEK", "0"}, {"ETAZ_PP", "1"}},
                                     {{{"DR_ZKR", "SM"}, {"ZAST", "50"}, {"DR_ZAS_CEL", "40"}},
                                      {{"DR_ZKR", "BK"}, {"ZAST", "50"}, {"DR_ZAS_CEL", "40"}}},
                                     {},
                                     {{0, poskozeni(26, 20)}, {0, poskozeni(26, 10)}, {1, poskozeni(26, 5)}}},
                                    {{{"VEK", "35"}, {"ETAZ_PP", "1"}},
                                     {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"DR_ZAS_CEL", "50"}}},
                                     {},
                                     {{0, poskozeni(26, 10)}}}});
    TPlochyDR_LoupaniMN set;
    pripoctiDoSady(set, *odd);
    ASSERT_EQ(set.GetCount(), 1) << "the storey of age 0 makes no row";
    auto *row = radekSady<TPlochyDR_Loupani>(set, 0);
    EXPECT_EQ(row->zasoba[3], 5);
    EXPECT_NEAR(row->plocha[3], 0.1, 1e-12);
    ASSERT_EQ(protokol.lines.size(), 1) << "one line for the storey: " << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("nemá věk"))) << protokol.lines[0].toStdString();
}

// Fills the rows by hand to reach the limits of what gets written. A class makes a record when it
// has volume or an area above 0.001: class 2 of BK passes on volume alone, class 5 with exactly
// 0.001 is left out, class 17 passes with 0.0011. SM has neither and leaves no record, so three
// records remain.
TEST_F(DamageOfficeExtractTest, BarkPeelingTableHasARecordPerClassWithVolumeOrArea)
{
    TPlochyDR_LoupaniMN set;
    // Set by hand because these rows do not come through pripoctiDoSady, which otherwise turns it
    // on.
    set.SetProvadetVypocet(true);
    auto *bk = set.radekTypu<TPlochyDR_Loupani>(QStringLiteral("BK "));
    bk->nDR_ZKR = QStringLiteral("BK");
    bk->zasoba[1] = 1; // class 2: volume 1, area 0
    bk->plocha[4] = 0.001; // class 5: area at the limit, no volume
    bk->plocha[16] = 0.0011; // class 17
    bk->zasoba[16] = 2;
    auto *sm = set.radekTypu<TPlochyDR_Loupani>(QStringLiteral("SM "));
    sm->nDR_ZKR = QStringLiteral("SM");
    set.radekTypu<TPlochyDR_Loupani>(QStringLiteral("JD "))->nDR_ZKR = QStringLiteral("JD");
    // Asking for a key that is already there returns the existing row. The code set by the first
    // call and this area therefore end up in one JD record.
    set.radekTypu<TPlochyDR_Loupani>(QStringLiteral("JD "))->plocha[0] = 0.5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Loupani.db"));
    ASSERT_TRUE(set.DoTabulky(path));
    const auto t = readWithPxlib(path, dir.filePath(QStringLiteral("Loupani.px")));
    EXPECT_EQ(t.fieldNames, (QStringList{"DR_ZKR", "VEK_ST", "ZASOBA", "PLOCHA"}));
    ASSERT_EQ(t.rows.size(), 3u);
    const struct {
        const char *kod;
        int trida, zasoba;
        double plocha;
    } expected[] = {{"BK", 2, 1, 0.0}, {"BK", 17, 2, 0.0011}, {"JD", 1, 0, 0.5}};
    // The columns follow the field names checked above: code, age class, volume, area. Volume 0
    // for JD and area 0 for BK class 2 are written as plain zeros beside the value that earned the
    // record.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.rows[i].value(0).toString(), QString::fromLatin1(expected[i].kod)) << i;
        EXPECT_EQ(t.rows[i].value(1).toInt(), expected[i].trida) << i;
        EXPECT_EQ(t.rows[i].value(2).toInt(), expected[i].zasoba) << i;
        EXPECT_DOUBLE_EQ(t.rows[i].value(3).toDouble(), expected[i].plocha) << i;
    }
}

// The result is an index into the class arrays, not the number in the text: "0/1" is 1, "2" is 3
// and "4b" is 7. Blanks are ignored, even inside as in "3 b", and letter case does not matter. An
// empty text counts as class 0, whereas an unknown text gives -1, which must not be used as an
// index.
TEST_F(DamageOfficeExtractTest, PollutionClassTexts)
{
    const struct {
        const char *text;
        int trida; // -1: none
    } cases[] = {{"", 0}, {"0", 0}, {" 0 ", 0}, {"0/1", 1}, {"1", 2}, {"2", 3}, {"3a", 4}, {"3A", 4},
                 {"3 b", 5}, {"4a", 6}, {"4b", 7}, {"5", -1}, {"x", -1}, {"01x", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(TPlochyDR_IMISE::tridaImise(QString::fromLatin1(c.text)), c.trida) << '"' << c.text << '"';
    // The stored form "01" reads "0/1".
    auto odd = oddeleniSEtazemi(1, {{{{"VEK", "50"}, {"ETAZ_PP", "2"}},
                                     {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"DR_ZAS_CEL", "70"}, {"IMISE", "01"}}}}});
    // The storey has 2 ha and the species a share of 100 %, so the whole 2.0 ha and the stock of
    // 70 land at index 1.
    TPlochyDR_ImiseMN set;
    pripoctiDoSady(set, *odd);
    ASSERT_EQ(set.GetCount(), 1);
    auto *row = radekSady<TPlochyDR_IMISE>(set, 0);
    EXPECT_NEAR(row->plocha[1], 2.0, 1e-12);
    EXPECT_EQ(row->zasoba[1], 70);
}

// Three stands in different zones go through one set. In the first, the 2 ha storey splits into 2
// × 0.60 = 1.2 ha of SM and 2 × 0.40 = 0.8 ha of BK, and the 0.5 ha storey without species gets a
// row of its own under the code "-+-".
TEST_F(DamageOfficeExtractTest, PollutionClassesByThreatZone)
{
    // Makes an SM species row with a fixed stock of 100, so just the pollution text and the share
    // vary between the stands.
    const auto sm = [](const char *imise, const char *zast) {
        return Hodnoty{{"DR_ZKR", "SM"}, {"ZAST", zast}, {"DR_ZAS_CEL", "100"}, {"IMISE", imise}};
    };
    auto odd = oddeleniSPorosty(
        3, {{{{"PAS_OHR", "b"}},
             {{{},
               {{{{"VEK", "50"}, {"ETAZ_PP", "2"}}, {sm("2", "60"), {{"DR_ZKR", "BK"}, {"ZAST", "40"}, {"IMISE", "0"}}}},
                {{{"VEK", "5"}, {"ETAZ_PP", "0.5"}}, {}}}}}},
            {{{"PAS_OHR", "E"}}, {{{}, {{{{"VEK", "50"}, {"ETAZ_PP", "1"}}, {sm("9", "100")}}}}}},
            {{{"PAS_OHR", ""}}, {{{}, {{{{"VEK", "50"}, {"ETAZ_PP", "1"}}, {sm("4b", "100")}}}}}}});
    TPlochyDR_ImiseMN set;
    pripoctiDoSady(set, *odd);
    const struct {
        // The key joins the zone, a dash and the code filled up with dashes to three characters:
        // zone B and SM give "B-SM-". An empty zone is replaced by a dash, which makes "--SM-".
        const char *jmeno;
        const char *kod;
        const char *pasmo;
        int trida; // -1: none
        // The two areas are kept apart because an unknown class still has area in its zone: text
        // "9" adds 1.0 ha to the zone area and nothing to a class.
        double plochaTridy;
        double plochaZaPasmo;
    } rows[] = {
        {"DR_Imise B-SM-", "SM", "B", 3, 1.2, 1.2},
        {"DR_Imise B-BK-", "BK", "B", 0, 0.8, 0.8},
        {"DR_Imise B--+-", "-+-", "B", -1, 0.0, 0.5}, // a storey without species: its whole area
        {"DR_Imise E-SM-", "SM", "E", -1, 0.0, 1.0},   // class 9 counts in no class
        {"DR_Imise --SM-", "SM", "", 7, 1.0, 1.0},
    };
    ASSERT_EQ(set.GetCount(), int(std::size(rows)));
    for (int i = 0; i < set.GetCount(); ++i) {
        const auto &c = rows[i];
        auto *row = radekSady<TPlochyDR_IMISE>(set, i);
        EXPECT_EQ(row->GetName(), QString::fromLatin1(c.jmeno)) << i;
        EXPECT_EQ(row->nDR_ZKR, QString::fromLatin1(c.kod)) << i;
        EXPECT_EQ(row->nPAS_OHR, QString::fromLatin1(c.pasmo)) << i;
        EXPECT_NEAR(row->PlochaZaPasmo, c.plochaZaPasmo, 1e-12) << i;
        for (int k = 0; k < kTridImisi; ++k)
            EXPECT_NEAR(row->plocha[size_t(k)], k == c.trida ? c.plochaTridy : 0.0, 1e-12) << i << " class " << k;
    }
    // Adds up the zone areas of the rows: 1.2 + 0.8 + 0.5 + 1.0 + 1.0 = 4.5. The stand in zone E
    // is included, although no query for zones A to D or the empty zone returns its row.
    EXPECT_NEAR(set.SumPlochaZaPasmo(), 4.5, 1e-12);
    EXPECT_EQ(set.GetPropertyStringByName(QStringLiteral("SumPlochaZaPasmo")).replace(',', '.').toDouble(), 4.5);
    // Zone "b" is zone B; "E" belongs to none of the zones A to D and empty.
    EXPECT_EQ(set.RadkyPasma(QStringLiteral("B")).size(), 3u);
    // The zone asked for is matched without regard to case or trailing blanks, so "b " finds the
    // same three rows as "B".
    EXPECT_EQ(set.RadkyPasma(QStringLiteral("b ")).size(), 3u);
    EXPECT_EQ(set.RadkyPasma(QString()).size(), 1u);
    for (const char *z : {"A", "C", "D"})
        EXPECT_TRUE(set.RadkyPasma(QString::fromLatin1(z)).empty()) << z;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PlDrImise.db"));
    ASSERT_TRUE(set.DoTabulky(path));
    const auto t = readWithPxlib(path, dir.filePath(QStringLiteral("PlDrImise.px")));
    // Class index k takes columns 2k and 2k + 1, starting with index 1 at column 2. Class 0 has no
    // columns, so the 0.8 ha of BK in zone B counts in the set but does not show in this table.
    EXPECT_EQ(t.fieldNames, (QStringList{"PAS_OHR", "DR_ZKR", "ZASOBA01", "PLOCHA01", "ZASOBA1", "PLOCHA1", "ZASOBA2",
                                         "PLOCHA2", "ZASOBA3a", "PLOCHA3a", "ZASOBA3b", "PLOCHA3b", "ZASOBA4a",
                                         "PLOCHA4a", "ZASOBA4b", "PLOCHA4b"}));
    ASSERT_EQ(t.rows.size(), 5u) << "every row, the storeys without species too";
    QStringList klice;
    for (const auto &r : t.rows)
        klice << r.value(0).toString() + QLatin1Char('|') + r.value(1).toString();
    // The keys sort as text: the empty zone comes before B, and the code "-+-" before BK. The set
    // itself holds these rows in the order in which they were met, so row numbers differ between
    // the set and the table.
    EXPECT_EQ(klice, (QStringList{"|SM", "B|-+-", "B|BK", "B|SM", "E|SM"})) << "in key order";
    // Column 6 is the stock of class index 3, the one for text "2". The stock is the full 100, not
    // 60 % of it, while the area beside it is reduced to 1.2.
    EXPECT_EQ(t.rows[3].value(6).toInt(), 100) << "class 2 stock of B-SM";
    EXPECT_DOUBLE_EQ(t.rows[3].value(7).toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(t.rows[0].value(15).toDouble(), 1.0);
}

// Both compartments carry managers 12 and 3, and the set still ends with two rows, because the
// second compartment finds the rows by key and adds to them.
TEST_F(DamageOfficeExtractTest, ManagersAddUpOverCompartmentsUnderOneKey)
{
    TPlochyOLHMN set;
    for (int odd : {4, 9}) {
        auto o = oddeleniSPorosty(odd, {{{{"OLH_98", "12"}}, {{{{"PSK_P", "2.5"}}, {}}}},
                                        {{{"OLH_98", "3"}}, {{{{"PSK_P", "1"}}, {}}}}});
        pripoctiDoSady(set, *o);
    }
    ASSERT_EQ(set.GetCount(), 2);
    auto *r12 = radekSady<TPlochyOLH>(set, 0);
    // The code is aligned to the right in a fixed width, so both names have the same length: 12
    // has one blank less in front of it than 3.
    EXPECT_EQ(r12->GetName(), QStringLiteral("plOLH    12")) << "the code with three leading blanks";
    EXPECT_EQ(r12->Kod, QStringLiteral("12"));
    EXPECT_EQ(radekSady<TPlochyOLH>(set, 1)->GetName(), QStringLiteral("plOLH     3"));
    EXPECT_GT(r12->PlochaPUPFL, 0.0);
    const double suma = set.SumaPlochaPUPFL();
    EXPECT_NEAR(suma, r12->PlochaPUPFL + radekSady<TPlochyOLH>(set, 1)->PlochaPUPFL, 1e-12);
    ASSERT_TRUE(set.PodilPlochyPUPFL(*r12).has_value());
    EXPECT_NEAR(*set.PodilPlochyPUPFL(*r12), r12->PlochaPUPFL / suma, 1e-12);

    QTemporaryDir dir;
    set.SetProvadetVypocet(true);
    ASSERT_TRUE(set.DoTabulky(dir.filePath(QStringLiteral("PlochyOLH.db"))));
    const auto t = readWithPxlib(dir.filePath(QStringLiteral("PlochyOLH.db")), dir.filePath(QStringLiteral("PlochyOLH.px")));
    EXPECT_EQ(t.fieldNames, (QStringList{"Kod", "POPIS", "OLH_LIC", "OLH", "OLH_ID", "OLH_PRAV_TIT", "PUPFL", "PorPuda"}));
    ASSERT_EQ(t.rows.size(), 2u);
    // The code is a text field, so "12" sorts before "3" and the manager with the smaller number
    // is in the second record.
    EXPECT_EQ(t.rows[1].value(0).toString(), QStringLiteral("3")) << "in key order";
    EXPECT_DOUBLE_EQ(t.rows[0].value(6).toDouble(), r12->PlochaPUPFL);
}

// A share is the row's area divided by the sum over the set: 1 / (1 + 3) = 0.25. With a sum of
// zero there is no share at all, which is different from a share of 0.0 for a manager without area
// in a set that has some.
TEST_F(DamageOfficeExtractTest, ShareOfAManagerOverAZeroSumIsNone)
{
    const struct {
        std::vector<double> plochy;
        std::vector<std::optional<double>> podily;
    } cases[] = {
        {{}, {}},
        {{0.0}, {std::nullopt}},
        {{0.0, 0.0}, {std::nullopt, std::nullopt}},
        {{1.0, 3.0}, {0.25, 0.75}},
        {{0.0, 2.0}, {0.0, 1.0}},
    };
    for (const auto &c : cases) {
        TPlochyOLHMN set;
        // Numbering the keys from 1 gives every area its own row, in the order of the list, so row
        // i belongs to the expected share i.
        int n = 0;
        for (double p : c.plochy)
            set.radekTypu<TPlochyOLH>(QString::number(++n))->PlochaPUPFL = p;
        for (int i = 0; i < set.GetCount(); ++i) {
            const std::optional<double> podil = set.PodilPlochyPUPFL(*radekSady<TPlochyOLH>(set, i));
            // Stops the test when one side has a share and the other has none, so both values
            // exist when they are compared below.
            ASSERT_EQ(podil.has_value(), c.podily[size_t(i)].has_value()) << i;
            if (podil) {
                EXPECT_DOUBLE_EQ(*podil, *c.podily[size_t(i)]) << i;
            }
        }
    }
}

// SM collects from both storeys: 2 ha × 0.50 with class "A" and 1 ha × 1.00 with class "a",
// together 2.0, so letter case does not matter. BK has 2 × 0.20 = 0.4 in class B. JD and DB make
// no row.
TEST_F(DamageOfficeExtractTest, GeneticClassesAAndBByOfficeSpeciesAndRegion)
{
    const auto dr = [](const char *kod, const char *zast, const char *gen) {
        return Hodnoty{{"DR_ZKR", kod}, {"ZAST", zast}, {"GEN_KLAS", gen}};
    };
    auto odd = oddeleniSPorosty(
        1, {{{{"LES_OBL", "16"}},
             {{{{"LLES_URAD", "41"}},
               {{{{"VEK", "50"}, {"ETAZ_PP", "2"}},
                 {dr("SM", "50", "A"), dr("BK", "20", "B"), dr("JD", "20", "C"), dr("DB", "10", "")}},
                {{{"VEK", "20"}, {"ETAZ_PP", "1"}}, {dr("SM", "100", "a")}}}}}}});
    TPlochyORP_FenKlasMN set;
    pripoctiDoSady(set, *odd);
    ASSERT_EQ(set.GetCount(), 2) << "classes C and empty add nothing";
    auto *sm = radekSady<TPlochyORP_FenKlas>(set, 0);
    // The key is the office filled with dashes to ten characters, the species code padded to three
    // and the forest region filled with dashes to four.
    EXPECT_EQ(sm->GetName(), QStringLiteral("ORP_FenKlas --------41SM --16"));
    EXPECT_EQ(sm->nORP, 41);
    EXPECT_EQ(sm->nLES_OBL, QStringLiteral("16"));
    EXPECT_NEAR(sm->nPlochaA, 1.0 + 1.0, 1e-12);
    EXPECT_EQ(sm->nPlochaB, 0.0);
    // The combined code uses zeros in place of dashes: office 41 in eight digits, then region 16
    // in four, which gives 00000041 and 0016.
    EXPECT_EQ(sm->ORP_LES_OBL(), QStringLiteral("000000410016"));
    auto *bk = radekSady<TPlochyORP_FenKlas>(set, 1);
    EXPECT_NEAR(bk->nPlochaB, 0.4, 1e-12);
    EXPECT_EQ(bk->GetPropertyStringByName(QStringLiteral("ORP_LES_OBL")), QStringLiteral("000000410016"));
}

TEST_F(DamageOfficeExtractTest, OfficesByParcelCategoryAndKindOfLand)
{
    // Office 5 holds a group of category 15 and other land; office 41 a
    // group of category 11, non-stocked land of category 12 and an other
    // area, which only the land-kind set counts.
    auto odd = oddeleniSPorosty(
        2, {{{},
             {{{{"LLES_URAD", "5"}, {"KAT_PAR_KOD", "15"}, {"PSK_P", "3"}}, {}},
              {{{"LLES_URAD", "41"}, {"KAT_PAR_KOD", "11"}, {"PSK_P", "2"}}, {}}},
             {{{"LLES_URAD", "41"}, {"KAT_PAR_KOD", "12"}, {"Plocha", "0.25"}}},
             {{{"LLES_URAD", "5"}, {"KAT_PAR_KOD", "14"}, {"Plocha", "0.5"}}},
             {{{"LLES_URAD", "41"}, {"KAT_PAR_KOD", "13"}, {"Plocha", "0.75"}},
              {{"LLES_URAD", "7"}, {"KAT_PAR_KOD", "13"}, {"Plocha", "1.5"}}}}});
    // The same compartment goes into two sets that group it differently: one by the category of
    // the parcel, the other by the kind of land, whatever its category.
    TPlochyORP_KatParKodMN kat;
    TPlochyORP_SK_BzlJpOstMN druhy;
    pripoctiDoSady(kat, *odd);
    pripoctiDoSady(druhy, *odd);

    const struct {
        const char *jmeno;
        int orp;
        // The last figure is the area of groups in category 15, which goes to nPlochaJC. Category
        // 13 stays at 0 because in this compartment it occurs just on other areas.
        double p11, p12, p13, p14, jc;
    } katRows[] = {
        {"ORP_KatParKod ---------5", 5, 0, 0, 0, 0.5, 3},
        {"ORP_KatParKod --------41", 41, 2, 0.25, 0, 0, 0},
    };
    ASSERT_EQ(kat.GetCount(), 2) << "other areas are not counted by category";
    for (int i = 0; i < 2; ++i) {
        const auto &c = katRows[i];
        auto *r = radekSady<TPlochyORP_KatParKod>(kat, i);
        EXPECT_EQ(r->GetName(), QString::fromLatin1(c.jmeno));
        EXPECT_EQ(r->nORP, c.orp);
        EXPECT_NEAR(r->nPlocha11, c.p11, 1e-12) << i;
        EXPECT_NEAR(r->nPlocha12, c.p12, 1e-12) << i;
        EXPECT_NEAR(r->nPlocha13, c.p13, 1e-12) << i;
        EXPECT_NEAR(r->nPlocha14, c.p14, 1e-12) << i;
        EXPECT_NEAR(r->nPlochaJC, c.jc, 1e-12) << i;
    }

    // The keys of this set carry the office number without filling. Office 7 appears here and not
    // in the set by category, since its one entry is an other area of 1.5 ha.
    const struct {
        const char *jmeno;
        double skup, bzl, jp, ost;
    } druhRows[] = {
        {"ORP_SK_BzlJpOst 5", 3, 0, 0.5, 0},
        {"ORP_SK_BzlJpOst 41", 2, 0.25, 0, 0.75},
        {"ORP_SK_BzlJpOst 7", 0, 0, 0, 1.5},
    };
    ASSERT_EQ(druhy.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto &c = druhRows[i];
        auto *r = radekSady<TPlochyORP_SK_BzlJpOst>(druhy, i);
        EXPECT_EQ(r->GetName(), QString::fromLatin1(c.jmeno));
        EXPECT_NEAR(r->nPlochaSkup, c.skup, 1e-12) << i;
        EXPECT_NEAR(r->nPlochaBzl, c.bzl, 1e-12) << i;
        EXPECT_NEAR(r->nPlochaJP, c.jp, 1e-12) << i;
        EXPECT_NEAR(r->nPlochaOst, c.ost, 1e-12) << i;
    }
    EXPECT_TRUE(radekSady<TPlochyORP_SK_BzlJpOst>(druhy, 2)->nORP_Nazev.isEmpty())
        << "an office without stand groups keeps no name";

    QTemporaryDir dir;
    ASSERT_TRUE(kat.DoTabulky(dir.filePath(QStringLiteral("KatParKod.db"))));
    ASSERT_TRUE(druhy.DoTabulky(dir.filePath(QStringLiteral("SkBzlJpOst.db"))));
    const auto k = readWithPxlib(dir.filePath(QStringLiteral("KatParKod.db")), dir.filePath(QStringLiteral("KatParKod.px")));
    EXPECT_EQ(k.fieldNames, (QStringList{"ORP", "PLOCHA11", "PLOCHA12", "PLOCHA13", "PLOCHA14", "PLOCHAJC"}));
    ASSERT_EQ(k.rows.size(), 2u);
    EXPECT_EQ(k.rows[0].value(0).toInt(), 5);
    EXPECT_DOUBLE_EQ(k.rows[0].value(5).toDouble(), 3.0);
    const auto d = readWithPxlib(dir.filePath(QStringLiteral("SkBzlJpOst.db")));
    EXPECT_EQ(d.fieldNames, (QStringList{"ORP", "PLOCHSKU", "PLOCHBZL", "PLOCHJP", "PLOCHOST"}));
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[2].value(0).toInt(), 7) << "no index: in set order";
    EXPECT_DOUBLE_EQ(d.rows[2].value(4).toDouble(), 1.5);

    // A unit without any office still gets its category table, empty.
    TPlochyORP_KatParKodMN prazdna;
    // Nothing is added to this set, so the flag that pripoctiDoSady would set has to be set here
    // before the table is written.
    prazdna.SetProvadetVypocet(true);
    const QString prazdnaCesta = dir.filePath(QStringLiteral("prazdna/KatParKod.db"));
    // The separate folder lets the empty table use the same file name without replacing the filled
    // one written above. It has to exist before the table is made.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(prazdnaCesta).path()));
    ASSERT_TRUE(prazdna.DoTabulky(prazdnaCesta));
    const auto p = readWithPxlib(prazdnaCesta);
    EXPECT_EQ(p.fieldNames, k.fieldNames);
    EXPECT_TRUE(p.rows.empty());
}

// One group with three storeys feeds both extracts. The first set makes a row per storey, three in
// all. The second makes a row per species, and one for the storey without species: 3 + 1 + 1 = 5.
TEST_F(DamageOfficeExtractTest, ExtractRowsOfStoreysAndSpecies)
{
    const auto dr = [](const char *kod, const char *zast) {
        return Hodnoty{{"DR_ZKR", kod}, {"ZAST", zast}, {"DR_ZAS_CEL", "40"}, {"TLOUSTKA", "24"}};
    };
    auto odd = oddeleniSPorosty(
        12, {{{{"LES_OBL", "16"}, {"ORG_UROVEN1", "1"}, {"ORG_UROVEN2", "2"}, {"ORG_UROVEN3", "3"}},
              {{{{"PSK_P", "4.5"}, {"LLES_URAD", "41"}, {"CIL_HS", "245"}},
                {{{{"VEK", "60"}, {"ETAZ_PP", "3"}, {"ETAZ_PS", "2.5"}, {"TV_P", "0"}, {"TO_P", "1.5"},
                   {"PRO_P", "0.5"}, {"HS", "245"}},
                  {dr("SM", "50"), dr("BK", "30"), dr("JD", "20")},
                  {},
                  {{0, poskozeni(7, 20)}, {0, poskozeni(26, 10)}, {0, poskozeni(3, 40)}, {1, poskozeni(3, 40)}}},
                 {{{"VEK", "10"}, {"ETAZ_PP", "1.5"}, {"TO_P", "0"}}, {}},
                 {{{"VEK", "20"}, {"ETAZ_PP", "1"}}, {dr("SM", "100")}}}}}}});
    TVybLHPZurnakMN etaze;
    TVybLHPZurnakDrevinyMN dreviny;
    pripoctiDoSady(etaze, *odd);
    pripoctiDoSady(dreviny, *odd);

    ASSERT_EQ(etaze.GetCount(), 3);
    // Keys: the group's short designation and the storey's designation as
    // published (" 1 "), then "-" and the species code.
    TPorostniSkupina *psk = nullptr;
    // Fetches the group back from the compartment, so the expected keys use its own designation
    // instead of a copy spelled out here. The walk keeps the last group it meets, which is
    // unambiguous because there is just one. The pointer stays valid as long as odd lives.
    TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
        TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &s, TEtaz &) { psk = &s; });
    });
    ASSERT_NE(psk, nullptr);
    const QString kratce = psk->CeleOznaceniKratce();
    for (int i = 0; i < 3; ++i) {
        auto *r = radekSady<TVybLHPZurnak>(etaze, i);
        EXPECT_EQ(r->nOddeleni, 12);
        EXPECT_EQ(r->nDilec, QStringLiteral("A"));
        EXPECT_EQ(r->nEtaz, QStringLiteral(" %1 ").arg(i + 1));
        EXPECT_EQ(r->GetName(), QStringLiteral("VybLHPZrk ") + kratce + r->nEtaz);
        EXPECT_NEAR(r->nPSK_P, 4.5, 1e-12) << "every storey row carries the group area";
    }
    EXPECT_NEAR(radekSady<TVybLHPZurnak>(etaze, 0)->nTO_P, 1.5, 1e-12);
    EXPECT_NEAR(radekSady<TVybLHPZurnak>(etaze, 0)->nEtaz_PS, 2.5, 1e-12);
    EXPECT_EQ(radekSady<TVybLHPZurnak>(etaze, 0)->nHS, QStringLiteral("245"));

    // storey / species: key suffix, species code, storey areas carried,
    // group area carried, damage sum
    const struct {
        const char *pripona;
        const char *kod;
        // Storey areas sit on the first species row of a storey and are 0 on the others, so adding
        // up nEtaz_PP over the rows gives 3 + 1.5 + 1 = 5.5 ha, the sum of the three storeys.
        double etazPP;
        double toP;
        double pskP;
        // The damage sum belongs to the species the damage row points at: SM gets 20 + 10 = 30
        // from kinds 7 and 26, and its 40 of kind 3 is left out.
        int skody;
    } cases[] = {
        {" 1 -SM", "SM", 3, 1.5, 4.5, 30}, // kinds 7 and 26 sum, kind 3 not
        {" 1 -BK", "BK", 0, 0, 0, 0},
        {" 1 -JD", "JD", 0, 0, 0, 0},
        {" 2 ", "", 1.5, 0, 4.5, 0}, // a storey without species: one row keyed without "-"
        {" 3 -SM", "SM", 1, 0, 0, 0}, // first species of a later storey: no group area
    };
    ASSERT_EQ(dreviny.GetCount(), int(std::size(cases)));
    const QString zaklad = QStringLiteral("VybLHPZrkDrev ") + kratce;
    for (int i = 0; i < dreviny.GetCount(); ++i) {
        const auto &c = cases[i];
        auto *r = radekSady<TVybLHPZurnakDreviny>(dreviny, i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetName(), zaklad + QString::fromLatin1(c.pripona)) << i;
        EXPECT_EQ(r->nDR_ZKR, QString::fromLatin1(c.kod)) << i;
        EXPECT_NEAR(r->nEtaz_PP, c.etazPP, 1e-12) << i;
        EXPECT_NEAR(r->nTO_P, c.toP, 1e-12) << i;
        EXPECT_NEAR(r->nPSK_P, c.pskP, 1e-12) << i;
        EXPECT_EQ(r->nSkody, c.skody) << i;
        // Unlike the areas, the identifying values stand on all five rows, including the one
        // without species. The three organisation levels are joined with dashes.
        EXPECT_EQ(r->nORP, 41) << i;
        EXPECT_EQ(r->nCIL_HS, 245) << i;
        EXPECT_EQ(r->nLES_OBL, QStringLiteral("16")) << i;
        EXPECT_EQ(r->nORG_UROVEN, QStringLiteral("1-2-3")) << i;
    }
    auto *sm = radekSady<TVybLHPZurnakDreviny>(dreviny, 0);
    EXPECT_EQ(sm->nZAS_CEL, 40) << "the species' stock, not the storey's";
    EXPECT_EQ(sm->nZAST, 50);
    EXPECT_EQ(sm->nTLOUSTKA, 24);

    // A second pass assigns again, but the damage sum adds.
    pripoctiDoSady(dreviny, *odd);
    // The second pass finds the rows by key, so their number stays at five. The storey area is
    // still 3 and not 6, but the damage goes from 30 to 60, so adding a compartment twice doubles
    // that figure.
    EXPECT_EQ(dreviny.GetCount(), int(std::size(cases)));
    EXPECT_EQ(radekSady<TVybLHPZurnakDreviny>(dreviny, 0)->nSkody, 60);
    EXPECT_NEAR(radekSady<TVybLHPZurnakDreviny>(dreviny, 0)->nEtaz_PP, 3, 1e-12);
}

// Uses a storey without species, which still gives one record in the storey table and one row in
// the species extract.
TEST_F(DamageOfficeExtractTest, ExtractTableAndCountLine)
{
    auto odd = oddeleniSEtazemi(5, {{{{"VEK", "33"}, {"ETAZ_PP", "0.7"}, {"TO_P", "0"}, {"TV_P", "0"}}, {}}});
    TVybLHPZurnakMN etaze;
    pripoctiDoSady(etaze, *odd);
    QTemporaryDir dir;
    ASSERT_TRUE(etaze.DoTabulky(dir.filePath(QStringLiteral("VybLHPZrk.db"))));
    const auto t = readWithPxlib(dir.filePath(QStringLiteral("VybLHPZrk.db")));
    EXPECT_EQ(t.fieldNames,
              (QStringList{"Oddeleni", "Dilec",   "Porost",  "Psk",     "Etaz",     "PSK_P",  "Etaz_PP", "Etaz_PS",
                           "Kateg",    "Zvl_St",  "LT",      "KU_KOD",  "KU_NAZ",   "HS",     "Vek",     "Zakm",
                           "ZAS_HA",   "ZAS_CEL", "PRO_NAL", "PRO_POC", "PRO_P",    "TV_NAL", "TV_POC",  "TV_ZAS",
                           "TV_P",     "TEZ_PROC", "OBMYTI", "OBN_DOBA", "TO_ZAS",  "TO_P",   "MZD",     "ZAL_DRUH",
                           "ZAL_P"}));
    ASSERT_EQ(t.rows.size(), 1u);
    // Columns are addressed by position in the field list above: 0 is the compartment, 6 the
    // storey area, 14 the age and 29 TO_P. A field inserted in the list shifts these numbers.
    EXPECT_EQ(t.rows[0].value(0).toInt(), 5);
    EXPECT_DOUBLE_EQ(t.rows[0].value(6).toDouble(), 0.7);
    EXPECT_EQ(t.rows[0].value(14).toInt(), 33);
    EXPECT_DOUBLE_EQ(t.rows[0].value(29).toDouble(), 0.0) << "TO_P 0 is written as 0 in the table";

    // Created after the first set was filled and written, so it holds just what the second set
    // reports. Comparing the complete list also shows that filling plna adds no line of its own.
    testing::CapturedProtocol protokol;
    TVybLHPZurnakDrevinyMN prazdna;
    prazdna.ProtokolujPocet();
    TVybLHPZurnakDrevinyMN plna;
    pripoctiDoSady(plna, *odd);
    plna.ProtokolujPocet();
    EXPECT_EQ(protokol.lines,
              (QStringList{"VybLHPZurnakDrevinyMN.count=0", "VybLHPZurnakDrevinyMN.count=1"}));
    // The species extract has no table of its own, unlike the storey extract written above, so its
    // count line is what it reports here.
    EXPECT_FALSE(plna.MaTabulku());
}

} // namespace
} // namespace pluvo
