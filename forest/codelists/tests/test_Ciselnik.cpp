/*
 * Checks how a code-list facade picks the table it answers with. A program-wide switch chooses
 * between Paradox tables and the SQLite store, and that store is program-wide too, so setting
 * either one changes what existing facades return. The remaining tests cover which facade an
 * element gets from its owners, the registration of the classes, and the filling of the SQLite
 * store, including a database that is missing.
 */
#include "CodeListTestSupport.h"
#include "forest/codelists/CodeListLookup.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::testing;

TEST(Ciselnik, ProgramWideFacadeUnlessAnOwnerBringsOne)
{
    InitCodeListsModule();
    tciselnik *program = ProgramCiselnik();
    ASSERT_NE(program, nullptr);
    // A second initialisation must keep the first facade, since callers may already hold its
    // pointer.
    InitCodeListsModule();
    EXPECT_EQ(ProgramCiselnik(), program);
    EXPECT_EQ(GlobalCiselnik(), program);

    TOwnerEntity unit;
    auto *own = new tciselnik;
    unit.AddElement(own);
    auto *stand = new TOwnerEntity;
    auto *holder = new TOwnerEntity;
    holder->AddElement(stand);
    unit.AddElement(holder);
    EXPECT_EQ(CodeListFacadeFor(stand), program); // the facade is no owner of the stand
    // Until here the owners of stand are holder and unit, with own only a sibling of holder.
    // Moving holder under own puts the facade on that path, so it now wins over the program's.
    own->AddElement(holder);
    EXPECT_EQ(CodeListFacadeFor(stand), own);
    EXPECT_EQ(CodeListFacadeFor(nullptr), program);
}

TEST(Ciselnik, ModuleRegistersItsClassesInOrder)
{
    InitCodeListsModule();
    EXPECT_EQ(GlobalTypDatLHP(), NeniLHP);
    QStringList order;
    for (const char *name : {"TMujTFDQueryTTable", "tciselnik_TB", "tciselnik", "tciselnikVCL",
                             "TDatabaseMel_DrevClass", "TPocetPrvku", "TRecurursivniGroupper",
                             "TLesniStringListElement", "TDatabaseClass", "TVirtualElement"}) {
        const ClassInfo *c = GetRegisteredClass(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        order.append(c->name);
    }
    TPluvoClasses *registry = PluvoClasses();
    // IDs stand in for the order of registration: a lower one means the class was registered
    // earlier.
    auto idOf = [&](const char *name) {
        for (int i = 0; i < registry->GetCount(); ++i)
            if (registry->Entry(i)->GetName() == QLatin1String(name))
                return registry->Entry(i)->GetID();
        return -1;
    };
    EXPECT_LT(idOf("tciselnik_TB"), idOf("tciselnik"));
    EXPECT_LT(idOf("tciselnikVCL"), idOf("TDatabaseMel_DrevClass"));
    EXPECT_LT(idOf("TDatabaseMel_DrevClass"), idOf("TDatabaseClass"));
    // Made by name, as scripts make them.
    std::unique_ptr<TElement> made(CreateElementByClassName("ciselnik_TB"));
    // The name passed in lacks the leading "t" of tciselnik_TB and still finds the class.
    EXPECT_TRUE(made && made->Is<tciselnik_TB>());
}

TEST(Ciselnik, EverySwitchValueButDBliteReadsParadox)
{
    CodeListWorld paradox(Engine::Paradox);
    TMujTFDQueryTTable *paradoxLt = paradox.facade.Table(CodeList::TB_LT);
    ASSERT_NE(paradoxLt, nullptr);
    ASSERT_NE(paradoxLt->ParadoxTable(), nullptr);
    // Getting the same pointer for each value shows that the switch alone did not move the facade
    // to another table.
    for (int v = LHP160; v <= OraLCR; ++v) {
        SetGlobalTypDatLHP(TTypDatLHP(v));
        EXPECT_EQ(paradox.facade.Table(CodeList::TB_LT), paradoxLt) << v;
    }
    // A filled SQLite store switches every facade at once.
    CodeListDatabase database;
    // The fill comes before the switch to DBlite, because in that mode a facade without a filled
    // store returns null.
    database.naplnCiselnikVCL();
    SetGlobalTypDatLHP(DBlite);
    TMujTFDQueryTTable *liteLt = paradox.facade.Table(CodeList::TB_LT);
    ASSERT_NE(liteLt, nullptr);
    EXPECT_NE(liteLt->SqliteQuery(), nullptr);
    // The program's facade exists only once the module has been initialised. When this test runs
    // alone it may be null, and the check then compares liteLt with itself.
    EXPECT_EQ(ProgramCiselnik() ? ProgramCiselnik()->Table(CodeList::TB_LT) : liteLt, liteLt);
    EXPECT_EQ(liteLt->SqliteQuery()->statement(), "Select * from CisLT");

    // Writing in SQLite mode sets the SQLite store; both cadastral lists set
    // the one query.
    TMujTFDQueryTTable *orp = paradox.facade.Table(CodeList::TB_ORP);
    // The write goes in as TB_KU6a and is read back as TB_KU6b, which shows that both names lead
    // to FD_KU6.
    paradox.facade.SetTable(CodeList::TB_KU6a, orp);
    EXPECT_EQ(GlobalCiselnikVCL()->Query(VclQuery::FD_KU6), orp);
    EXPECT_EQ(paradox.facade.Table(CodeList::TB_KU6b), orp);
    // By name too, as scripts read the facade.
    EXPECT_EQ(paradox.facade.ExecuteCommandLineToElement(QStringLiteral("TB_ORP")), orp);
}

TEST(Ciselnik, SqliteModeWithoutAFilledStore)
{
    SetGlobalCiselnikVCL(nullptr);
    SetGlobalTypDatLHP(DBlite);
    tciselnik facade;
    EXPECT_EQ(facade.Table(CodeList::TB_LT), nullptr);
    // A null table gives no error but the marker "*zz1*" followed by the code searched for, so
    // "1A2" comes back as "*zz1*1A2".
    EXPECT_EQ(LookupCodeText(facade.Table(CodeList::TB_LT), "Kod", "1A2", "POPIS"), "*zz1*1A2");
    EXPECT_EQ(facade.VypORP(600016), 0);
    facade.SetTable(CodeList::TB_LT, nullptr); // nothing to set, nothing happens
    // Puts the switch back, as it outlives the test and ModuleRegistersItsClassesInOrder expects
    // NeniLHP.
    SetGlobalTypDatLHP(NeniLHP);
}

TEST(Ciselnik, SqliteFormFillsEightyTwoQueries)
{
    // The second argument is the plan option, which decides the table behind fd_ZVL_Stat further
    // down.
    CodeListDatabase database(FixtureFolder() + "/CiselLITE/ciselniky.s3db", true);
    ASSERT_TRUE(database.IsOpen()) << database.OpenError().toStdString();
    tciselnikVCL *vcl = database.naplnCiselnikVCL();
    EXPECT_EQ(GlobalCiselnikVCL(), vcl);
    int filled = 0;
    for (int i = 0; i < kVclQueryCount; ++i)
        filled += vcl->Query(VclQuery(i)) ? 1 : 0;
    // The store has 87 places; the five checked next stay null, and 87 - 5 = 82.
    EXPECT_EQ(filled, 82);
    for (VclQuery q : {VclQuery::fd_PorZvlSt, VclQuery::fd_Biotop, VclQuery::fd_Gen_PUV, VclQuery::fd_TechTyp,
                       VclQuery::fdObce6})
        EXPECT_EQ(vcl->Query(q), nullptr) << tciselnikVCL::QueryName(q).toStdString();
    // The plan option reads the special statuses without nature protection.
    EXPECT_EQ(vcl->Query(VclQuery::fd_ZVL_Stat)->SqliteQuery()->statement(), "Select * from ZVL_STBzOchr");
    // A later fill replaces the program-wide store.
    tciselnikVCL *second = database.naplnCiselnikVCL();
    EXPECT_NE(second, vcl);
    EXPECT_EQ(GlobalCiselnikVCL(), second);
    // Clears the program-wide store so that later tests do not find this one filled.
    SetGlobalCiselnikVCL(nullptr);

    // A missing database: the queries fail when opened, with the reason.
    CodeListDatabase missing(FixtureFolder() + "/CiselLITE/neni.s3db");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.OpenError().contains("neni.s3db"));
    // Query still returns an object for a database that did not open; the error is raised only by
    // Open.
    EXPECT_THROW(missing.Query(VclQuery::fd_LT)->Open(), sql::SqlError);
}
