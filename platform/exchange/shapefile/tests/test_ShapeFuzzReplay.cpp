// Replays seed shapefiles through the fuzz entry point with a fixed set of
// mutations of each (bit flips, extreme bytes, cuts), so that every test
// run drives the import and the export over damaged files under the
// sanitizers. To keep the seeds as a corpus for libFuzzer:
// VOREM_WRITE_SHAPE_SEEDS=<folder>.

#include "fuzz_ShapeFile.h"

#include "ShapeTestSupport.h"

#include <QDir>
#include <QFile>

using namespace pluvo;
using namespace pluvo::shp::test;

namespace {

void runShapeFuzz(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QList<QByteArray> shapeSeeds()
{
    const Ring line = {{0, 0}, {1, 2}, {3, 1}, {4, 4}};
    // A header whose length covers the first record only.
    QByteArray shortHeader =
        ShpBytes(shp::kPolyLine).poly(shp::kPolyLine, {line}).poly(shp::kPolyLine, {line, line}).bytes();
    qToBigEndian<qint32>(qint32((100 + 8 + 4 + 40 + 4 + 16 * 4) / 2), shortHeader.data() + 24);
    return {
        // Parts without points: first, between and last.
        ShpBytes(shp::kPolygon)
            .poly(shp::kPolygon, {Ring{}, squareCW(0, 0, 10), Ring{}, squareCCW(2, 2, 2), Ring{}})
            .poly(shp::kPolyLine, {Ring{}, Ring{}})
            .bytes(),
        shortHeader,
        ShpBytes(shp::kPolygon)
            .poly(shp::kPolygon, {squareCW(0, 0, 10), squareCCW(2, 2, 2), squareCW(20, 0, 5)})
            .poly(shp::kPolygonZ, {squareCW(1, 1, 1)})
            .bytes(),
        ShpBytes(shp::kPolyLine).poly(shp::kPolyLine, {line, {{7, 7}, {8, 8}}}).poly(shp::kPolyLineM, {line}).bytes(),
        ShpBytes(shp::kPoint).point(1, 2).point(-3, 4).raw(0, QByteArray()).point(5, 6).bytes(),
    };
}

class ShapeFuzzReplay : public ShapeWorldTest {};

} // namespace

TEST_F(ShapeFuzzReplay, SeedsAndMutationsNeverCrash)
{
    const QList<QByteArray> inputs = shapeSeeds();
    if (const QString out = qEnvironmentVariable("VOREM_WRITE_SHAPE_SEEDS"); !out.isEmpty()) {
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            QFile f(QDir(out).filePath(QStringLiteral("seed%1.shp").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inputs[i]);
        }
    }
    for (const QByteArray &seed : inputs) {
        runShapeFuzz(seed);
        quint32 state = 0x2545F491u ^ quint32(seed.size());
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < 200; ++i) { // single bit flips
            QByteArray m = seed;
            const int pos = int(next() % quint32(seed.size()));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
            runShapeFuzz(m);
        }
        for (int i = 0; i < 100; ++i) { // bytes overwritten with extreme values
            QByteArray m = seed;
            const int pos = int(next() % quint32(seed.size()));
            static const char extremes[] = {'\x00', '\x01', '\x7F', '\x80', '\xFF'};
            m[pos] = extremes[next() % sizeof(extremes)];
            runShapeFuzz(m);
        }
        for (int i = 0; i < 40; ++i) // cut anywhere
            runShapeFuzz(seed.left(qsizetype(next() % quint32(seed.size()))));
    }
    // The damaged files were reported, never read past their data.
    EXPECT_FALSE(host.messages().isEmpty());
}
