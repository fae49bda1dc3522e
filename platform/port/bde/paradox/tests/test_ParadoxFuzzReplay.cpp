// Replays the fuzz corpus and a fixed set of mutations of each seed (bit
// flips, byte overwrites in the header, truncations) through the fuzz entry
// point, so that every CI run drives the reader and the writer over damaged
// files under the sanitizers. The seeds are real tables written by our
// writer (one keyed with every field type and a shared blob block, one
// unkeyed in CP852, one scrambled with the password "tajne", and the
// unkeyed one cut inside its last record).

#include "fuzz_Paradox.h"

#include "platform/port/bde/paradox/ParadoxTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString corpusDir()
{
    return QStringLiteral(PARADOX_CORPUS_DIR);
}

QByteArray readSeed(const QString &name)
{
    QFile f(corpusDir() + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

} // namespace

TEST(ParadoxFuzzReplay, SeedsAreValidTablesThatReadBack)
{
    // The keyed seed holds a memo in a shared (type 3) blob block, which our
    // writer never makes; it must read like any other memo.
    const QByteArray seed = readSeed(QStringLiteral("keyed.bin"));
    ASSERT_GT(seed.size(), 4);
    quint32 dbLength = 0;
    std::memcpy(&dbLength, seed.constData(), 4);
    QTemporaryDir dir;
    for (const auto &[name, bytes] : {std::pair{QStringLiteral("K.DB"), seed.mid(4, dbLength)},
                                      std::pair{QStringLiteral("K.MB"), seed.mid(4 + dbLength)}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto t =
        bde::paradox::openTable(dir.filePath(QStringLiteral("K.DB")), {bde::OpenOptions{true, false, {}}});
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->readRow(0)[0].toString(), QStringLiteral("a"));
    EXPECT_EQ(t->readRow(0)[5].toString(), QStringLiteral("sdilena poznamka 20b"));
    EXPECT_EQ(t->readRow(1)[5].toString(), QString(60, QLatin1Char('m')));
    EXPECT_EQ(t->readRow(1)[12].toByteArray(), QByteArray(40, 'g'));
}

TEST(ParadoxFuzzReplay, CutSeedReadsItsWholeRecordsReadOnly)
{
    // The unkeyed seed cut three bytes short of its last record.
    const QByteArray seed = readSeed(QStringLiteral("cut.bin"));
    ASSERT_GT(seed.size(), 4);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("C.DB")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(seed.mid(4));
    f.close();
    auto t = bde::paradox::openTable(f.fileName(), {});
    EXPECT_TRUE(t->isReadOnly());
    EXPECT_EQ(t->rowCount(), 15); // of 16
    const QStringList notices = t->takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("chybí 3 bajtů"))) << notices[0].toStdString();
}

TEST(ParadoxFuzzReplay, CorpusAndMutationsNeverCrash)
{
    const QStringList seeds = QDir(corpusDir()).entryList({QStringLiteral("*.bin")}, QDir::Files);
    ASSERT_GE(seeds.size(), 4) << corpusDir().toStdString();
    for (const QString &name : seeds) {
        const QByteArray seed = readSeed(name);
        run(seed);
        quint32 state = 0x9E3779B9u ^ quint32(seed.size());
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        // Single bit flips anywhere.
        for (int i = 0; i < 80; ++i) {
            QByteArray m = seed;
            const int pos = 4 + int(next() % quint32(seed.size() - 4));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
            run(m);
        }
        // Every byte of the header's fixed part set to its extreme.
        for (int pos = 4; pos < 4 + 0x78; ++pos) {
            QByteArray m = seed;
            m[pos] = char(0xFF);
            run(m);
        }
        // Block heads of the first data blocks and of the blob file.
        for (int pos : {4 + 2048, 4 + 2049, 4 + 2050, 4 + 2052, 4 + 2053, 4 + 4096, 4 + 4100})
            for (char value : {char(0x00), char(0x7F), char(0xFF)}) {
                if (pos >= seed.size())
                    continue;
                QByteArray m = seed;
                m[pos] = value;
                run(m);
            }
        // Truncations of the table and of the whole input.
        for (int len = 4; len < seed.size(); len += 1021)
            run(seed.left(len));
    }
}
