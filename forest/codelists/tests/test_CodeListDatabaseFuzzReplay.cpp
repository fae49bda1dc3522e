// Drives the SQLite code-list reader over damaged databases on every test
// run: the fixture database and a fixed set of its mutations (bit flips
// anywhere, the file header's bytes set to extremes, truncations), through
// the fuzz entry point under the sanitizers.

#include "CodeListFixture.h"
#include "forest/codelists/CodeListDatabase.h"
#include "forest/codelists/CodeListLookup.h"
#include "fuzz_CodeListDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QByteArray fixtureDatabase()
{
    static QTemporaryDir dir;
    static const QByteArray bytes = [] {
        pluvo::fixture::WriteCodeListFixture(dir.path());
        QFile f(dir.filePath(QStringLiteral("CiselLITE/ciselniky.s3db")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

} // namespace

TEST(CodeListDatabaseFuzzReplay, SeedReadsBack)
{
    const QByteArray seed = fixtureDatabase();
    ASSERT_GT(seed.size(), 4096);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kopie.s3db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(seed);
    f.close();
    pluvo::CodeListDatabase database(path);
    ASSERT_TRUE(database.IsOpen());
    EXPECT_EQ(pluvo::LookupCodeText(database.Query(pluvo::VclQuery::fd_DrevCis), "CKOD", "BO", "POPIS_CS"),
              QString::fromUtf8("borovice lesní"));
    run(seed);
    run(QByteArray());
    run(QByteArray("SQLite format 3"));
}

TEST(CodeListDatabaseFuzzReplay, MutationsNeverCrash)
{
    const QByteArray seed = fixtureDatabase();
    ASSERT_GT(seed.size(), 4096);
    quint32 state = 0x9E3779B9u ^ quint32(seed.size());
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < 60; ++i) {
        QByteArray m = seed;
        for (int flips = 0; flips < 4; ++flips) {
            const int pos = int(next() % quint32(seed.size()));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
        }
        run(m);
    }
    // The file header: page size, counts, schema format and encoding.
    for (int pos = 16; pos < 100; pos += 3)
        for (char value : {char(0x00), char(0xFF)}) {
            QByteArray m = seed;
            m[pos] = value;
            run(m);
        }
    for (int len = 100; len < seed.size(); len += 4096 + 517)
        run(seed.left(len));
}
