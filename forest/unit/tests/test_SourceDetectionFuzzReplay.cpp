// Replays the detection's fuzz entry point over a seed of a real store's
// LHC.DB and ETAZ.DB with exchange-file headers, and the harness's fixed
// mutations of it, so that every run drives the detection over damaged
// files.

#include "fuzz_SourceDetection.h"

#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/tests/FstFixture.h"

#include "platform/core/testing/Fuzzing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

TEST(SourceDetectionFuzzReplay, SeedAndItsMutationsAreDetected)
{
    pluvo::gen98::testing::StoreFolder store;
    ASSERT_TRUE(store.valid());
    store.create();
    const QByteArray lhc = readFile(store.source() + QStringLiteral("/LHC.DB"));
    const QByteArray etaz = readFile(store.source() + QStringLiteral("/ETAZ.DB"));
    ASSERT_GT(lhc.size(), 2048);
    const QByteArray base = pluvo::fst::testing::dataFile({"LHC_KOD", "POR", "ODD"}, {"1;2;3"}) + kDetectionSeparator + QByteArrayLiteral(" 2000 \n") +
                            kDetectionSeparator + lhc + kDetectionSeparator + etaz;
    QTemporaryDir corpus;
    ASSERT_TRUE(corpus.isValid());
    {
        QFile f(corpus.filePath(QStringLiteral("seed")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base);
    }
    int runs = 0;
    EXPECT_EQ(pluvo::test::ReplayFuzzCorpus(corpus.path(), &LLVMFuzzerTestOneInput, &runs), 1);
    EXPECT_GT(runs, 100);
}

} // namespace
