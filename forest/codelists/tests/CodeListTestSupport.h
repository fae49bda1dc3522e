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

#include <QTemporaryDir>

#include <memory>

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

private:
    Engine m_engine;
};

} // namespace pluvo::testing
