// The import into an SQLite store reads the file while a thread of its own
// writes the compartments read before: a plan longer than the compartments
// the reading may run ahead, imported whole, and one whose write fails in
// that thread. Run under ThreadSanitizer too.

#include "xml/import/t_LHC_XMLLoader.h"
#include "xml/import/tests/PlanFileWriter.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_LesniPrvek.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/sql/SqlError.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

class ImportThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.valid());
        savedProgram = ProgramFolder();
        SetProgramFolder(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
        TLHC lhc;
        lhc.SetPropertyStringByName(QStringLiteral("LHC_KOD"), QStringLiteral("123456"));
        std::vector<std::unique_ptr<TOddeleni>> made;
        std::vector<const TOddeleni *> compartments;
        for (int i = 0; i < kCompartments; ++i) {
            made.push_back(gen98::testing::makeCompartment(21 + i, 2, 1));
            // A forest type no store column refuses.
            WalkPreOrder(made.back().get(), [](TElement *e) {
                if (auto *row = dynamic_cast<TLesniPrvek *>(e))
                    row->SetPropertyStringByName(QStringLiteral("PLT"), QStringLiteral("1A"));
            });
            compartments.push_back(made.back().get());
        }
        file = folder.root() + QStringLiteral("/long.xml");
        ScopedSwitch<bool> withoutBark(BezKury, true);
        ASSERT_TRUE(xmlimport::testing::writePlanFile(file, lhc, compartments));
    }
    void TearDown() override
    {
        lite::setRowWriteHook({});
        if (!savedProgram.isNull())
            SetProgramFolder(savedProgram);
    }

    bool import()
    {
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(QFileInfo(folder.source()).path());
        if (!loader.LesniCelek())
            return false;
        loader.SetFileName(file);
        loader.DoIt();
        loader.SetUkonciLesniCelek(true);
        return loader.Completed();
    }

    qint64 count(const char *table) const
    {
        sql::SqliteConnection db(folder.source(), sql::SqliteConnection::Mode::ReadOnly);
        return db.select(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).rows.first().value(0).toLongLong();
    }

    static constexpr int kCompartments = 9;
    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    QString savedProgram;
    QString file;
};

// Every compartment arrives, each species row under a storey of its own
// compartment's; the rows are written by one thread at a time, the hook on
// the writes called by the writer thread.
TEST_F(ImportThreads, EveryCompartmentIsWrittenWhileTheFileIsRead)
{
    int writes = 0;
    lite::setRowWriteHook([&] { ++writes; });
    ASSERT_TRUE(import()) << host.messages().join('\n').toStdString();
    EXPECT_EQ(count("Oddeleni"), kCompartments);
    EXPECT_GT(writes, kCompartments * 20);
    sql::SqliteConnection db(folder.source(), sql::SqliteConnection::Mode::ReadOnly);
    // Each species row's storey lies below a stand group of the same
    // compartment the stand group's stand does.
    const sql::ResultSet orphans = db.select(QStringLiteral(
        "SELECT count(*) FROM drevina d WHERE NOT EXISTS (SELECT 1 FROM etaz e JOIN ps ON ps.ID = e.VAZBA "
        "JOIN porost p ON p.ID = ps.VAZBA JOIN dilec l ON l.ID = p.VAZBA JOIN Oddeleni o ON o.ID = l.VAZBA "
        "WHERE e.ID = d.VAZBA)"));
    EXPECT_EQ(orphans.rows.first().value(0).toLongLong(), 0);
}

// A write the writer thread fails stops the reading, which learns of it
// at its next compartment, and nothing of the file stays.
TEST_F(ImportThreads, AWriteTheThreadFailsStopsTheReading)
{
    int writes = 0;
    lite::setRowWriteHook([&] {
        if (++writes == 40)
            throw sql::SqlError(QStringLiteral("disk I/O error"));
    });
    EXPECT_FALSE(import());
    const QString said = host.messages().join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Oddělení 22 nebylo uloženo do "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("zdroj zůstal beze změny"))) << said.toStdString();
    EXPECT_EQ(count("Oddeleni"), 0);
}

} // namespace
} // namespace pluvo
