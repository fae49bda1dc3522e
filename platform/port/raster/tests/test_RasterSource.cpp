// The raster source on files the tests write: TIFFs of every layout the
// maps come in (LZW strips and tiles, CCITT Group 4 scans, PackBits,
// uncompressed), PNG, BMP and JPEG through Qt; windows read at a reduced
// size and beyond the raster's edges; a damaged strip that a window does
// not need is never decoded; formats without a public description refused.

#include "platform/port/raster/RasterSource.h"
#include "platform/port/raster/testing/TestRasters.h"

#include <QFile>
#include <QTemporaryDir>

#include <tiffio.h>

#include <gtest/gtest.h>

using namespace pluvo::raster;
using pluvo::raster::test::TiffLayout;
using pluvo::raster::test::WriteTestTiff;

namespace {

// Neither side is a multiple of 16, so 16-pixel tiles overhang at the right and at the bottom.
constexpr int kW = 40;
constexpr int kH = 24;

// Every pixel another colour, so that a wrong row or column shows.
QImage colourPicture()
{
    QImage p(kW, kH, QImage::Format_RGB32);
    // Red reaches 39 * 6 = 234 and green 23 * 10 = 230, so neither wraps and the two together name
    // the pixel; blue does wrap.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p.setPixel(x, y, qRgb(x * 6, y * 10, (x * 7 + y * 13) % 256));
    return p;
}

// Blocks of 4 × 3 pixels in a chequerboard, with the diagonal black as well. The blocks alone
// repeat every 8 columns and every 6 rows; the diagonal shows a shift by such a step. Pixel (6, 6)
// lies in a white block (1 + 2 is odd) and is black through the diagonal.
bool blackAt(int x, int y)
{
    return (x / 4 + y / 3) % 2 == 0 || x == y;
}

QImage scanPicture()
{
    QImage p(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p.setPixel(x, y, blackAt(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return p;
}

// The colour (or, for a one-bit raster, black or white) the source should
// show at a source pixel.
QRgb expected(bool oneBit, int x, int y)
{
    if (oneBit)
        return blackAt(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    // Opaque, as RGB32 pixels read with alpha 255, so a comparison with it checks the alpha too.
    return colourPicture().pixel(x, y);
}

// The pixel in the form `expected` gives: a grey byte v becomes the opaque colour (v, v, v), other
// formats go through QImage::pixel.
QRgb shown(const QImage &picture, int x, int y)
{
    if (picture.format() == QImage::Format_Grayscale8) {
        const int v = picture.constScanLine(y)[x];
        return qRgb(v, v, v);
    }
    return picture.pixel(x, y);
}

// One layout to write and what Info() has to report for it. The name becomes part of the test's
// name, so it may hold letters, digits and underscores.
struct TiffCase {
    const char *name;
    TiffLayout layout;
    int type;
    int compression;
};

// The layout's values are compression, oneBit, minIsWhite, rowsPerStrip and tileSize. Strips of 5
// and 7 rows do not divide the 24 rows, so the last strip is short (4 and 3 rows); 24 rows make a
// single strip. Where tileSize is 16 the strip value is not used.
const TiffCase kTiffCases[] = {
    {"lzw_strips", {COMPRESSION_LZW, false, true, 5, 0}, rtRgb24, rcLzw},
    {"uncompressed_rows", {COMPRESSION_NONE, false, true, 1, 0}, rtRgb24, rcNone},
    {"lzw_tiles_cut_at_the_edges", {COMPRESSION_LZW, false, true, 0, 16}, rtRgb24, rcLzw},
    {"g4_scan", {COMPRESSION_CCITTFAX4, true, true, 24, 0}, rtBinary, rcCcittG4},
    {"g4_scan_in_tiles", {COMPRESSION_CCITTFAX4, true, true, 0, 16}, rtBinary, rcCcittG4},
    {"packbits_min_is_black", {COMPRESSION_PACKBITS, true, false, 7, 0}, rtBinary, rcPackBits},
};

class TiffLayouts : public ::testing::TestWithParam<TiffCase> {
protected:
    // Writes the picture that suits the case and opens it. ASSERT macros need a function returning
    // void, so failures are recorded with EXPECT and a null source may come back; the tests assert
    // on it before use.
    std::unique_ptr<RasterSource> open()
    {
        const TiffCase &c = GetParam();
        const QString path = dir.filePath(QStringLiteral("r.tif"));
        EXPECT_TRUE(WriteTestTiff(path, c.layout.oneBit ? scanPicture() : colourPicture(), c.layout));
        QString error;
        auto source = RasterSource::Open(path, error);
        EXPECT_TRUE(source) << error.toStdString();
        return source;
    }
    // A member, so the file outlives the source, which is a local of the test body.
    QTemporaryDir dir;
};

} // namespace

TEST_P(TiffLayouts, WholeRasterReadPixelForPixel)
{
    const TiffCase &c = GetParam();
    auto source = open();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Info().width, kW);
    EXPECT_EQ(source->Info().height, kH);
    EXPECT_EQ(source->Info().type, c.type);
    EXPECT_EQ(source->Info().compression, c.compression);
    EXPECT_EQ(source->Info().tiled, c.layout.tileSize > 0);
    QString error;
    // Window and output have the same size, so each output pixel stands for one source pixel.
    const QImage all = source->Read(QRectF(0, 0, kW, kH), QSize(kW, kH), error);
    ASSERT_FALSE(all.isNull()) << error.toStdString();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(shown(all, x, y), expected(c.layout.oneBit, x, y)) << "at " << x << ", " << y;
}

TEST_P(TiffLayouts, WindowAtHalfSizeSamplesThePixelUnderEachCentre)
{
    const TiffCase &c = GetParam();
    auto source = open();
    ASSERT_TRUE(source);
    QString error;
    // 20 × 16 source pixels shown on 10 × 8: output (i, j) shows source
    // (11 + 2i, 5 + 2j).
    const QImage part = source->Read(QRectF(10, 4, 20, 16), QSize(10, 8), error);
    // A failed read gives a null picture of size 0 × 0, so this catches it too.
    ASSERT_EQ(part.size(), QSize(10, 8)) << error.toStdString();
    // The centre of output column 3 lies at 10 + 3.5 * 2 = 17, which is 11 + 2 * 3.
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(shown(part, i, j), expected(c.layout.oneBit, 11 + 2 * i, 5 + 2 * j)) << i << ", " << j;
}

TEST_P(TiffLayouts, BeyondTheEdgesNothingIsShown)
{
    const TiffCase &c = GetParam();
    auto source = open();
    ASSERT_TRUE(source);
    QString error;
    // The window starts 10 columns left of the raster and 4 rows above it, so output (10, 4) shows
    // source (0, 0) and the last pixel (39, 23) shows (29, 19).
    const QImage part = source->Read(QRectF(-10, -4, kW, kH), QSize(kW, kH), error);
    ASSERT_FALSE(part.isNull()) << error.toStdString();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (x >= 10 && y >= 4) {
                ASSERT_EQ(shown(part, x, y), expected(c.layout.oneBit, x - 10, y - 4));
            } else if (c.layout.oneBit) {
                // One-bit rasters come out white where there is no source.
                ASSERT_EQ(shown(part, x, y), qRgb(255, 255, 255));
            } else {
                // Colour rasters come out fully transparent there.
                ASSERT_EQ(qAlpha(part.pixel(x, y)), 0);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Files, TiffLayouts, ::testing::ValuesIn(kTiffCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Strips of 4 rows cut the 24 rows into strips 0 to 5, the last holding rows 20 to 23. Its bytes
// are overwritten; a window ending at row 20 must still read, and the whole raster must fail.
TEST(RasterSource, ADamagedStripOutsideTheWindowIsNeverDecoded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("poskozeny.tif"));
    ASSERT_TRUE(WriteTestTiff(path, colourPicture(), {COMPRESSION_LZW, false, true, 4, 0}));
    // Garbage over the last of the six strips.
    quint64 offset = 0, length = 0;
    {
        TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
        ASSERT_TRUE(tif);
        // The place and length of strip 5 come from the file's own directory, which stays intact.
        offset = TIFFGetStrileOffset(tif, 5);
        length = TIFFGetStrileByteCount(tif, 5);
        TIFFClose(tif);
    }
    QFile f(path);
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(offset));
    // As many bytes as the strip had, so no other strip is touched.
    f.write(QByteArray(qsizetype(length), '\xff'));
    f.close();

    QString error;
    auto source = RasterSource::Open(path, error);
    ASSERT_TRUE(source) << error.toStdString();
    const QImage top = source->Read(QRectF(0, 0, kW, 20), QSize(kW, 20), error);
    ASSERT_FALSE(top.isNull()) << error.toStdString();
    // Row 19 is the last one before the damaged strip.
    EXPECT_EQ(top.pixel(3, 19), colourPicture().pixel(3, 19));
    // The same source is asked again, now for a window that needs strip 5.
    EXPECT_TRUE(source->Read(QRectF(0, 0, kW, kH), QSize(kW, kH), error).isNull());
    EXPECT_TRUE(error.contains(QLatin1String("TIFF"))) << error.toStdString();
}

TEST(RasterSource, QtFormatsReadThroughTheirReaders)
{
    QTemporaryDir dir;
    const QImage picture = colourPicture();
    // Both formats are lossless, so the pixels are compared exactly.
    for (const char *format : {"png", "bmp"}) {
        const QString path = dir.filePath(QStringLiteral("obraz.") + QLatin1String(format));
        ASSERT_TRUE(picture.save(path, format));
        QString error;
        auto source = RasterSource::Open(path, error);
        ASSERT_TRUE(source) << format << error.toStdString();
        const QImage part = source->Read(QRectF(10, 4, 20, 16), QSize(10, 8), error);
        ASSERT_EQ(part.size(), QSize(10, 8)) << error.toStdString();
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 10; ++i)
                ASSERT_EQ(part.pixel(i, j), picture.pixel(11 + 2 * i, 5 + 2 * j)) << format << i << ", " << j;
    }
    // A large JPEG shown small: decoded at a reduced scale, the colour kept.
    QImage big(800, 600, QImage::Format_RGB32);
    // One flat colour, so that neither scaling nor the choice of source pixel changes it; the
    // tolerance of 6 is left for JPEG's own loss.
    big.fill(qRgb(40, 160, 90));
    const QString jpeg = dir.filePath(QStringLiteral("orto.jpg"));
    ASSERT_TRUE(big.save(jpeg, "jpg", 95));
    QString error;
    auto source = RasterSource::Open(jpeg, error);
    ASSERT_TRUE(source) << error.toStdString();
    // The size reported is the file's, not that of a reduced decode.
    EXPECT_EQ(source->Info().width, 800);
    const QImage small = source->Read(QRectF(0, 0, 800, 600), QSize(80, 60), error);
    ASSERT_EQ(small.size(), QSize(80, 60));
    EXPECT_NEAR(qGreen(small.pixel(40, 30)), 160, 6);
    EXPECT_NEAR(qRed(small.pixel(40, 30)), 40, 6);
}

TEST(RasterSource, FormatsWithoutAPublicDescriptionAndJunkAreRefusedInCzech)
{
    QTemporaryDir dir;
    struct Refusal {
        const char *name;
        QByteArray bytes;
        const char *errorPart;
    };
    // "mapa.ras" starts with the bytes of a TIFF header and still has to be refused by its
    // extension, and "mapa.RAK" checks an upper-case one. "kratky.tif" is a bare TIFF header of 8
    // bytes whose directory offset, 8, points at the end of the file. Explicit lengths keep the
    // zero bytes, at which a plain C string would end.
    const Refusal refusals[] = {
        {"mapa.ras", QByteArray("II*\0", 4) + QByteArray(100, '\0'), "formát rastru RAS není podporován"},
        {"mapa.RAK", QByteArray(100, 'x'), "formát rastru RAK není podporován"},
        {"mapa.cit", QByteArray(100, 'x'), "formát rastru CIT není podporován"},
        {"mapa.tif", QByteArray("nesmysl, žádný obrázek"), "není rastr v podporovaném formátu"},
        {"kratky.tif", QByteArray("II*\0\x08\0\0\0", 8), "soubor TIFF nelze otevřít"},
    };
    for (const Refusal &r : refusals) {
        const QString path = dir.filePath(QLatin1String(r.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.bytes);
        f.close();
        QString error;
        EXPECT_FALSE(RasterSource::Open(path, error)) << r.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.errorPart))) << r.name << ": " << error.toStdString();
    }
    QString error;
    // A missing file gets a reason of its own, apart from the unreadable ones above.
    EXPECT_FALSE(RasterSource::Open(dir.filePath(QStringLiteral("chybi.tif")), error));
    EXPECT_TRUE(error.contains(QLatin1String("neexistuje")));
}
