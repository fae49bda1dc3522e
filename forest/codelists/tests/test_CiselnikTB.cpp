#include "CodeListTestSupport.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/e_DatabaseClass.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace pluvo;
using namespace pluvo::testing;

namespace {

int countSlots(bool opensItself)
{
    int n = 0;
    for (int i = 0; i < kTbSlotCount; ++i)
        n += tciselnik_TB::OpensItself(TbSlot(i)) == opensItself ? 1 : 0;
    return n;
}

} // namespace

TEST(CiselnikTB, SlotsAndTheirFiles)
{
    EXPECT_EQ(kTbSlotCount, 81);
    EXPECT_EQ(countSlots(true), 58);
    EXPECT_EQ(countSlots(false), 23);
    EXPECT_EQ(tciselnik_TB::ProgramFile(TbSlot::Tb_LT), "Cis_LT.db");
    EXPECT_EQ(tciselnik_TB::ProgramFile(TbSlot::tb_KU6b), "KU.DB");
    EXPECT_TRUE(tciselnik_TB::ProgramFile(TbSlot::tb_Majetky).isEmpty());
    EXPECT_EQ(kTbWrapperCount, 45);
    EXPECT_EQ(kCodeListCount, 79);
    EXPECT_EQ(kVclQueryCount, 87);
    // Every list of the store is published under its name, read and written.
    const ClassInfo &c = tciselnik_TB::staticClass();
    for (const char *name : {"Tb_PorPO", "tb_ZVL_StatZkr", "Tb_RustTab", "Tb_LTClass", "Tb_DrevCisClass"})
        EXPECT_NE(c.property(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(c.property(QStringLiteral("Tb_LT"))->hasSetter());
    EXPECT_FALSE(c.property(QStringLiteral("Tb_LTClass"))->hasSetter());
}

TEST(CiselnikTB, LazySlotsOpenOnceAndMissingFilesStayEmpty)
{
    QTemporaryDir dir;
    fixture::WriteCodeListFixture(dir.path());
    CodeListWorld world(Engine::Paradox, dir.path());
    tciselnik_TB &store = *world.store;

    EXPECT_FALSE(store.TriedToOpen(TbSlot::Tb_LT));
    EXPECT_EQ(store.SlotTable(TbSlot::Tb_LT), nullptr);
    TMujTFDQueryTTable *lt = store.Table(TbSlot::Tb_LT);
    ASSERT_NE(lt, nullptr);
    EXPECT_TRUE(store.TriedToOpen(TbSlot::Tb_LT));
    EXPECT_TRUE(lt->Active());
    EXPECT_EQ(store.Table(TbSlot::Tb_LT), lt);

    // A list whose file is missing: none, and the file is not tried again
    // even once it appears.
    EXPECT_EQ(store.Table(TbSlot::tb_Biotop), nullptr);
    EXPECT_TRUE(store.TriedToOpen(TbSlot::tb_Biotop));
    ASSERT_TRUE(QFile::copy(dir.filePath("ciselnik/ZVL_STAT.DB"), dir.filePath("ciselnik/Biotop.DB")));
    EXPECT_EQ(store.Table(TbSlot::tb_Biotop), nullptr);
    // A damaged file is as good as missing, without a message.
    {
        QFile f(dir.filePath("ciselnik/CIS_TETY.DB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nic");
    }
    port::ScriptedHost host;
    EXPECT_EQ(store.Table(TbSlot::tb_TeTy1), nullptr);
    EXPECT_TRUE(host.messages().isEmpty());

    // A slot only binding fills reads none until bound, then the bound table.
    EXPECT_EQ(store.Table(TbSlot::tb_Majetky), nullptr);
    EXPECT_FALSE(store.TriedToOpen(TbSlot::tb_Majetky));
    auto bound = std::unique_ptr<TMujTFDQueryTTable>(
        TMujTFDQueryTTable::CreateParadoxTable(dir.filePath("ciselnik"), "ZVL_STAT.DB"));
    store.SetTable(TbSlot::tb_Majetky, bound.get());
    EXPECT_EQ(store.Table(TbSlot::tb_Majetky), bound.get());
    // A bound table wins over the program's file; the store's own table
    // stays alive.
    store.SetTable(TbSlot::Tb_LT, bound.get());
    EXPECT_EQ(store.Table(TbSlot::Tb_LT), bound.get());
    EXPECT_TRUE(lt->Active());
    // A bound table that goes away leaves its slot empty, not dangling.
    bound.reset();
    EXPECT_EQ(store.SlotTable(TbSlot::tb_Majetky), nullptr);
    EXPECT_EQ(store.Table(TbSlot::Tb_LT), nullptr); // tried already, not reopened
}

TEST(CiselnikTB, PropertiesByNameAndTheProgramWideStore)
{
    CodeListWorld world(Engine::Paradox);
    tciselnik_TB &store = *world.store;
    TElement *viaName = store.ExecuteCommandLineToElement(QStringLiteral("TB_Cis_Bezl"));
    EXPECT_EQ(viaName, store.Table(TbSlot::TB_Cis_Bezl));
    EXPECT_EQ(CurrentCiselnikTB(), &store);

    port::ScriptedHost host;
    SetGlobalTypDatLHP(DBlite);
    EXPECT_EQ(GlobalCiselnikTB(), &store); // reported, answered all the same
    EXPECT_EQ(host.messages(), QStringList{"Je-li dbLite nesmí se volat cislenikP"});
    SetGlobalTypDatLHP(NeniLHP);

    // Without a unit's store the program's own answers.
    SetGlobalCiselnikTB(nullptr);
    tciselnik_TB *program = CurrentCiselnikTB();
    EXPECT_NE(program, &store);
    SetGlobalCiselnikTB(&store);
    world.store.reset(); // the unit's store goes away
    EXPECT_EQ(CurrentCiselnikTB(), program);
}

TEST(CiselnikTB, WrappersAreBuiltOnceAsElementsOfTheStore)
{
    CodeListWorld world(Engine::Paradox);
    tciselnik_TB &store = *world.store;
    store.Table(TbSlot::Tb_LT);
    TDatabaseClass *lt = store.Wrapper(TbWrapper::Tb_LTClass);
    ASSERT_NE(lt, nullptr);
    EXPECT_EQ(store.Wrapper(TbWrapper::Tb_LTClass), lt);
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_EQ(lt->GetName(), "LT");
    EXPECT_EQ(lt->AdressField(), "KOD");
    EXPECT_EQ(QDir(lt->DataSourcePath()), QDir(tciselnik_TB::CodeListFolder()));
    EXPECT_EQ(lt->DataSource(), "Cis_LT.db");
    EXPECT_EQ(store.FindElementName("lt"), lt);
    EXPECT_EQ(lt->GetCount(), 5);

    // The technology-type list under the name TypManag.
    TDatabaseClass *manag = store.Wrapper(TbWrapper::Tb_TypManagClass);
    EXPECT_EQ(manag->GetName(), "TypManag");
    EXPECT_EQ(manag->DataSource(), "CIS_TETY.DB");
    // The growth table's wrapper has no name and no fields.
    TDatabaseClass *rust = store.Wrapper(TbWrapper::Tb_RustTabClass);
    EXPECT_EQ(rust->GetName(), "TDatabaseClass");
    EXPECT_TRUE(rust->AdressField().isEmpty());
    EXPECT_TRUE(rust->NameField().isEmpty());
    // A list only a source fills has nothing to browse until then.
    TDatabaseClass *owners = store.Wrapper(TbWrapper::Tb_MAjetkyClass);
    EXPECT_EQ(owners->GetCount(), 0);
    EXPECT_EQ(store.GetCount(), 4);
    // Read by name through the store's published properties.
    EXPECT_EQ(store.ExecuteCommandLineToElement(QStringLiteral("Tb_LTClass")), lt);
}

TEST(CiselnikTB, AWrapperThatLeftTheStoreIsBuiltAgainAlsoWhenItsMemoryIsTaken)
{
    CodeListWorld world(Engine::Paradox);
    tciselnik_TB &store = *world.store;
    // Freed by a script: the next request builds the wrapper again.
    store.FreeElement(store.Wrapper(TbWrapper::Tb_LTClass));
    EXPECT_EQ(store.GetCount(), 0);
    TDatabaseClass *lt = store.Wrapper(TbWrapper::Tb_LTClass);
    EXPECT_EQ(lt->GetName(), "LT");
    EXPECT_EQ(store.GetCount(), 1);

    // The wrapper leaves the store and another element takes its memory and
    // its place there: the store does not take the stranger for its wrapper.
    store.RemoveElement(lt);
    lt->~TDatabaseClass();
    auto *stranger = ::new (static_cast<void *>(lt)) TDatabaseClass;
    stranger->SetName(QStringLiteral("cizi"));
    store.AddElement(stranger);
    TDatabaseClass *again = store.Wrapper(TbWrapper::Tb_LTClass);
    EXPECT_NE(again, stranger);
    EXPECT_EQ(again->GetName(), "LT");
    EXPECT_EQ(again->DataSource(), "Cis_LT.db");
    EXPECT_EQ(stranger->GetName(), "cizi");
    EXPECT_EQ(store.GetCount(), 2);
}
