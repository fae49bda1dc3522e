// Replays the seeds of the two cadastral fuzz targets with fixed mutations
// in every run. Exchange-file seeds: a hand-made file with a "BSM" person
// naming itself as a partner, quoted semicolons, short rows, an arc and a
// line of building outlines; the same file cut inside a connection row,
// and with a point whose coordinate is blank; parcel rows repeated (byte
// for byte, with other values, without an ID) on a deed of two shares;
// and a generated grid of six parcels with deeds, shares, persons and an
// arc, written afresh by the generator. Map text seeds: the plain form
// with levels and texts, the VGI form with a hole and relative points.

#include "gis/models/cadastre/tests/CadastreTestSupport.h"
#include "gis/models/cadastre/tests/fuzz_CadastreFiles.h"

#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "platform/core/testing/Fuzzing.h"

#include <QFile>

using namespace pluvo::cadastretest;

class CadastreFuzzReplay : public CadastreTest {};

TEST_F(CadastreFuzzReplay, ExchangeFileSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(
        pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/vfk"), &FuzzExchangeFile, &runs),
        4);
    EXPECT_GT(runs, 4 * 100);
    ExchangeFileOptions small;
    small.columns = 3;
    small.rows = 2;
    const QString path = dir.filePath(QStringLiteral("grid.vfk"));
    ASSERT_EQ(WriteExchangeFile(path, small).parcels.size(), 6u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray seed = file.readAll();
    int mutations = 0;
    pluvo::test::ReplayFuzzMutations(seed, [&](const QByteArray &input) {
        pluvo::test::RunFuzzInput(&FuzzExchangeFile, input);
        ++mutations;
    });
    EXPECT_GT(mutations, 100);
}

TEST_F(CadastreFuzzReplay, MapTextSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(
        pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/maptext"), &FuzzMapText, &runs),
        2);
    EXPECT_GT(runs, 2 * 100);
}
