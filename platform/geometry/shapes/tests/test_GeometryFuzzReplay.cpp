// Replays the fuzz corpus of geometry model files and a fixed set of
// mutations of each seed (bit flips, overwritten bytes, truncations)
// through the fuzz entry point, so that every run drives the reader and the
// geometry over damaged files under the sanitizers. The seeds are files our
// writer wrote: a layer of every geometry class and a map of areas and map
// objects in the model format, and a layer of lines, texts and boxes in the
// older stream format; all are also written afresh here.

#include "platform/geometry/testing/GeometryTestSupport.h"
#include "fuzz_GeometryModel.h"

#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The seeds as our writer writes them now, with their names in the corpus.
QList<QByteArray> freshSeeds()
{
    QTemporaryDir dir;
    std::unique_ptr<TRectEntity> layer(buildRichLayer());
    SaveModelFile(layer.get(), dir.filePath(QStringLiteral("new.zuk")));

    TRectEntity old;
    auto *a = makeLine({{0, 0}, {5, 5}, {9, 1}});
    auto *b = new TPolyLineElement;
    b->AddElement(a->GetCoord(2));
    b->AddElement(new T3DCoordinate(9, 9, 250));
    old.AddAndUpdateRect(a);
    old.AddAndUpdateRect(b);
    auto *text = new TText;
    text->SetText(QStringLiteral("Hájovna"));
    old.AddElement(text);
    old.AddElement(new TRectangle(TDoubleRect{-1, -2, 3, 4}));
    old.ResetID();
    TSaver saver(dir.filePath(QStringLiteral("old.zuk")));
    saver.SetInput(&old);
    saver.DoIt();
    std::unique_ptr<TRectEntity> map(buildAreaLayer());
    SaveModelFile(map.get(), dir.filePath(QStringLiteral("areas.zuk")));
    return {readFile(dir.filePath(QStringLiteral("new.zuk"))),
            readFile(dir.filePath(QStringLiteral("old.zuk"))),
            readFile(dir.filePath(QStringLiteral("areas.zuk")))};
}

} // namespace

class GeometryFuzzReplay : public GeometryTest {};

TEST_F(GeometryFuzzReplay, CorpusAndMutationsNeverCrash)
{
    const QDir corpus(QStringLiteral(GEOMETRY_CORPUS_DIR));
    QList<QByteArray> seeds = freshSeeds();
    // To renew the corpus: VOREM_WRITE_GEOMETRY_SEEDS=<folder>.
    if (const QString out = qEnvironmentVariable("VOREM_WRITE_GEOMETRY_SEEDS"); !out.isEmpty()) {
        const QString names[] = {QStringLiteral("layer.zuk"), QStringLiteral("old_layer.zuk"),
                                 QStringLiteral("areas.zuk")};
        for (int i = 0; i < seeds.size(); ++i) {
            QFile f(QDir(out).filePath(names[i]));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(seeds[i]);
        }
    }
    for (const QString &name : corpus.entryList({QStringLiteral("*.zuk")}, QDir::Files))
        seeds << readFile(corpus.filePath(name));
    ASSERT_GE(seeds.size(), 6);
    for (const QByteArray &seed : seeds) {
        ASSERT_GT(seed.size(), 8);
        run(seed);
        quint32 state = 0x9E3779B9u ^ quint32(seed.size());
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < 60; ++i) { // single bit flips after the signature
            QByteArray m = seed;
            const int pos = 4 + int(next() % quint32(seed.size() - 4));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
            run(m);
        }
        for (int i = 0; i < 30; ++i) { // bytes overwritten with extreme values
            QByteArray m = seed;
            const int pos = 4 + int(next() % quint32(seed.size() - 4));
            static const char extremes[] = {'\x00', '\x01', '\x7F', '\x80', '\xFF', '\x05', '\x12'};
            m[pos] = extremes[next() % sizeof(extremes)];
            run(m);
        }
        for (int i = 0; i < 20; ++i) // cut anywhere
            run(seed.left(qsizetype(next() % quint32(seed.size()))));
    }
}
