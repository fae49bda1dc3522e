// A unit over an SQLite source: detection with LHC_KOD, binding with the
// header and the plan options, the walk forth and back, access by number,
// the compartment list and counts; and a generation-98 store converted into
// SQLite through the model, read back equal compartment by compartment.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/plan/Owners.h"
#include "forest/plan/PlanLists.h"
#include "forest/unit/sources/CiselnikZeStandardu.h"
#include "forest/unit/tests/FstFixture.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using lite::testing::LiteFolder;
using lite::testing::liteDump;

// Each test starts from a fresh SQLite store with compartments 1 to 3, built by the same fixture
// function that the generation-98 tests use. The tests reach the store through unit(), and look at
// what was really stored by opening a further unit on the same folder.
class UnitLiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto m = folder.open();
        ASSERT_TRUE(m);
        // Saved out of order, so the ascending list and walk expected below cannot simply be the
        // order of insertion.
        for (int n : {2, 1, 3}) {
            auto odd = gen98::testing::makeCompartment(n);
            ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *m, BezBarvy1));
        }
        // This option is what the detection test sees as FVerzeProZezuzi. The file is closed when
        // SetUp returns, so its text is on disk before a unit looks for it.
        QFile ini(folder.phs() + QStringLiteral("/phs.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ObecneParametry]\nVerzeProZezuzi=ANO\n");
    }

    // Each call gives an independent unit on the same store. The detection gets the folder, not
    // the file, and has to find plan.s3db by itself. The program directory is two levels above the
    // path that codeLists() returns.
    std::unique_ptr<TLesniCelek> unit()
    {
        auto u = std::make_unique<TLesniCelek>();
        u->SetProgramovyAdresar(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
        u->NajdiTypDatLHP(false, QFileInfo(folder.source()).path(), true, false, false, true);
        return u;
    }

    port::ScriptedHost host;
    LiteFolder folder;
};

TEST_F(UnitLiteTest, DetectionBindingAndTheWalkForthAndBack)
{
    auto u = unit();
    EXPECT_EQ(u->GetTypDatLHP(), DBlite);
    EXPECT_EQ(u->FjmenoLite, QStringLiteral("plan.s3db"));
    // The code of the plan is known straight after detection, before nactiSE binds the source; the
    // origin and the option are checked only after the binding.
    EXPECT_EQ(u->LHC()->FLHC_KOD, 901001);
    ASSERT_TRUE(u->nactiSE()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(u->FJakBylNacten, QStringLiteral("LITE"));
    EXPECT_EQ(u->LHC()->FPUVOD_DAT, QStringLiteral("LITE"));
    EXPECT_TRUE(u->LHC()->FVerzeProZezuzi);
    EXPECT_EQ(u->SeznamOddeleni(), QStringList({"  1", "  2", "  3"}));
    u->nactiPrvniOddeleni();
    QList<int> seen;
    // The number is noted before the end is tested, because the end is reported while the last
    // compartment is still held. Testing first would leave 3 out of the list.
    for (;;) {
        seen << u->stareOddeleni();
        if (u->KonecOddeleni())
            break;
        u->nactiOddeleni();
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    EXPECT_TRUE(u->tb_oddKonec());
    // The end is no position beyond the last compartment: one step back from it gives 2, not 3.
    u->nactiPredchazejiciOddeleni();
    EXPECT_EQ(u->stareOddeleni(), 2);
    u->nactiPredchazejiciOddeleni();
    EXPECT_EQ(u->stareOddeleni(), 1);
    // Spaces around the number are accepted; a number the store does not have gives false.
    EXPECT_TRUE(u->OddeleniDleCisla(QStringLiteral(" 3 ")));
    EXPECT_EQ(u->stareOddeleni(), 3);
    EXPECT_FALSE(u->OddeleniDleCisla(QStringLiteral("9")));
    // Twelve in total: three compartments with four stand groups each, two to a stand.
    EXPECT_EQ(u->PocetSkupin(), 3 * 2 * 2);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(u->PHSNazev(), folder.phs());
}

TEST_F(UnitLiteTest, HeaderSavedThroughTheUnit)
{
    auto u = unit();
    ASSERT_TRUE(u->nactiSE());
    u->LHC()->FLHC_NAZ = QStringLiteral("Zkušební celek");
    u->ulozSe();
    // A new unit has only the store to read from, so the name must have been written and not
    // merely kept in the first unit's memory.
    auto again = unit();
    ASSERT_TRUE(again->nactiSE());
    EXPECT_EQ(again->LHC()->FLHC_NAZ, QStringLiteral("Zkušební celek"));
}

// The unit saves what changed in its compartment (the removed stand group's
// rows go in the same save) and deletes a compartment through the store.
TEST_F(UnitLiteTest, CompartmentSavedAndDeletedThroughTheUnit)
{
    auto u = unit();
    ASSERT_TRUE(u->nactiSE());
    ASSERT_TRUE(u->OddeleniDleCisla(QStringLiteral("2")));
    // The pointers taken from here on lead into the unit's own compartment, so the edits below are
    // what UlozOddeleni finds to save; nothing is handed back to it.
    TOddeleni *odd = u->AktualniOddeleni();
    auto *por = ChildAt<TPorost>(ChildAt<TDilec>(odd->DilecMN(), 0)->PorostMN(), 0);
    auto *psk = ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0);
    gen98::setProp(*ChildAt<TEtaz>(psk->EtazMN(), 0), "VEK", 77);
    // The group is moved to the stand's set of removed groups instead of being destroyed, so the
    // save still knows which rows to delete. It is the second group, while VEK was changed in the
    // first, so the group that stays carries the change. An empty set after the save shows that
    // the removal was dealt with.
    por->PresunDoSmazPorostniSkupinu(ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 1));
    ASSERT_TRUE(u->UlozOddeleni()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(por->SmazanyPorostniSkupinaMN()->GetCount(), 0);

    auto again = unit();
    ASSERT_TRUE(again->nactiSE());
    ASSERT_TRUE(again->OddeleniDleCisla(QStringLiteral("2")));
    TOddeleni *back = again->AktualniOddeleni();
    auto *backPor = ChildAt<TPorost>(ChildAt<TDilec>(back->DilecMN(), 0)->PorostMN(), 0);
    EXPECT_EQ(backPor->PorostniSkupinaMN()->GetCount(), 1);
    EXPECT_EQ(gen98::propInt(*ChildAt<TEtaz>(ChildAt<TPorostniSkupina>(backPor->PorostniSkupinaMN(), 0)->EtazMN(), 0), "VEK"), 77);
    EXPECT_TRUE(again->SmazODD_dleObjektu(back));
    // Opened anew so that the answer comes from the store and not from a list the deleting unit
    // may still hold. Compartment 3 is looked up as well, to show that only the given one went.
    auto third = unit();
    ASSERT_TRUE(third->nactiSE());
    EXPECT_FALSE(third->OddeleniDleCisla(QStringLiteral("2")));
    EXPECT_TRUE(third->OddeleniDleCisla(QStringLiteral("3")));
}

TEST(UnitLiteConversionTest, Gen98StoreConvertedThroughTheModelReadsBackEqualWithColours)
{
    port::ScriptedHost host;
    gen98::testing::StoreFolder gen98;
    gen98.create();
    {
        auto m = gen98.open();
        for (int n = 1; n <= 4; ++n) {
            auto odd = gen98::testing::makeCompartment(n, 3);
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, VcetneBarvy1));
        }
    }
    LiteFolder lite;
    std::vector<std::unique_ptr<TOddeleni>> original;
    {
        auto source = gen98.open();
        auto target = lite.open();
        ASSERT_TRUE(target);
        // The reader takes compartments from where TB_ODD stands, so the table is put on its first
        // row before the reader is made.
        source->TB_ODD.first();
        Gen98CompartmentReader reader(*source, VcetneBarvy1);
        while (auto odd = reader.next()) {
            ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *target, VcetneBarvy1)) << host.messages().join('\n').toStdString();
            // Kept only after it has been saved, since the move leaves odd empty. These are the
            // compartments as read from the old store, and the comparison below is made against
            // them.
            original.push_back(std::move(odd));
        }
    }
    // Without this count the loop below would pass with nothing compared if the reader had
    // delivered nothing.
    ASSERT_EQ(original.size(), 4u);
    auto target = lite.open();
    for (const auto &odd : original) {
        auto back = NactiOddeleniDleCisla_DBVCL(QString::number(odd->ODD()), *target, VcetneBarvy1);
        ASSERT_TRUE(back);
        // Comparing the dumps as plain text lets a failure print both sides, and the number after
        // it tells which compartment differs.
        EXPECT_EQ(liteDump(*back, true).toStdString(), liteDump(*odd, true).toStdString()) << odd->ODD();
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    // The check needs the sqlite3 program and is skipped where there is none. SQLite answers the
    // single word "ok" when it finds no damage in the file.
    if (lite::testing::haveSqlite3()) {
        EXPECT_EQ(lite::testing::sqlite3(lite.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}

// Exchange-standard files into plan-level sets by property name: code lists
// by the column's name, owners by the column's name followed by "_C".
TEST(StandardIntoSetsTest, CodeListAndOwnersFilesFillTheirSets)
{
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString codes = dir.filePath(QStringLiteral("ORGUR1.FST"));
    const QString owners = dir.filePath(QStringLiteral("MAJETKY.FST"));
    // Each file is closed at the end of its pass, so both are complete on disk before they are
    // read. The last column of each (XYZ, NIC) is there to show that it brings no message.
    for (const auto &[path, bytes] :
         {std::pair{codes, fst::testing::codeListFile("ORGUR1", {"KOD", "POPIS", "XYZ"}, {"1;Prvn\xa1;9", "2;Druh\xec;8"})},
          std::pair{owners, fst::testing::dataFile({"MAJ_KOD", "MAJ_NAZ", "NIC"}, {"123;Obec;x", "456;Lesy;y"})}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TOrgUrMN units;
    NactiCiselnikZeStandarduDoMnoziny(codes, units);
    ASSERT_EQ(units.GetCount(), 2);
    // The name is made from the set's prefix and the code of the row, so code 1 gives the prefix
    // followed by " 1". The rows keep their order in the file.
    EXPECT_EQ(units.Get(0)->GetName(), units.PredponaName() + QStringLiteral(" 1"));
    EXPECT_EQ(dynamic_cast<TOrgUr *>(units.Get(1))->FKod, QStringLiteral("2"));
    TmajetkyMN set;
    NactiMajetkyZeStandardu(owners, set);
    ASSERT_EQ(set.GetCount(), 2);
    auto *second = dynamic_cast<Tmajetky *>(set.Get(1));
    ASSERT_TRUE(second);
    // The column MAJ_KOD arrives in the property MAJ_KOD_C; the next check reads MAJ_NAZ the same
    // way, through its property name.
    EXPECT_EQ(second->MAJ_KOD_C(), QStringLiteral("456"));
    EXPECT_EQ(second->GetPropertyStringByName(QStringLiteral("MAJ_NAZ_C")), QStringLiteral("Lesy"));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

} // namespace
} // namespace pluvo
