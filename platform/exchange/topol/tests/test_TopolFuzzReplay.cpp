// Replays seeds of every block file through the fuzz entry point, with a
// fixed set of mutations of each (bit flips, extreme bytes, cuts), so that
// every test run drives the decoders over damaged files under the
// sanitizers. The seeds are written afresh by the block builder; to keep
// them as a corpus for libFuzzer: VOREM_WRITE_TOPOL_SEEDS=<folder>.

#include "fuzz_TopolBlock.h"

#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace pluvo::topol;

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QList<QByteArray> seeds()
{
    pluvo::topol::test::TopolBlockBuilder builder;
    QString error;
    const bool ok = builder.Parse(QStringLiteral(
        "info SOURADNYSYSTEM=GAUSS-KRUGER\n"
        "info OPSANYOBDELNIKBLOKU=10 20 30 40\n"
        "info CODEPAGE=1250\n"
        "lin 1 0,0 0,10 10,10 left=1 right=2 ln+=2 pr-=2 symbol=1002\n"
        "lin 2 10,10 10,0 0,0 left=1 ln+=1 attr=2\n"
        "lin 4 1,1 2,2 attr=4\n"
        "are 1 5,5 prvni=1 vymera=100 enklava=1\n"
        "are 2 1,1 prvni=1 vymera=0.001 otec=1\n"
        "lin 5 2,2 2,4 4,4 left=3 right=1 ln+=6 pr-=6\n"
        "lin 6 4,4 4,2 2,2 left=3 right=1 ln+=5 pr-=5\n"
        "are 3 3,3 prvni=5 otec=1\n"
        "pnt 1 600000,1100000 znacka=1004 uhel=0.5\n"
        "pnt 3 -1,2000001\n"
        "txt 1 3,4 Hájovna | slope=30\n"
        "txt 2 5,6 smazaný | attr=1\n"),
        &error);
    EXPECT_TRUE(ok) << error.toStdString();
    QList<QByteArray> inputs;
    for (const char *name : {kFileCrd, kFileLin, kFileAre, kFilePnt, kFileTbx, kFileTtx, kFileInfo})
        inputs << pluvo::topol::test::TopolFuzzInput(name, builder.FileBytes(name));
    // The index of CISLO 1 (record 1) and 3 (record 3), and a script.
    inputs << pluvo::topol::test::TopolFuzzInput(
        "P0001.IND", QByteArray::fromHex("ffffffff01000000ffffffff03000000"));
    inputs << pluvo::topol::test::TopolFuzzInput("PRENOS.TDS",
                                                 QByteArray("*Druh DRUH\r\n  NAZEV  JMENO\r\n;x Y\r\nJEDNO\r\n"));
    return inputs;
}

} // namespace

class TopolFuzzReplay : public pluvo::test::GeometryWorldTest {};

TEST_F(TopolFuzzReplay, SeedsAndMutationsNeverCrash)
{
    const QList<QByteArray> inputs = seeds();
    ASSERT_EQ(inputs.size(), 9);
    if (const QString out = qEnvironmentVariable("VOREM_WRITE_TOPOL_SEEDS"); !out.isEmpty()) {
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            QFile f(QDir(out).filePath(QStringLiteral("seed%1").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inputs[i]);
        }
    }
    for (const QByteArray &seed : inputs) {
        ASSERT_GT(seed.size(), 2);
        run(seed);
        quint32 state = 0x9E3779B9u ^ quint32(seed.size());
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < 200; ++i) { // single bit flips after the file selector
            QByteArray m = seed;
            const int pos = 1 + int(next() % quint32(seed.size() - 1));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
            run(m);
        }
        for (int i = 0; i < 100; ++i) { // bytes overwritten with extreme values
            QByteArray m = seed;
            const int pos = 1 + int(next() % quint32(seed.size() - 1));
            static const char extremes[] = {'\x00', '\x01', '\x7F', '\x80', '\xFF', '\r', '\n', '='};
            m[pos] = extremes[next() % sizeof(extremes)];
            run(m);
        }
        for (int i = 0; i < 40; ++i) // cut anywhere
            run(seed.left(qsizetype(1 + next() % quint32(seed.size()))));
    }
}
