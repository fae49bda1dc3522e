// Rasters written row by row and read by GDAL, the independent reader:
// size, type, compression, geotransform, system and pixels of a 24-bit LZW
// and a 1-bit CCITT Group 4 GeoTIFF, and every compression libtiff writes
// read back alike; GeoTIFFs made by gdal_translate placed
// where GDAL says; failed writes that leave the older file; the world and
// companion files beside a raster.

#include "platform/port/raster/RasterWriting.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace pluvo::raster;

namespace {

// The placement of the Part's example: corner pixels' centres at national
// X 1 100 000 .. 1 102 000, Y 700 000 .. 702 500, pixels of 0.5 m.
RasterPlacement examplePlacement()
{
    // The map's x is -Y and its y is -X, and the placement holds the outer corner of the
    // upper-left pixel, half a pixel (0.25 m) from its centre: left = -702500 - 0.25, top =
    // -1100000 + 0.25.
    RasterPlacement p;
    p.left = -702500.25;
    p.top = -1099999.75;
    p.pixelWidth = 0.5;
    p.pixelHeight = 0.5;
    return p;
}

// Runs a GDAL program with the input; its standard output, empty when it is
// missing or fails.
QByteArray rwRunGdal(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(path, args);
    process.write(input);
    // The end of input lets a program that reads points from standard input finish; without it the
    // wait would run to its 60 seconds.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// Output that is missing or no JSON gives an empty object, so the lookups in it yield empty values
// and the expectations fail on those.
QJsonObject gdalInfo(const QString &file)
{
    return QJsonDocument::fromJson(rwRunGdal(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), file})).object();
}

// The band values of pixels as GDAL reads them, every band of a pixel in
// turn.
std::vector<int> gdalPixels(const QString &file, const std::vector<std::pair<int, int>> &at)
{
    // One "x y" line a point, the form gdallocationinfo reads from standard input.
    QByteArray input;
    for (auto [x, y] : at)
        input += QByteArray::number(x) + ' ' + QByteArray::number(y) + '\n';
    const QByteArray out = rwRunGdal(QStringLiteral("gdallocationinfo"), {QStringLiteral("-valonly"), file}, input);
    std::vector<int> values;
    // With -valonly there is one value a line, so a point in an RGB raster adds three entries and
    // one in a one-bit raster adds one.
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            values.push_back(line.trimmed().toInt());
    return values;
}

// Takes gdalinfo on the search path as the sign that GDAL's programs are there.
bool gdalThere()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty();
}

// Red follows the column, green the row and blue both, so swapped bands or axes show. Pixel (300,
// 202) gives 300 % 256 = 44, then 202, then 1102 % 256 = 78.
int rgbPattern(int x, int y, int band)
{
    return band == 0 ? x % 256 : band == 1 ? y % 256 : (x * 3 + y) % 256;
}

// Blocks of 7 × 5 pixels, so that their edges fall inside bytes. True means white here, and
// writeBits stores it as a set bit. Pixel (7, 0) is black, as 1 + 0 is odd.
bool bitPattern(int x, int y)
{
    return (x / 7 + y / 5) % 2 == 0 || x == y; // white
}

// Runs the writer through its full order: Create, one WriteRow for each of the h rows, then
// Finish. A failed ASSERT leaves this helper but not the test that called it.
void writeRgb(const QString &path, int w, int h, const RasterPlacement &placement, int compression = rcLzw)
{
    QString error;
    auto writer = RasterWriter::Create(path, w, h, 24, compression, placement, error);
    ASSERT_TRUE(writer) << error.toStdString();
    // The writer names the row length; pixels are filled as three bytes in the order red, green,
    // blue.
    std::vector<quint8> row(size_t(writer->RowBytes()));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int b = 0; b < 3; ++b)
                row[size_t(x * 3 + b)] = quint8(rgbPattern(x, y, b));
        ASSERT_TRUE(writer->WriteRow(row.data(), error)) << error.toStdString();
    }
    ASSERT_TRUE(writer->Finish(error)) << error.toStdString();
}

void writeBits(const QString &path, int w, int h, const RasterPlacement &placement, int compression = rcCcittG4)
{
    QString error;
    auto writer = RasterWriter::Create(path, w, h, 1, compression, placement, error);
    ASSERT_TRUE(writer) << error.toStdString();
    std::vector<quint8> row(size_t(writer->RowBytes()));
    for (int y = 0; y < h; ++y) {
        // The buffer is reused and bits are only set below, so the previous row must be cleared.
        std::fill(row.begin(), row.end(), 0);
        // The leftmost pixel is the highest bit: x = 10 sets mask 0x20 in byte 1.
        for (int x = 0; x < w; ++x)
            if (bitPattern(x, y))
                row[size_t(x / 8)] |= quint8(0x80 >> (x % 8));
        ASSERT_TRUE(writer->WriteRow(row.data(), error));
    }
    ASSERT_TRUE(writer->Finish(error)) << error.toStdString();
}

// GDAL's six terms are the corner's x, the pixel width, a rotation, the corner's y, a rotation and
// the row step. The corner is the outer one of the upper-left pixel, as in RasterPlacement, so no
// half-pixel shift is applied.
void expectGeoTransform(const QJsonObject &info, const RasterPlacement &p)
{
    const QJsonArray gt = info.value(QStringLiteral("geoTransform")).toArray();
    ASSERT_EQ(gt.size(), 6);
    EXPECT_DOUBLE_EQ(gt[0].toDouble(), p.left);
    EXPECT_DOUBLE_EQ(gt[1].toDouble(), p.pixelWidth);
    EXPECT_DOUBLE_EQ(gt[2].toDouble(), 0);
    EXPECT_DOUBLE_EQ(gt[3].toDouble(), p.top);
    EXPECT_DOUBLE_EQ(gt[4].toDouble(), 0);
    // GDAL's row step is negative for rows running south, while the placement keeps a positive
    // height.
    EXPECT_DOUBLE_EQ(gt[5].toDouble(), -p.pixelHeight);
    const QString wkt = info.value(QStringLiteral("coordinateSystem")).toObject().value(QStringLiteral("wkt")).toString();
    // The system is checked by its EPSG code in the WKT, not by its name, and the tail of the WKT
    // is printed on failure.
    EXPECT_TRUE(wkt.contains(QStringLiteral("ID[\"EPSG\",5514]"))) << wkt.right(200).toStdString();
}

} // namespace

TEST(RasterWriting, GdalReadsTheRgbAndTheOneBitGeoTiffs)
{
    if (!gdalThere())
        GTEST_SKIP() << "GDAL's programs are not installed";
    QTemporaryDir dir;
    const RasterPlacement placement = examplePlacement();
    const QString rgb = dir.filePath(QStringLiteral("mapa.tif")), bits = dir.filePath(QStringLiteral("sken.tif"));
    // The widths 301 and 333 are not multiples of 8; the one-bit row of 333 pixels ends 5 bits
    // into its 42nd byte.
    writeRgb(rgb, 301, 203, placement);
    writeBits(bits, 333, 250, placement);

    const QJsonObject rgbInfo = gdalInfo(rgb);
    EXPECT_EQ(rgbInfo.value(QStringLiteral("size")).toArray(), (QJsonArray{301, 203}));
    const QJsonArray rgbBands = rgbInfo.value(QStringLiteral("bands")).toArray();
    ASSERT_EQ(rgbBands.size(), 3);
    EXPECT_EQ(rgbBands[0].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("Byte"));
    // GDAL reports the compression in the file's IMAGE_STRUCTURE metadata.
    const QJsonObject rgbStructure =
        rgbInfo.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("IMAGE_STRUCTURE")).toObject();
    EXPECT_EQ(rgbStructure.value(QStringLiteral("COMPRESSION")).toString(), QStringLiteral("LZW"));
    expectGeoTransform(rgbInfo, placement);
    // The first pixel, the last one of 301 × 203, and one inside.
    const std::vector<std::pair<int, int>> rgbAt{{0, 0}, {300, 202}, {77, 150}};
    std::vector<int> rgbExpected;
    // Bands within points, the order in which gdalPixels returns them.
    for (auto [x, y] : rgbAt)
        for (int band = 0; band < 3; ++band)
            rgbExpected.push_back(rgbPattern(x, y, band));
    EXPECT_EQ(gdalPixels(rgb, rgbAt), rgbExpected);

    const QJsonObject bitInfo = gdalInfo(bits);
    EXPECT_EQ(bitInfo.value(QStringLiteral("size")).toArray(), (QJsonArray{333, 250}));
    const QJsonArray bitBands = bitInfo.value(QStringLiteral("bands")).toArray();
    ASSERT_EQ(bitBands.size(), 1);
    const QJsonObject bitStructure =
        bitInfo.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("IMAGE_STRUCTURE")).toObject();
    EXPECT_EQ(bitStructure.value(QStringLiteral("COMPRESSION")).toString(), QStringLiteral("CCITTFAX4"));
    // The bit depth stands in the band's metadata, not the file's; a value of 1 shows the samples
    // are stored as single bits.
    const QJsonObject bandStructure = bitBands[0].toObject().value(QStringLiteral("metadata")).toObject().value(
        QStringLiteral("IMAGE_STRUCTURE")).toObject();
    EXPECT_EQ(bandStructure.value(QStringLiteral("NBITS")).toString(), QStringLiteral("1"));
    expectGeoTransform(bitInfo, placement);
    // By bitPattern the five points give 1, 0, 1, 1, 1, so a raster read with black and white
    // exchanged fails.
    const std::vector<std::pair<int, int>> bitAt{{0, 0}, {7, 0}, {332, 249}, {100, 100}, {101, 3}};
    std::vector<int> bitExpected;
    for (auto [x, y] : bitAt)
        bitExpected.push_back(bitPattern(x, y) ? 1 : 0);
    EXPECT_EQ(gdalPixels(bits, bitAt), bitExpected);

    // Read back by the program's own reader: the same placement.
    for (const QString &file : {rgb, bits}) {
        RasterPlacement read;
        QString error;
        ASSERT_TRUE(ReadGeoTiffPlacement(file, read, error)) << error.toStdString();
        EXPECT_DOUBLE_EQ(read.left, placement.left);
        EXPECT_DOUBLE_EQ(read.top, placement.top);
        EXPECT_DOUBLE_EQ(read.pixelWidth, placement.pixelWidth);
    }
    QString error;
    auto source = RasterSource::Open(bits, error);
    ASSERT_TRUE(source) << error.toStdString();
    EXPECT_EQ(source->Info().type, rtBinary);
    EXPECT_EQ(source->Info().compression, rcCcittG4);
}

// Every compression libtiff writes for the raster's bits is written, and
// reads back the same through GDAL and through the program's reader; the
// CCITT codes of a colour raster are refused before a file is made.
TEST(RasterWriting, EveryCompressionLibtiffWritesReadsBackTheSame)
{
    if (!gdalThere())
        GTEST_SKIP() << "GDAL's programs are not installed";
    QTemporaryDir dir;
    const RasterPlacement placement = examplePlacement();
    // The `gdal` field has three meanings: a name is what GDAL must report, null expects a written
    // file for which GDAL reports no compression, and "-" marks a pair that has to be refused.
    const struct {
        int bits, compression;
        const char *gdal; // GDAL's name; null: refused
    } cases[] = {
        {1, rcNone, nullptr},           {1, rcPackBits, "PACKBITS"},  {1, rcCcittG3, "CCITTFAX3"},
        {1, rcCcittG4, "CCITTFAX4"},    {1, rcLzw, "LZW"},            {1, rcCcittRle, "CCITTRLE"},
        {24, rcNone, nullptr},          {24, rcPackBits, "PACKBITS"}, {24, rcLzw, "LZW"},
        {24, rcCcittG3, "-"},           {24, rcCcittG4, "-"},         {24, rcCcittRle, "-"},
    };
    // Point (60, 44) is the last pixel of the 61 × 45 rasters; the 61 columns leave the last byte
    // of a one-bit row partly used.
    const std::vector<std::pair<int, int>> at{{0, 0}, {7, 0}, {60, 44}, {33, 33}, {18, 41}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, compression " << c.compression);
        // Bits and compression form the name, so no case finds the file of another.
        const QString path = dir.filePath(QStringLiteral("r%1_%2.tif").arg(c.bits).arg(c.compression));
        const bool refused = c.gdal && QByteArray(c.gdal) == "-";
        QString error;
        // CanWrite has to agree with what Create does for the same pair.
        EXPECT_EQ(RasterWriter::CanWrite(path, c.bits, c.compression, error), !refused) << error.toStdString();
        if (refused) {
            EXPECT_TRUE(error.contains(QStringLiteral("CCITT"))) << error.toStdString();
            EXPECT_EQ(RasterWriter::Create(path, 61, 45, c.bits, c.compression, placement, error), nullptr);
            // The refusal must come before anything is put at the path.
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        if (c.bits == 1)
            writeBits(path, 61, 45, placement, c.compression);
        else
            writeRgb(path, 61, 45, placement, c.compression);
        const QJsonObject info = gdalInfo(path);
        const QJsonObject structure =
            info.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("IMAGE_STRUCTURE")).toObject();
        // A missing entry reads as an empty string, which is what the uncompressed cases expect.
        EXPECT_EQ(structure.value(QStringLiteral("COMPRESSION")).toString(),
                  c.gdal ? QString::fromLatin1(c.gdal) : QString());
        std::vector<int> expected;
        for (auto [x, y] : at) {
            if (c.bits == 1)
                expected.push_back(bitPattern(x, y) ? 1 : 0);
            else
                for (int band = 0; band < 3; ++band)
                    expected.push_back(rgbPattern(x, y, band));
        }
        EXPECT_EQ(gdalPixels(path, at), expected);
        auto source = RasterSource::Open(path, error);
        ASSERT_TRUE(source) << error.toStdString();
        // The reader has to report the very code the writer was given.
        EXPECT_EQ(source->Info().compression, c.compression);
        const QImage back = source->Read(QRectF(0, 0, 61, 45), QSize(61, 45), error);
        ASSERT_FALSE(back.isNull()) << error.toStdString();
        for (auto [x, y] : at) {
            // A set bit must come back light: white reads as grey above 128, black below. In the
            // colour branch the mask drops the alpha byte, so only red, green and blue are
            // compared.
            if (c.bits == 1)
                EXPECT_EQ(qGray(back.pixel(x, y)) > 128, bitPattern(x, y)) << x << "," << y;
            else
                EXPECT_EQ(back.pixel(x, y) & 0xFFFFFF,
                          quint32(qRgb(rgbPattern(x, y, 0), rgbPattern(x, y, 1), rgbPattern(x, y, 2))) & 0xFFFFFF)
                    << x << "," << y;
        }
    }
}

TEST(RasterWriting, GdalTranslatedGeoTiffsArePlacedWhereGdalSays)
{
    if (!gdalThere())
        GTEST_SKIP() << "GDAL's programs are not installed";
    QTemporaryDir dir;
    // The content does not matter here; the size sets the pixel size, since -a_ullr gives the
    // outer corners.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString png = dir.filePath(QStringLiteral("obraz.png"));
    ASSERT_TRUE(picture.save(png));
    // "ullr.tif" spreads 60 × 40 m over 120 × 80 pixels, so 0.5 m each way. "tfw.tif" has pixels
    // that are not square, 10 / 120 m wide and 8 / 80 m high. "point.tif" ties its coordinates to
    // pixel centres, so the reader has to step back half a pixel to the corner. "utm.tif" carries
    // another system and "plain.tif" none.
    struct Case {
        const char *name;
        QStringList extra;
        bool placed;
    } cases[] = {
        {"ullr.tif", {"-a_srs", "EPSG:5514", "-a_ullr", "-745000", "-1043000", "-744940", "-1043040"}, true},
        {"tfw.tif", {"-a_srs", "EPSG:5514", "-a_ullr", "-600000.5", "-1100000", "-599990.5", "-1100008", "-co", "TFW=YES"}, true},
        {"point.tif", {"-a_srs", "EPSG:5514", "-a_ullr", "-1", "2", "119", "-78", "-mo", "AREA_OR_POINT=Point"}, true},
        {"utm.tif", {"-a_srs", "EPSG:32633", "-a_ullr", "400000", "5500000", "400120", "5499920"}, false},
        {"plain.tif", {}, false},
    };
    for (const Case &c : cases) {
        const QString tif = dir.filePath(QString::fromLatin1(c.name));
        QStringList args{QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("GTiff")};
        args << c.extra << png << tif;
        rwRunGdal(QStringLiteral("gdal_translate"), args);
        // The helper's result is not looked at, so a failed gdal_translate shows here.
        ASSERT_TRUE(QFile::exists(tif)) << c.name;
        RasterPlacement read;
        QString error;
        EXPECT_EQ(ReadGeoTiffPlacement(tif, read, error), c.placed) << c.name << " " << error.toStdString();
        if (!c.placed) {
            // A foreign system is refused with a reason; no keys at all is
            // simply no placement.
            EXPECT_EQ(error.isEmpty(), QString::fromLatin1(c.name) == QLatin1String("plain.tif")) << c.name;
            continue;
        }
        // GDAL's own reading of the file is the reference, not the numbers passed to
        // gdal_translate.
        const QJsonArray gt = gdalInfo(tif).value(QStringLiteral("geoTransform")).toArray();
        ASSERT_EQ(gt.size(), 6) << c.name;
        // Doubles near 1 100 000 lie about 2e-10 apart, so 1e-9 leaves room for a few rounding
        // steps; the small pixel sizes are held to 1e-12.
        EXPECT_NEAR(read.left, gt[0].toDouble(), 1e-9) << c.name;
        EXPECT_NEAR(read.pixelWidth, gt[1].toDouble(), 1e-12) << c.name;
        EXPECT_NEAR(read.top, gt[3].toDouble(), 1e-9) << c.name;
        EXPECT_NEAR(read.pixelHeight, -gt[5].toDouble(), 1e-12) << c.name;
    }
}

// Two writers aimed at an existing file end badly, one finished too early and one dropped, and the
// old contents have to survive both. After that come requests Create must refuse, and a row too
// many.
TEST(RasterWriting, AFailedWriteLeavesTheOlderFileAndBadRequestsAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stary.tif"));
    {
        // The block closes the file before a writer is aimed at the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older contents");
    }
    QString error;
    {
        // A default placement is accepted: a raster may be written without a place on the map.
        auto writer = RasterWriter::Create(path, 10, 10, 24, rcLzw, RasterPlacement(), error);
        ASSERT_TRUE(writer);
        std::vector<quint8> row(size_t(writer->RowBytes()), 200);
        // One row of ten is written, so the new data exists somewhere when Finish refuses it.
        ASSERT_TRUE(writer->WriteRow(row.data(), error));
        EXPECT_FALSE(writer->Finish(error)); // nine rows missing
        EXPECT_FALSE(error.isEmpty());
    }
    {
        // Leaving the block destroys the writer, which must then discard its work.
        auto dropped = RasterWriter::Create(path, 4, 4, 1, rcCcittG4, examplePlacement(), error);
        ASSERT_TRUE(dropped); // dropped without Finish
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older contents"));
    // The old file is the only one listed, so neither writer left a partial file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // In turn: a width of 0, an unsupported 8 bits a pixel, CCITT codes with 24 bits, a
    // compression that names no codec to write, and two extensions that are not TIFF's.
    struct Bad {
        const char *name;
        int w, h, bits, compression;
    } bad[] = {{"a.tif", 0, 5, 24, rcLzw},      {"a.tif", 5, 5, 8, rcLzw},      {"a.tif", 5, 5, 24, rcCcittG4},
               {"a.tif", 5, 5, 24, rcCcittG3},  {"a.tif", 5, 5, 24, rcCcittRle}, {"a.tif", 5, 5, 1, rcOther},
               {"a.png", 5, 5, 24, rcLzw},      {"a.cit", 5, 5, 1, rcCcittG4}};
    for (const Bad &b : bad) {
        // Emptied each time, so the reason checked below belongs to this case.
        error.clear();
        EXPECT_EQ(RasterWriter::Create(dir.filePath(QString::fromLatin1(b.name)), b.w, b.h, b.bits, b.compression,
                                       RasterPlacement(), error),
                  nullptr)
            << b.name << b.bits << b.compression;
        EXPECT_FALSE(error.isEmpty());
    }
    // A row beyond the last is refused.
    auto writer = RasterWriter::Create(dir.filePath(QStringLiteral("b.tif")), 3, 1, 24, rcNone, RasterPlacement(), error);
    ASSERT_TRUE(writer);
    // Three pixels of three bytes make the 9 bytes of a row.
    std::vector<quint8> row(9, 1);
    EXPECT_TRUE(writer->WriteRow(row.data(), error));
    // The raster has one row, so the second is refused, yet Finish below still succeeds: the
    // refusal does not spoil what was written.
    EXPECT_FALSE(writer->WriteRow(row.data(), error));
    EXPECT_TRUE(writer->Finish(error));
}

TEST(RasterWriting, WorldAndCompanionFilesDescribeThePlacement)
{
    // The Part's example raster: 5001 × 4001 pixels of 0.5 m.
    const CompanionFile c = CompanionFile::FromPlacement(examplePlacement(), 5001, 4001, 3);
    // X1 and Y1 belong to the centre of the upper-right pixel. X1 = 1099999.75 + 0.25 = 1100000.
    // The right edge lies at -702500.25 + 5001 * 0.5 = -699999.75, half a pixel back is -700000,
    // so Y1 = 700000.
    EXPECT_DOUBLE_EQ(c.X1, 1100000);
    EXPECT_DOUBLE_EQ(c.Y1, 700000);
    // The extents run between pixel centres, one step fewer than there are pixels: 4000 * 0.5 =
    // 2000 down the rows and 5000 * 0.5 = 2500 across the columns.
    EXPECT_DOUBLE_EQ(c.dX, 2000);
    EXPECT_DOUBLE_EQ(c.dY, 2500);

    QTemporaryDir dir;
    const QString tif = dir.filePath(QStringLiteral("Mapa.tif"));
    QString error;
    // One call writes both files, named after the raster with the extensions "tfw" and "tfe".
    ASSERT_TRUE(WriteRasterCompanions(tif, examplePlacement(), 5001, 4001, 3, error)) << error.toStdString();
    WorldFile world;
    ASSERT_TRUE(ReadWorldFile(dir.filePath(QStringLiteral("Mapa.tfw")), world, error)) << error.toStdString();
    // The world file holds the centre of the first pixel and the placement its corner, so
    // FromWorld has to take off the half pixel: -702500 becomes -702500.25 again.
    const RasterPlacement back = RasterPlacement::FromWorld(world);
    EXPECT_DOUBLE_EQ(back.left, examplePlacement().left);
    EXPECT_DOUBLE_EQ(back.top, examplePlacement().top);
    QFile tfe(dir.filePath(QStringLiteral("Mapa.tfe")));
    ASSERT_TRUE(tfe.open(QIODevice::ReadOnly));
    CompanionFile read;
    ASSERT_TRUE(ParseCompanionFile(tfe.readAll(), read, error)) << error.toStdString();
    EXPECT_DOUBLE_EQ(read.X1, c.X1);
    EXPECT_DOUBLE_EQ(read.dY, c.dY);
    // The 3 handed to WriteRasterCompanions comes back as `rcs`.
    EXPECT_EQ(read.rcs, 3);

    // The first text mixes a decimal comma with a point and has an unknown key, and is still read.
    // The others fail in turn on a missing VerticalPixel, a pixel size of 0, a value that is no
    // number, a line without "=", and an infinite value.
    struct Text {
        const char *text;
        bool ok;
    } texts[] = {
        {"X1=1\nY1=2\ndX=3\ndY=4\nHorizontalPixel=0,5\nVerticalPixel=0.5\nRCS=1\nFuture=x\n", true},
        {"X1=1\nY1=2\ndX=3\ndY=4\nHorizontalPixel=0.5\n", false},
        {"X1=1\nY1=2\ndX=3\ndY=4\nHorizontalPixel=0\nVerticalPixel=0.5\n", false},
        {"X1=abc\nY1=2\ndX=3\ndY=4\nHorizontalPixel=1\nVerticalPixel=1\n", false},
        {"X1 1\n", false},
        {"X1=inf\nY1=2\ndX=3\ndY=4\nHorizontalPixel=1\nVerticalPixel=1\n", false},
    };
    for (const Text &t : texts) {
        error.clear();
        EXPECT_EQ(ParseCompanionFile(QByteArray(t.text), read, error), t.ok) << t.text;
        // The error must be empty exactly when the text is accepted.
        EXPECT_EQ(error.isEmpty(), t.ok) << t.text;
    }
}

TEST(RasterWriting, GeoKeyDirectories)
{
    // Four header values, the last being the number of keys, then four values a key with the key's
    // number first and its value last. Two keys make 12 values, and the result is the value of key
    // 3072.
    const quint16 good[] = {1, 1, 0, 2, 1024, 0, 1, 1, 3072, 0, 1, 5514};
    EXPECT_EQ(ProjectedEpsgOfGeoKeys(good, 12), 5514);
    const quint16 geographic[] = {1, 1, 0, 1, 1024, 0, 1, 2};
    // A geographic model gives -2, apart from the -1 of a directory that cannot be read.
    EXPECT_EQ(ProjectedEpsgOfGeoKeys(geographic, 8), -2);
    const quint16 userDefined[] = {1, 1, 0, 1, 3072, 0, 1, 32767};
    // The user-defined value 32767 is no EPSG code, so the answer is 0.
    EXPECT_EQ(ProjectedEpsgOfGeoKeys(userDefined, 8), 0);
    // The header announces five keys, which would take 24 values, but 8 are given.
    const quint16 shortDirectory[] = {1, 1, 0, 5, 1024, 0, 1, 1};
    EXPECT_EQ(ProjectedEpsgOfGeoKeys(shortDirectory, 8), -1);
    const quint16 wrongVersion[] = {2, 1, 0, 0};
    EXPECT_EQ(ProjectedEpsgOfGeoKeys(wrongVersion, 4), -1);
    // Three values do not even hold the header of four.
    EXPECT_EQ(ProjectedEpsgOfGeoKeys(good, 3), -1);
}
