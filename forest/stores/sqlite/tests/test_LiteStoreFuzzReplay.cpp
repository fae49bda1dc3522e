// Replays the SQLite store's fuzz entry point: the source file written by
// our writer with fixed damage (bit flips, overwritten and cut bytes), and
// the edit seeds of tests/data/fuzz_lite (wrong types, NULL keys, duplicate
// IDs), so that every run drives the reader over damaged stores under the
// sanitizers.

#include "forest/stores/sqlite/tests/fuzz_LiteStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace pluvo::lite::testing;

void run(const QByteArray &input)
{
    fuzzLiteStore(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

TEST(LiteStoreFuzzReplay, DamagedSourceFilesRead)
{
    const QByteArray base = liteStoreSeed();
    ASSERT_GT(base.size(), 4096);
    run(base);
    for (qsizetype at = 1; at < base.size(); at += base.size() / 11) {
        QByteArray flipped = base;
        flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
        run(flipped);
    }
    for (qsizetype len : {qsizetype(1), qsizetype(101), qsizetype(4097), base.size() / 2})
        run(base.left(len));
}

// Damaged plan-level and category files: the module opens, or refuses with
// a message naming the file; nothing crashes.
TEST(LiteStoreFuzzReplay, DamagedPlanLevelFilesOpenOrNameTheFile)
{
    for (int mode : {2, 3}) {
        const QByteArray base = litePlanFileSeed(mode);
        ASSERT_GT(base.size(), 1024) << mode;
        const QString name = QLatin1String(mode == 2 ? "PHS.s3db" : "KategPor.s3db");
        run(base);
        EXPECT_TRUE(lastLiteOpenError().isEmpty()) << lastLiteOpenError().toStdString();
        for (qsizetype at = 1; at < base.size(); at += base.size() / 7) {
            QByteArray flipped = base;
            flipped[at] = char(flipped[at] ^ 0x5a);
            run(flipped);
            if (!lastLiteOpenError().isEmpty()) {
                EXPECT_TRUE(lastLiteOpenError().contains(name)) << lastLiteOpenError().toStdString();
            }
        }
        for (qsizetype len : {qsizetype(1), qsizetype(100), base.size() / 2}) {
            run(base.left(len));
            EXPECT_TRUE(lastLiteOpenError().contains(name)) << len << " " << lastLiteOpenError().toStdString();
        }
    }
}

TEST(LiteStoreFuzzReplay, EditSeedsRead)
{
    const QDir dir(QStringLiteral(VOREM_TEST_DATA "/fuzz_lite"));
    const QStringList seeds = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString &name : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        run(f.readAll());
    }
}

} // namespace
