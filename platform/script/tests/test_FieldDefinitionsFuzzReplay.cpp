// Replays the seeds of the field-definition readers and fixed mutations of
// each (bit flips, bytes set to the delimiters of the formats, truncations)
// through the fuzz entry point on every test run.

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
        run(seed);
        quint32 state = 0x9E3779B9u ^ quint32(seed.size());
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < 80; ++i) {
            QByteArray m = seed;
            const int pos = 1 + int(next() % quint32(seed.size() - 1));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
            run(m);
        }
        for (int i = 0; i < 80; ++i) {
            QByteArray m = seed;
            m[1 + int(next() % quint32(seed.size() - 1))] = delimiters[int(next() % quint32(delimiters.size()))];
            run(m);
        }
        for (int len = 1; len < seed.size(); len += 5)
            run(seed.left(len));
    }
}

} // namespace
