// The damage, office and extract sets over a generation-97 store: the sets
// fill from its compartments as from the newer stores, and their tables,
// which such a store does not give, are named in the protocol and not
// written.

#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/stores/paradox/tests/Gen97Fixture.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>

namespace pluvo {
namespace {

TEST(StatisticsGen97Test, DamageOfficeAndExtractSetsFillAndWriteNoTable)
{
    stattest::registruj();
    port::ScriptedHost host;
    gen97::testing::Store97 store;
    ASSERT_TRUE(store.valid());
    store.addCompartment(1);
    store.addCompartment(2);
    TLesniCelek unit;
    unit.SetProgramovyAdresar(store.program());
    unit.NajdiTypDatLHP(false, store.source(), true, false, false, true);
    ASSERT_EQ(unit.GetTypDatLHP(), qob97) << host.messages().join('\n').toStdString();
    const struct {
        const char *slot;
        int radku; // -1: some
    } cases[] = {
        {"VybLHPZurnakMN", 2},        // one storey per compartment
        {"VybLHPZurnakDrevinyMN", 4}, // its two species
        {"PlochyDR_ImiseMN", 2},      // both species in one zone
        {"PlochyOLHMN", -1},
        {"PlochyORP_KatParKodMN", -1},
        {"PlochyORP_SK_BzlJpOstMN", -1},
        {"PlochyDR_LoupaniMN", 0}, // the store's damage is of another kind
    };
    for (const auto &c : cases)
        StatistickaSadaCelku(unit, QString::fromLatin1(c.slot))->SetProvadetVypocet(true);
    ASSERT_TRUE(ProvedVypocty(unit)) << host.messages().join('\n').toStdString();
    for (const auto &c : cases) {
        const int n = StatistickaSadaCelku(unit, QString::fromLatin1(c.slot))->GetCount();
        if (c.radku < 0)
            EXPECT_GT(n, 0) << c.slot;
        else
            EXPECT_EQ(n, c.radku) << c.slot;
    }

    testing::CapturedProtocol protokol;
    const UlozeneVypocty u = UlozVypocty(unit);
    EXPECT_TRUE(u.soubory.isEmpty()) << u.soubory.join(' ').toStdString();
    EXPECT_TRUE(u.chyby.isEmpty());
    ASSERT_EQ(protokol.lines.size(), 1);
    for (const char *tabulka : {"Loupani", "PlochyOLH", "VybLHPZrk", "PlDrImise", "KatParKod", "SkBzlJpOst"})
        EXPECT_TRUE(protokol.lines[0].contains(QString::fromLatin1(tabulka))) << tabulka;
}

} // namespace
} // namespace pluvo
