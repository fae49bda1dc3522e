// The dual-engine table handle: what its operations do by the switch.

#include "CodeListTestSupport.h"
#include "forest/codelists/CodeListLookup.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace pluvo;
using namespace pluvo::testing;

namespace {

struct Fresh {
    QTemporaryDir dir;
    Fresh() { fixture::WriteCodeListFixture(dir.path()); }
};

} // namespace

TEST(MujTFDQueryTTable, ParadoxTableOperations)
{
    Fresh fx;
    CodeListWorld world(Engine::Paradox, fx.dir.path());
    TMujTFDQueryTTable *t = world.table(CodeList::TB_Cis_Bezl);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TableName(), "Cis_Bezl.db");
    EXPECT_THROW(t->SetTableName("JINA.DB"), EPluvoError); // not while open
    t->SetReadOnly(true);
    EXPECT_TRUE(t->ReadOnly());
    t->SetReadOnly(false);
    t->SetExclusive(true);
    EXPECT_TRUE(t->Exclusive());
    t->SetExclusive(false);

    // Post outside the edit states is an error on a Paradox table.
    EXPECT_THROW(t->Post(), sql::SqlError);
    t->Edit();
    t->FieldByName("POPIS").setValue("holina po těžbě");
    t->Post();
    // Cancelling a range reopens the table: the file's rows, the first current.
    t->DataSet().setRange({"2"}, {"3"});
    EXPECT_EQ(t->DataSet().recordCount(), 2);
    t->CancelRange();
    EXPECT_EQ(t->DataSet().recordCount(), 4);
    EXPECT_EQ(LookupCodeText(t, "Kod", "1", "POPIS"), QString::fromUtf8("holina po těžbě"));

    // An index of the file, then emptying and deleting the table.
    t->AddIndex("PodlePopisu", "POPIS", "", ixCaseInsensitive);
    EXPECT_TRUE(t->Active());
    EXPECT_TRUE(t->DataSet().indexNames().contains("PodlePopisu"));
    t->EmptyTable();
    EXPECT_TRUE(t->DataSet().isEmpty());
    const QString file = t->ParadoxTable()->filePath();
    EXPECT_TRUE(QFile::exists(file));
    t->DeleteTable();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(t->Active());
}

TEST(MujTFDQueryTTable, SqliteQueryOperations)
{
    Fresh fx;
    CodeListWorld world(Engine::Sqlite, fx.dir.path());
    TMujTFDQueryTTable *t = world.table(CodeList::TB_Cis_Bezl);
    ASSERT_NE(t, nullptr);
    t->Open();
    // The table flags read false and cannot be set; the name is only kept.
    t->SetReadOnly(true);
    t->SetExclusive(true);
    EXPECT_FALSE(t->ReadOnly());
    EXPECT_FALSE(t->Exclusive());
    EXPECT_EQ(t->TableName(), "");
    t->SetTableName("CIS_BEZL");
    EXPECT_EQ(t->TableName(), "CIS_BEZL");

    // Posting in browse state does nothing and raises nothing.
    t->Post();
    t->Edit();
    t->FieldByName("POPIS").setValue("holina po těžbě");
    t->Post();
    EXPECT_EQ(world.database->Connection()->select("SELECT POPIS FROM CIS_BEZL WHERE Kod = '1'").rows[0][0],
              QString::fromUtf8("holina po těžbě"));
    // A range is cancelled in place.
    t->DataSet().setRange({"2"}, {"3"});
    t->CancelRange();
    EXPECT_EQ(t->DataSet().recordCount(), 4);

    // A table cannot be deleted, only reported.
    port::ScriptedHost host;
    t->DeleteTable();
    EXPECT_EQ(host.messages(), QStringList{"při lite nejde deletetable"});
    EXPECT_TRUE(world.database->Connection()->tableExists("CIS_BEZL"));

    // A client index with its descending fields.
    t->AddIndex("Obracene", "Kod", "Kod", ixUnique);
    t->DataSet().setIndexName("Obracene");
    t->First();
    EXPECT_EQ(t->FieldByName("Kod").asString(), "4");

    // Emptying runs "Delete from" in place of "Select * from".
    t->EmptyTable();
    EXPECT_TRUE(t->Active());
    EXPECT_TRUE(t->DataSet().isEmpty());
    EXPECT_EQ(t->SqliteQuery()->sql(), QStringList{"Select * from CIS_BEZL"});
    EXPECT_EQ(world.database->Connection()->select("SELECT count(*) FROM CIS_BEZL").rows[0][0].toInt(), 0);
}

TEST(MujTFDQueryTTable, SqliteEmptyingRowByRow)
{
    Fresh fx;
    CodeListWorld world(Engine::Sqlite, fx.dir.path());
    // A query of another shape is emptied row by row; its rows cannot be
    // deleted (it is read only), each failure is reported and the row stays.
    std::unique_ptr<TMujTFDQueryTTable> q(TMujTFDQueryTTable::CreateSqliteQuery(
        world.database->Connection(), "select Kod, POPIS from CIS_BEZL where Kod > '2'"));
    q->Open();
    port::ScriptedHost host;
    q->EmptyTable();
    EXPECT_EQ(host.messages(),
              (QStringList{"VyprazdniTabulku chyba na radku 1", "VyprazdniTabulku chyba na radku 2"}));
    EXPECT_EQ(q->DataSet().recordCount(), 2);
}

TEST(MujTFDQueryTTable, CreateTableByTheSwitch)
{
    Fresh fx;
    CodeListWorld world(Engine::Paradox, fx.dir.path());
    const QList<sql::FieldInfo> fields{{"KOD", sql::FieldKind::Text, 4, false},
                                       {"N", sql::FieldKind::Integer, 0, false}};
    std::unique_ptr<TMujTFDQueryTTable> file(
        TMujTFDQueryTTable::CreateParadoxTable(fx.dir.path() + "/zdroj", "NOVA.DB"));
    file->SetFieldDefs(fields, 1);
    file->CreateTable();
    EXPECT_TRUE(file->Active());
    EXPECT_TRUE(QFile::exists(file->ParadoxTable()->filePath()));

    SetGlobalTypDatLHP(DBlite);
    std::unique_ptr<TMujTFDQueryTTable> client(
        TMujTFDQueryTTable::CreateParadoxTable(fx.dir.path() + "/zdroj", "JINA.DB"));
    client->SetFieldDefs(fields, 1);
    client->CreateTable(); // a data set in memory, no file
    EXPECT_TRUE(client->Active());
    EXPECT_EQ(client->ParadoxTable(), nullptr);
    client->Insert();
    client->FieldByName("KOD").setValue("A");
    client->Post();
    EXPECT_EQ(client->DataSet().recordCount(), 1);
    EXPECT_FALSE(QFile::exists(fx.dir.path() + "/zdroj/JINA.DB"));
}
