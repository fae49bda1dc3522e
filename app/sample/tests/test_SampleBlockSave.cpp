// The sample's stand block read and saved back into itself unedited, as the
// sample's own export writes it (all objects as they are, the sample's
// control folder): every row of its attribute tables is byte for byte what
// it was, without a question or a message on the way.

#include "app/sample/SampleProject.h"
#include "app/sample/tests/SampleTestSupport.h"

#include "platform/core/testing/WorldFixture.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/port/bde/tests/DbaseFileRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace pluvo;

namespace {

// Saves a block over itself and compares its table rows from before and after. Each test gets a
// fresh project in its own temporary folder, which also serves as the program's folder. The rows
// are read first, then the block's lines and areas go through the reader into the exporter, which
// writes under the same block name, and the rows are read again. The scripted host records
// messages and questions meanwhile, so a save that had to ask something fails as well.
class SampleBlockSave : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        vorem::sample::test::StartSampleTests();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(vorem::sample::test::WriteSampleWithBlocks(folder(), dir.path()));
    }
    void TearDown() override
    {
        // The program folder is global and points into this fixture's temporary folder, so it is
        // cleared before that folder goes.
        SetProgramFolder(QString());
        WorldTest::TearDown();
    }
    QString folder() const { return dir.filePath(QStringLiteral("vzor")); }
    QTemporaryDir dir;
};

TEST_F(SampleBlockSave, TheStandBlockSavedBackUneditedKeepsEveryRowOfItsTables)
{
    const QString block = QDir(folder()).filePath(QStringLiteral("MAPA/POROSTY.BLK"));
    const QStringList tables{QStringLiteral("P0001.DBF"), QStringLiteral("P0003.DBF")};
    std::map<QString, QList<QByteArray>> before;
    for (const QString &table : tables) {
        // Read before the reader opens the block, because the save replaces these same files.
        before[table] = bde::testing::DbaseFileRows(QDir(block).filePath(table));
        ASSERT_FALSE(before[table].isEmpty()) << table.toStdString();
    }

    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TPolyLineCollection> lines(reader.ReadLines());
    std::unique_ptr<TAreaCollection> areas(reader.ReadAreas());
    ASSERT_TRUE(lines && areas);
    ASSERT_EQ(areas->GetCount(), 124);
    {
        // The exporter gets raw pointers to both collections, so they must outlive it. The inner
        // scope destroys it before the tables are read again.
        TExportLHCLinesAndAreas save;
        save.SetAllInOriginal(true);
        save.SetControlDIR(QDir(folder()).filePath(QLatin1String(vorem::sample::kAttributeDefinitionsFolder)));
        save.SetLinesEntity(lines.get());
        save.SetAreasEntity(areas.get());
        save.SetBlockName(block);
        save.SetFreeRegisterIfPossible(true);
        save.DoIt();
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).left(2000).toStdString();
    const long asked = std::count_if(host.calls.begin(), host.calls.end(),
                                     [](const port::ScriptedHost::Call &c) { return c.kind == QLatin1String("ask"); });
    EXPECT_EQ(asked, 0);
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        const QList<QByteArray> after = bde::testing::DbaseFileRows(QDir(block).filePath(table));
        // The sizes must agree first, since the loop indexes the old rows by the new count.
        ASSERT_EQ(after.size(), before[table].size());
        for (qsizetype i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].toStdString(), before[table][i].toStdString()) << "row " << i + 1;
    }
    // A finished save leaves no file with the "~new~" prefix in the block's folder, hidden ones
    // included.
    EXPECT_TRUE(QDir(block).entryList({QStringLiteral("~new~*")}, QDir::Files | QDir::Hidden).isEmpty());
    areas->FreeAll();
    lines->FreeAll();
}

} // namespace
