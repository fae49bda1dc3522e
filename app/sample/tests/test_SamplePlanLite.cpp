// The sample plan moved into an SQLite store through the model: the
// generation-98 store the sample generator writes is read by its reader,
// each compartment written by the SQLite store's full write, and read back
// equal compartment by compartment, colours included; the header too.

#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SamplePlanOnce.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace pluvo;
using namespace vorem::sample;

TEST(SamplePlanLiteTest, SamplePlanConvertedIntoSqliteReadsBackEqual)
{
    // Gathers the messages put out while the test runs: their texts explain a failed write, and
    // the check near the end wants none at all.
    port::ScriptedHost host;
    QTemporaryDir sample, program;
    QString reason;
    ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(sample.path(), program.path(), &reason)) << reason.toStdString();
    TOvr98 gen98(program.path());
    gen98.openSource(SamplePlanFolder(sample.path()));

    lite::testing::LiteFolder lite;
    auto target = lite.open();
    ASSERT_TRUE(target);
    std::vector<std::unique_ptr<TOddeleni>> original;
    gen98.TB_ODD.first();
    Gen98CompartmentReader reader(gen98, VcetneBarvy1);
    // A compartment is written before it is moved into the vector, since the move leaves odd null.
    // The originals stay in memory to be compared with what the store gives back.
    while (auto odd = reader.next()) {
        ASSERT_TRUE(UlozOddeleni_DBVCL(*odd, *target, VcetneBarvy1)) << host.messages().join('\n').toStdString();
        original.push_back(std::move(odd));
    }
    // Without this count an empty source would pass, as the comparison loop below would have
    // nothing to run over.
    ASSERT_EQ(original.size(), 12u);
    auto header = BuildSamplePlanHeader();
    UlozLHC_DBVCL(*header, *target);

    // Reading goes through a second open of the same folder, not through the handle that wrote.
    auto back = lite.open();
    ASSERT_TRUE(back);
    TLHC lhc;
    NactiLHC_DBVCL(lhc, *back);
    EXPECT_EQ(lhc.FLHC_KOD, kSampleLhcKod);
    EXPECT_EQ(lhc.FLHC_NAZ, QString::fromUtf8(kSampleLhcNazev));
    for (const auto &odd : original) {
        // The lookup goes by compartment number, so the order of the rows in the store does not
        // matter.
        auto read = NactiOddeleniDleCisla_DBVCL(QString::number(odd->ODD()), *back, VcetneBarvy1);
        ASSERT_TRUE(read) << odd->ODD();
        EXPECT_EQ(lite::testing::liteDump(*read, true).toStdString(), lite::testing::liteDump(*odd, true).toStdString());
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    // Runs only where haveSqlite3() says so; elsewhere the comparison above has to do. Twelve rows
    // match the twelve compartments written, so none was stored twice.
    if (lite::testing::haveSqlite3()) {
        EXPECT_EQ(lite::testing::sqlite3(lite.source(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(lite::testing::sqlite3(lite.source(), QStringLiteral("SELECT count(*) FROM Oddeleni")), QStringLiteral("12"));
    }
}
