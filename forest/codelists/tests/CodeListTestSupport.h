#pragma once

// What the code-list tests share: the fixture written once into a temporary
// program folder, and a code-list world on either engine (the switch set,
// a fresh Paradox store or a filled SQLite store, the source's stand
// category table bound), restored when the test ends.

#include "CodeListFixture.h"
#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListDatabase.h"
#include "forest/codelists/TypDatLHP.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/sql/SqliteConnection.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace pluvo::testing {

// The fixture's program folder, written on first use and kept for the run.
inline const QString &FixtureFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        fixture::WriteCodeListFixture(dir.path());
        return dir.path();
    }();
    return path;
}

enum class Engine { Paradox, Sqlite };

inline const char *EngineName(Engine e)
{
    return e == Engine::Paradox ? "Paradox" : "Sqlite";
}

class CodeListWorld {
public:
    explicit CodeListWorld(Engine engine, const QString &programFolder = FixtureFolder()) : m_engine(engine)
    {
        SetProgramFolder(programFolder + QLatin1Char('/'));
        store = std::make_unique<tciselnik_TB>();
        SetGlobalCiselnikTB(store.get());
        if (engine == Engine::Sqlite) {
            database = std::make_unique<CodeListDatabase>();
            database->naplnCiselnikVCL();
            SetGlobalTypDatLHP(DBlite);
        } else {
            // A source binds its stand-category table into the store.
            kategpor.reset(TMujTFDQueryTTable::CreateParadoxTable(programFolder + QStringLiteral("/zdroj"),
                                                                  QStringLiteral("KATEGPOR.DB")));
            store->SetTable(TbSlot::Tb_PorKtg1, kategpor.get());
            pltLt.reset(TMujTFDQueryTTable::CreateParadoxTable(programFolder + QStringLiteral("/zdroj"),
                                                               QStringLiteral("PLT_LT.DB")));
            store->SetTable(TbSlot::tb_PLT_LT, pltLt.get());
            SetGlobalTypDatLHP(NeniLHP);
        }
    }
    ~CodeListWorld()
    {
        SetGlobalTypDatLHP(NeniLHP);
        SetGlobalCiselnikTB(nullptr);
        SetGlobalCiselnikVCL(nullptr);
        SetProgramFolder(QString());
    }
    Engine engine() const { return m_engine; }
    TMujTFDQueryTTable *table(CodeList list) const { return facade.Table(list); }

    tciselnik facade;
    std::unique_ptr<tciselnik_TB> store;
    std::unique_ptr<CodeListDatabase> database;
    std::unique_ptr<TMujTFDQueryTTable> kategpor;
    std::unique_ptr<TMujTFDQueryTTable> pltLt;

private:
    Engine m_engine;
};

// A test's own tables on one engine: written as Paradox tables into a
// temporary folder, or into an SQLite database there, and opened as the
// code lists open them. The switch follows the engine while it lives.
class EngineTables {
public:
    EngineTables(Engine engine, const QList<fixture::Table> &tables) : m_engine(engine)
    {
        SetGlobalTypDatLHP(engine == Engine::Sqlite ? DBlite : NeniLHP);
        if (engine == Engine::Sqlite) {
            m_connection = std::make_shared<sql::SqliteConnection>(m_dir.path() + QStringLiteral("/tabulky.s3db"),
                                                                   sql::SqliteConnection::Mode::Create);
            for (const fixture::Table &t : tables)
                fixture::WriteSqliteTable(*m_connection, t);
        }
        for (const fixture::Table &t : tables) {
            if (engine == Engine::Paradox) {
                fixture::WriteParadoxTable(m_dir.path(), t);
                m_tables.emplace_back(TMujTFDQueryTTable::CreateParadoxTable(
                    m_dir.path() + QLatin1Char('/') + t.paradoxFolder, t.paradoxFile));
            } else {
                m_tables.emplace_back(
                    TMujTFDQueryTTable::CreateSqliteQuery(m_connection, QStringLiteral("Select * from ") + t.sqliteTable));
            }
        }
    }
    ~EngineTables()
    {
        m_tables.clear();
        SetGlobalTypDatLHP(NeniLHP);
    }
    // The n-th table given.
    TMujTFDQueryTTable *table(int n) const { return m_tables[size_t(n)].get(); }
    Engine engine() const { return m_engine; }
    QString folder() const { return m_dir.path(); }

private:
    Engine m_engine;
    QTemporaryDir m_dir;
    std::shared_ptr<sql::SqliteConnection> m_connection;
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> m_tables;
};

} // namespace pluvo::testing
