// The felling and task sets in the statistics run over a generation-98
// store written by the store's own writer: every table of theirs written
// and read back by pxlib, a store with a stand group without storeys and
// empty or lettered organisational levels; and the felling volumes by
// species and age degree formed by SQL GROUP BY over the store's own
// tables (read by pxlib into SQLite) agree with the table written.

#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/statistics/tests/SqlReference.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <map>
#include <set>

namespace pluvo {
namespace {

using namespace gen98::testing;
using bde::paradox::testing::readWithPxlib;

// The unit's slots of the felling and task sets.
const QStringList &slotyTezeb()
{
    static const QStringList sloty{"LVelkeTezbyMN",  "LDuvodyTezbyVsechnyMN", "LDuvodyTezbyPod80letMN",
                                   "LDuvodyTezbyVetsi1HaMN", "LUkolyTezby", "LUkolyTV", "LUkolyTVDo40",
                                   "LUkolyTVNad40",  "LUkolyProrez", "LUkolyZalesneni", "LKubikyTezbyDleDrevin"};
    return sloty;
}

// Fellings spread over the storeys of a compartment: ages from 15 to 135,
// renewal and tending fellings of spread volumes, the stands' levels
// numbered, empty and lettered.
void rozlozTezby(TOddeleni &odd, int cislo)
{
    int k = 0;
    static const char *const urovne[] = {"1", "2", "", "A3"};
    int p = 0;
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        stattest::nastav(&por, {{"ORG_UROVEN1", QString::fromLatin1(urovne[(cislo + p) % 4])},
                                {"ORG_UROVEN2", QString::fromLatin1(urovne[(cislo + 2 * p) % 4])}});
        ++p;
    });
    TStatistickaMnozina::proKazdouEtaz(odd, [&](TEtaz &etaz) {
        ++k;
        const int vek = 15 + (cislo * 31 + k * 17) % 121;
        stattest::nastav(&etaz, {{"VEK", QString::number(vek)},
                                 {"OBN_DOBA", "30"},
                                 {"TO_P", QString::number(0.5 * (k % 4))},
                                 {"TO_DUVOD", k % 3 == 0 ? "2" : ""}});
        int s = 0;
        TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            ++s;
            stattest::nastav(&dr, {{"DR_TO", QString::number(k % 4 ? 10 * s + k : 0)},
                                   {"DR_TV", QString::number((k + s) % 3 ? 0 : 5 * s)},
                                   {"TLOUSTKA", QString::number(12 + (k * s) % 30)}});
        });
    });
}

class FellingStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        // The four compartments are written once and copied for each case.
        store.createFilled(QStringLiteral("TezbyVeSkladu"), [this](const StoreFolder &filled) {
            auto m = filled.open();
            for (int i = 1; i <= 4; ++i) {
                auto odd = makeCompartment(i);
                rozlozTezby(*odd, i);
                if (i == 2) {
                    // A stand group without storeys.
                    TPorost *por =
                        ChildrenOf<TPorost>(ChildrenOf<TDilec>(odd->DilecMN()).front()->PorostMN()).front();
                    stattest::nastav(addTo(por->PorostniSkupinaMN(), QStringLiteral("9")),
                                     {{"PSK", "9"}, {"PSK_P", "2"}});
                }
                ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
            }
        });
    }

    QString vypocty() const { return store.source() + QStringLiteral("/vypocty"); }

    UlozeneVypocty spust()
    {
        auto unit = openUnitOn(store);
        for (const QString &s : slotyTezeb()) {
            TStatistickaMnozina *set = StatistickaSadaCelku(*unit, s);
            EXPECT_NE(set, nullptr) << s.toStdString();
            if (set)
                set->SetProvadetVypocet(true);
        }
        EXPECT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();
        return UlozVypocty(*unit);
    }

    port::ScriptedHost host;
    StoreFolder store;
};

TEST_F(FellingStoreTest, EveryFellingAndTaskTableIsWritten)
{
    pluvo::testing::CapturedProtocol protokol;
    const UlozeneVypocty u = spust();
    EXPECT_TRUE(u.chyby.isEmpty()) << u.chyby.join('\n').toStdString();
    QStringList zapsane;
    for (const QString &f : u.soubory)
        zapsane << QFileInfo(f).fileName();
    EXPECT_EQ(zapsane, (QStringList{"VEL_TEZB.db", "DUV_TEZBVse.db", "DUV_TEZBPod80.db", "DUV_TEZB1ha.db",
                                    "UkolyTez.db", "UkTV.db", "UkDo40.db", "UkNad40.db", "UkPror.db", "KubTezDr.db"}))
        << "the afforestation list writes no table";
    for (const QString &f : u.soubory)
        EXPECT_FALSE(readWithPxlib(f).fieldNames.isEmpty()) << f.toStdString();
    for (const QString &l : protokol.lines) {
        if (!l.contains(QStringLiteral("nepočítá")))
            continue;
        for (const QString &slot : slotyTezeb()) {
            EXPECT_FALSE(l.section(QStringLiteral(": "), 1).split(QStringLiteral(", ")).contains(slot))
                << slot.toStdString() << " has its set";
        }
    }

    // The task lists hold the storeys of the store, levels as numbers.
    const auto tv = readWithPxlib(vypocty() + QStringLiteral("/UkTV.db"));
    const auto do40 = readWithPxlib(vypocty() + QStringLiteral("/UkDo40.db"));
    const auto nad40 = readWithPxlib(vypocty() + QStringLiteral("/UkNad40.db"));
    const auto pror = readWithPxlib(vypocty() + QStringLiteral("/UkPror.db"));
    EXPECT_GT(do40.rows.size() + nad40.rows.size(), 0u);
    EXPECT_EQ(tv.rows.size(), do40.rows.size() + nad40.rows.size() + pror.rows.size())
        << "all tending is the tending fellings and the cleanings";
    std::set<int> spravy;
    for (const auto &r : tv.rows)
        spravy.insert(r[0].toInt());
    EXPECT_EQ(spravy, (std::set<int>{0, 1, 2, 3})) << "empty levels are 0, \"A3\" is 3";
}

TEST_F(FellingStoreTest, FellingVolumesBySpeciesAndAgeDegreeAgreeWithSql)
{
    const UlozeneVypocty u = spust();
    ASSERT_TRUE(u.chyby.isEmpty()) << u.chyby.join('\n').toStdString();
    stattest::SqlReference sql;
    const QString data = store.source();
    ASSERT_TRUE(sql.load(bde::tablePath(data, QStringLiteral("ETAZ.DB")), QStringLiteral("etaz"), {"ID", "VEK"}))
        << sql.chyba().toStdString();
    ASSERT_TRUE(sql.load(bde::tablePath(data, QStringLiteral("NAVRH.DB")), QStringLiteral("navrh"),
                         {"VAZBA", "N_Druh_vykonu", "N_Zkratka_dreviny", "N_Objem"}))
        << sql.chyba().toStdString();
    // Renewal (10) and tending (11) proposals of the species rows, by code
    // and age degree of their storey.
    std::map<std::pair<QString, int>, double> objemy;
    for (const auto &r : sql.rows("SELECT TRIM(n.N_Zkratka_dreviny), (e.VEK + 9) / 10, SUM(n.N_Objem) "
                                  "FROM navrh n JOIN etaz e ON n.VAZBA = e.ID "
                                  "WHERE n.N_Druh_vykonu IN (10, 11) GROUP BY 1, 2 HAVING SUM(n.N_Objem) > 0"))
        objemy[{r[0].toString(), r[1].toInt()}] = r[2].toDouble();
    ASSERT_TRUE(sql.chyba().isEmpty()) << sql.chyba().toStdString();
    ASSERT_GT(objemy.size(), 3u);

    const auto t = readWithPxlib(vypocty() + QStringLiteral("/KubTezDr.db"));
    size_t neprazdnych = 0;
    for (const auto &row : t.rows) {
        const std::pair<QString, int> klic{row[0].toString().trimmed(), row[1].toInt()};
        const auto it = objemy.find(klic);
        const double ocekavano = it == objemy.end() ? 0.0 : it->second;
        EXPECT_EQ(row[2].toDouble(), ocekavano) << klic.first.toStdString() << " degree " << klic.second;
        neprazdnych += row[2].toDouble() != 0;
    }
    EXPECT_EQ(neprazdnych, objemy.size()) << "every species and degree with a felling is in the table";
}

} // namespace
} // namespace pluvo
