// Replays seed drawings (a DXF with every entity the import reads, a DGN
// with every element, a DXF of blocks nested 31 deep, a DGN of line
// strings without vertices) through the fuzz entry point with a fixed set of
// mutations of each, so that every test run drives both imports over
// damaged files under the sanitizers. To keep the seeds as a corpus for
// libFuzzer: VOREM_WRITE_CAD_SEEDS=<folder>.

#include "fuzz_Cad.h"

#include "CadTestSupport.h"

#include "platform/exchange/topol/testing/TopolTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

void runCadFuzz(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QList<QByteArray> cadSeeds()
{
    const QByteArray dxf = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nles\n62\n3\n6\nCONTINUOUS\n0\nENDTAB\n"
                           "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n1\n20\n1\n0\nLINE\n10\n1\n20\n1\n11\n2\n21\n2\n"
                           "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n"
                           "0\nLWPOLYLINE\n8\nles\n70\n1\n10\n0\n20\n0\n10\n5\n20\n5\n0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n1\n"
                           "0\nSEQEND\n0\nARC\n10\n0\n20\n0\n40\n2\n50\n350\n51\n10\n0\nCIRCLE\n10\n0\n20\n0\n40\n1\n"
                           "0\nINSERT\n2\nB\n10\n5\n20\n5\n41\n2\n50\n30\n0\nENDSEC\n0\nEOF\n";
    const QByteArray dgn = pluvo::cad::test::DgnBytes()
                               .header(10, 100, -700000, -1100000)
                               .line(5, 1000, 2000, 3000, 2000)
                               .lineString(6, {{0, 0}, {10, 10}, {20, 0}})
                               .cell(1, 1683, 0, 5, 6)
                               .arc(2, 30, 200, 3, 2, 1, 1, 1000)
                               .textNode(3, 1, 1)
                               .text(3, 23, 1, 1, "Les", true)
                               .bytes();
    // Blocks nested 31 deep, one insertion a level (the mutations run it
    // hundreds of times): the bound of the nesting ends it.
    QByteArray nested = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
    for (int level = 1; level <= 30; ++level)
        nested += "0\nBLOCK\n2\nB" + QByteArray::number(level) + "\n0\nINSERT\n2\nB" + QByteArray::number(level - 1) +
                  "\n10\n1\n0\nENDBLK\n";
    nested += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB30\n0\nLWPOLYLINE\n8\nx\n0\nENDSEC\n0\nEOF\n";
    // Line strings without vertices beside whole ones.
    const QByteArray emptyShapes = pluvo::cad::test::DgnBytes()
                                       .header(1, 1, 0, 0)
                                       .lineString(1, {}, 6)
                                       .lineString(2, {{1, 1}, {2, 2}}, 4)
                                       .lineString(3, {}, 11)
                                       .bytes();
    return {QByteArray(1, '\0') + dxf, QByteArray(1, '\1') + dgn, QByteArray(1, '\0') + nested,
            QByteArray(1, '\1') + emptyShapes};
}

class CadFuzzReplay : public pluvo::cad::test::CadWorldTest {};

} // namespace

TEST_F(CadFuzzReplay, SeedsAndMutationsNeverCrash)
{
    const QList<QByteArray> inputs = cadSeeds();
    if (const QString out = qEnvironmentVariable("VOREM_WRITE_CAD_SEEDS"); !out.isEmpty()) {
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            QFile f(QDir(out).filePath(QStringLiteral("seed%1").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inputs[i]);
        }
    }
    for (const QByteArray &seed : inputs) {
        runCadFuzz(seed);
        quint32 state = 0x51ED270Bu ^ quint32(seed.size());
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < 200; ++i) { // single bit flips after the format byte
            QByteArray m = seed;
            const int pos = 1 + int(next() % quint32(seed.size() - 1));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
            runCadFuzz(m);
        }
        for (int i = 0; i < 100; ++i) { // bytes overwritten with extreme values
            QByteArray m = seed;
            const int pos = 1 + int(next() % quint32(seed.size() - 1));
            static const char extremes[] = {'\x00', '\x01', '\x7F', '\x80', '\xFF', '\n', '0'};
            m[pos] = extremes[next() % sizeof(extremes)];
            runCadFuzz(m);
        }
        for (int i = 0; i < 40; ++i) // cut anywhere
            runCadFuzz(seed.left(qsizetype(1 + next() % quint32(seed.size()))));
    }
}
