// Drives the target-species reader over damaged cilHSDrev.db tables on
// every test run: the default table the reader makes and a fixed set of
// its mutations (the shared fixed mutations, and the table header's bytes
// set to extremes), through the fuzz entry point under the sanitizers.

#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/e_CiloveHS.h"
#include "fuzz_SkladbyCilovychHS.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

void spustSkladby(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// The table the reader makes in an empty plan folder.
QByteArray vychoziTabulkaSkladeb()
{
    static QTemporaryDir dir;
    static const QByteArray bytes = [] {
        pluvo::InitStatisticsModule();
        pluvo::TPlochyCilHSDrevMN set;
        (void)set.dopocitejDreviny(dir.path());
        QFile f(dir.filePath(QStringLiteral("cilHSDrev.db")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

} // namespace

TEST(SkladbyCilovychHSFuzzReplay, SeedAndTrivialInputs)
{
    const QByteArray seed = vychoziTabulkaSkladeb();
    ASSERT_GT(seed.size(), 1024);
    spustSkladby(seed);
    spustSkladby(QByteArray());
    spustSkladby(seed.left(88));
}

TEST(SkladbyCilovychHSFuzzReplay, MutationsNeverCrash)
{
    const QByteArray seed = vychoziTabulkaSkladeb();
    ASSERT_GT(seed.size(), 1024);
    pluvo::test::ReplayFuzzMutations(seed, spustSkladby);
    // The table header: record size, header size, counts, field count.
    for (int pos = 0; pos < 120; pos += 3)
        for (char value : {char(0x00), char(0xFF)}) {
            QByteArray m = seed;
            m[pos] = value;
            spustSkladby(m);
        }
}
