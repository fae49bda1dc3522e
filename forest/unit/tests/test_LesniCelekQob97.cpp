// A unit opened on a generation-97 store: detection, header, the walk
// forward and back, a compartment by number, the list and the counts.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

namespace pluvo {
namespace {

TEST(UnitQob97, OpensWalksAndCountsAGeneration97Store)
{
    port::ScriptedHost host;
    gen97::testing::Store97 store;
    for (int odd : {1, 2, 5})
        store.addCompartment(odd);
    TLesniCelek unit;
    unit.SetProgramovyAdresar(store.program());
    unit.NajdiTypDatLHP(false, store.source(), true, false, false, true);
    ASSERT_EQ(unit.GetTypDatLHP(), qob97);
    ASSERT_TRUE(unit.nactiSE()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(unit.FJakBylNacten, QStringLiteral("Qob97-Paradox"));
    EXPECT_EQ(unit.LHC()->FLHC_KOD, 654321);
    EXPECT_EQ(unit.LHC()->FPUVOD_DAT, QStringLiteral("QOB 97"));

    // Forward to the end, then back.
    QList<int> forward;
    unit.nactiPrvniOddeleni();
    while (true) {
        ASSERT_TRUE(unit.AktualniOddeleni());
        forward << unit.AktualniOddeleni()->ODD();
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni();
    }
    EXPECT_EQ(forward, (QList<int>{1, 2, 5}));
    unit.nactiPredchazejiciOddeleni();
    EXPECT_EQ(unit.AktualniOddeleni()->ODD(), 2);
    unit.nactiPredchazejiciOddeleni();
    EXPECT_EQ(unit.AktualniOddeleni()->ODD(), 1);

    const struct {
        const char *number;
        bool found;
    } cases[] = {{"5", true}, {"3", false}, {"2", true}};
    for (const auto &c : cases) {
        EXPECT_EQ(unit.OddeleniDleCisla(QString::fromLatin1(c.number)), c.found) << c.number;
        if (c.found) {
            EXPECT_EQ(unit.AktualniOddeleni()->ODD(), QString::fromLatin1(c.number).toInt());
        }
    }
    EXPECT_EQ(unit.SeznamOddeleni(),
              (QStringList{QStringLiteral("  1"), QStringLiteral("  2"), QStringLiteral("  5")}));
    // One stand group and one non-stocked row per compartment, one other
    // land row and one other area each.
    EXPECT_EQ(unit.PocetSkupin(), 3);
    EXPECT_EQ(unit.PocetBezlesi(), 3);
    EXPECT_EQ(unit.PocetJinychPozemku(), 3);
    EXPECT_EQ(unit.PocetOstatnich(), 3);
}

} // namespace
} // namespace pluvo
