// Replays seed GeoPackages through the fuzz entry point with a fixed set
// of mutations of each (bit flips in the geometry blobs and the file's
// catalogue, extreme bytes, cuts), so that every test run drives the
// import, and the export of what it read, over damaged files under the
// sanitizers. To keep the seeds as a corpus for libFuzzer:
// VOREM_WRITE_GPKG_SEEDS=<folder>.

#include "fuzz_GeoPackage.h"

#include "GeoPackageTestSupport.h"

#include <QDir>
#include <QFile>

using namespace pluvo;
using namespace pluvo::gpkg::test;

namespace {

void runGpkgFuzz(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

class GeoPackageFuzzReplay : public GeoPackageWorldTest {
protected:
    QList<QByteArray> seeds()
    {
        const QString csv = writeText(QStringLiteral("seed.csv"),
                                      "WKT,Cislo,Vymera,Popis\n"
                                      "\"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))\",1,2.5,kůň\n"
                                      "\"MULTILINESTRING ((0 0,1 1),(9 7,8 9,7 7))\",2,,\n"
                                      "\"POINT Z (1 2 3)\",3,0.5,x\n"
                                      "\"CURVEPOLYGON (CIRCULARSTRING (0 0,2 0,0 0))\",4,,\n");
        QList<QByteArray> out;
        for (const QString &srs : {QStringLiteral("EPSG:5514"), QStringLiteral("EPSG:4326")}) {
            const QString name = QStringLiteral("seed%1.gpkg").arg(out.size());
            QFile f(ogr2ogr(name, csv,
                            {QStringLiteral("-oo"), QStringLiteral("AUTODETECT_TYPE=YES"), QStringLiteral("-a_srs"), srs}));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out << f.readAll();
        }
        // Fields of every kind (64-bit whole numbers, dates, dates with
        // times, a column NULL in every row), a row without geometry and a
        // geometry blob that cannot be read, in a layer without a
        // coordinate system (srs_id 0).
        writeText(QStringLiteral("typy.csvt"),
                  "\"WKT\",\"Integer64\",\"Date\",\"DateTime\",\"Real\",\"Integer(Boolean)\",\"String\"\n");
        const QString kinds = writeText(QStringLiteral("typy.csv"),
                                        "WKT,Cislo,Datum,Cas,Prazdne,Platny,Popis\n"
                                        "\"POINT (1 2)\",9007199254740993,2024-05-01,2024-05-01 08:00:00,,1,a\n"
                                        ",5,,2024-05-01T08:00:00.250Z,,0,bez\n"
                                        "\"LINESTRING (0 0,1 1)\",-1,1999-12-31,,,,b\n"
                                        "\"POLYGON ((0 0,0 1,1 1,0 0))\",7,,,,1,c\n");
        const QString name = QStringLiteral("seed%1.gpkg").arg(out.size());
        const QString file = ogr2ogr(name, kinds,
                                     {QStringLiteral("-oo"), QStringLiteral("KEEP_GEOM_COLUMNS=NO"), QStringLiteral("-oo"),
                                      QStringLiteral("EMPTY_STRING_AS_NULL=YES")});
        EXPECT_EQ(runProgram(QStringLiteral("ogrinfo"),
                             {file, QStringLiteral("-sql"),
                              QStringLiteral("UPDATE typy SET WKT = X'47500003E6140000DEADBEEF' WHERE fid = 3")})
                      .code,
                  0);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out << f.readAll();
        return out;
    }
};

} // namespace

TEST_F(GeoPackageFuzzReplay, SeedsAndMutationsNeverCrash)
{
    const QList<QByteArray> inputs = seeds();
    if (const QString out = qEnvironmentVariable("VOREM_WRITE_GPKG_SEEDS"); !out.isEmpty()) {
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            QFile f(QDir(out).filePath(QStringLiteral("seed%1.gpkg").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inputs[i]);
        }
    }
    for (const QByteArray &seed : inputs) {
        ASSERT_GT(seed.size(), 4096);
        runGpkgFuzz(seed);
        quint32 state = 0x2545F491u ^ quint32(seed.size());
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        // Where the geometry blobs begin ("GP", version 0), and the file's
        // first page with the catalogue of tables.
        std::vector<int> blobs;
        for (qsizetype at = seed.indexOf("GP\x00", 0); at >= 0; at = seed.indexOf(QByteArray("GP\x00", 3), at + 1))
            blobs.push_back(int(at));
        ASSERT_FALSE(blobs.empty());
        for (int i = 0; i < 80; ++i) { // bits flipped in and after a blob header
            QByteArray m = seed;
            const int pos = std::min(int(seed.size()) - 1, blobs[next() % blobs.size()] + int(next() % 96));
            m[pos] = char(m[pos] ^ (1 << (next() % 8)));
            runGpkgFuzz(m);
        }
        for (int i = 0; i < 30; ++i) { // extreme bytes in a blob or on the first page
            QByteArray m = seed;
            const int pos = i % 2 ? std::min(int(seed.size()) - 1, blobs[next() % blobs.size()] + int(next() % 64))
                                  : int(next() % 4096);
            static const char extremes[] = {'\x00', '\x01', '\x7F', '\x80', '\xFF'};
            m[pos] = extremes[next() % sizeof(extremes)];
            runGpkgFuzz(m);
        }
        for (int i = 0; i < 10; ++i) // cut anywhere
            runGpkgFuzz(seed.left(qsizetype(next() % quint32(seed.size()))));
    }
}
