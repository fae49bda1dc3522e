// Replays the seeds of the field-definition readers and fixed mutations of
// each (bit flips, bytes set to the delimiters of the formats, truncations)
// through the fuzz entry point on every test run.

#include "platform/script/testing/FuzzMutations.h"
#include "fuzz_FieldDefinitions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

TEST(FieldDefinitionsFuzzReplay, SeedsAndMutationsNeverCrash)
{
    const QString folder = QStringLiteral(VOREM_TEST_DATA "/fuzz_fielddefs");
    const QStringList seeds = QDir(folder).entryList(QDir::Files);
    ASSERT_GE(seeds.size(), 3) << folder.toStdString();
    const QByteArray delimiters("\n\r (;{\0\xFF 0123456789-+.CNDLx", 28);
    for (const QString &name : seeds) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray seed = f.readAll();
        ASSERT_GT(seed.size(), 1);
        // The first byte chooses the kind of file and stays.
        pluvo::test::RunSeedAndMutations(seed, {delimiters, 80, 5, 1}, run);
    }
}

} // namespace
