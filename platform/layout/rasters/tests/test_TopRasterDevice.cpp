// The raster file device: sizes from pixel sizes, the dark-pixel rule,
// pictures written into rows (kept left part, clipped right part), the
// final GeoTIFF with its companions and without a work file, and a failed
// close that leaves neither.

#include "platform/layout/rasters/e_TopRasterDevice.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/port/raster/RasterSource.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

class TopRasterDeviceTest : public test::ObjectModelTest {
protected:
    void SetUp() override { InitLayoutRastersModule(); }
    // A device over a model rectangle of 20 x 4 units at national
    // X 1 100 000, Y 700 000, one unit a pixel.
    std::unique_ptr<TTopRaster_Device> device(const QString &name, int type, int compression)
    {
        auto d = std::make_unique<TTopRaster_Device>();
        d->RAS_FileName = dir.filePath(name);
        d->RAS_X1 = 1100000, d->RAS_Y1 = 700000, d->RAS_dX = 4, d->RAS_dY = 20;
        d->SetRAS_PixelSizeX(1);
        d->SetRAS_PixelSizeY(1);
        d->RAS_TYP = type;
        d->RAS_Compress = compression;
        d->ModelView = {-700020, -1100004, -700000, -1100000};
        return d;
    }
    static QImage filled(int w, int h, QRgb colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // The grey values of the written raster's pixels, 0 or 255 a pixel for
    // a binary one.
    static QImage readBack(const QString &path, int w, int h)
    {
        QString error;
        auto source = raster::RasterSource::Open(path, error);
        EXPECT_TRUE(source) << error.toStdString();
        return source ? source->Read(QRectF(0, 0, w, h), QSize(w, h), error) : QImage();
    }
    QStringList filesLeft() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(TopRasterDeviceTest, PixelSizesGiveTheRasterSize)
{
    TTopRaster_Device d;
    d.RAS_dX = 2000, d.RAS_dY = 2500;
    d.SetRAS_PixelSizeX(0.5);
    d.SetRAS_PixelSizeY(0.5);
    EXPECT_EQ(d.RAS_Height, 4000);
    EXPECT_EQ(d.RAS_Width, 5000);
    d.RAS_X1 = 1100000, d.RAS_Y1 = 700000;
    const raster::RasterPlacement p = d.Placement();
    EXPECT_DOUBLE_EQ(p.left, -702500);
    EXPECT_DOUBLE_EQ(p.top, -1100000);
    EXPECT_DOUBLE_EQ(p.pixelWidth, 0.5);

    // The dark-pixel rule of binary rasters.
    d.MaxBlack = 239;
    EXPECT_TRUE(d.IsDark(qRgb(250, 250, 100)));
    EXPECT_FALSE(d.IsDark(qRgb(250, 250, 250)));
    d.MaxBlackForAll = true;
    EXPECT_FALSE(d.IsDark(qRgb(250, 250, 100)));
    EXPECT_TRUE(d.IsDark(qRgb(0, 10, 238)));
}

TEST_F(TopRasterDeviceTest, BinaryRowsKeepTheirLeftPartAndClipTheRight)
{
    auto d = device(QStringLiteral("sken.tif"), 0, raster::rcCcittG4);
    d->Reset();
    EXPECT_EQ(d->Page()->Rect(), (TPageRect{0, 0, 20, 4}));
    EXPECT_TRUE(QFileInfo(d->Work_FileName()).fileName().startsWith(QStringLiteral("WORK_TIF_")));
    d->DrawDevice(0, 0, filled(20, 4, qRgb(0, 0, 0)));
    d->DrawDevice(3, 1, filled(10, 2, qRgb(255, 255, 255)));
    d->DrawDevice(15, 0, filled(10, 1, qRgb(255, 255, 255))); // reaches beyond the raster
    d->Close();
    EXPECT_EQ(d->Error(), 0);
    EXPECT_EQ(filesLeft(), (QStringList{QStringLiteral("sken.tfe"), QStringLiteral("sken.tfw"),
                                        QStringLiteral("sken.tif")}));
    const QImage back = readBack(d->RAS_FileName, 20, 4);
    ASSERT_FALSE(back.isNull());
    auto white = [&back](int x, int y) { return qGray(back.pixel(x, y)) > 128; };
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(white(x, 0), x >= 15) << x;
        EXPECT_EQ(white(x, 1), x >= 3 && x < 13) << x;
        EXPECT_EQ(white(x, 3), false) << x;
    }
    raster::RasterPlacement placed;
    QString error;
    ASSERT_TRUE(raster::ReadGeoTiffPlacement(d->RAS_FileName, placed, error));
    EXPECT_DOUBLE_EQ(placed.left, -700020);
    EXPECT_DOUBLE_EQ(placed.top, -1100000);
}

TEST_F(TopRasterDeviceTest, ColourRowsAndAFailedCloseLeaveNoFiles)
{
    auto d = device(QStringLiteral("mapa.tif"), 5, raster::rcLzw);
    d->Reset();
    d->DrawDevice(2, 2, filled(4, 2, qRgb(200, 10, 30)));
    d->Close();
    const QImage back = readBack(d->RAS_FileName, 20, 4);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(QColor(back.pixel(3, 3)).rgb(), qRgb(200, 10, 30));
    EXPECT_EQ(QColor(back.pixel(0, 0)).rgb(), qRgb(255, 255, 255));

    // A colour raster in a CCITT code is refused before anything is drawn:
    // not even a work file is made.
    auto refused = device(QStringLiteral("barevny_g4.tif"), 5, raster::rcCcittG4);
    EXPECT_THROW(refused->Reset(), EPluvoError);
    EXPECT_TRUE(refused->Work_FileName().isEmpty());
    // A raster that cannot take its place (a folder holds the name): the
    // close fails and leaves no file behind.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("spatne.tif")));
    auto bad = device(QStringLiteral("spatne.tif"), 0, raster::rcCcittG3);
    bad->Reset();
    const QString work = bad->Work_FileName();
    EXPECT_TRUE(QFile::exists(work));
    EXPECT_THROW(bad->Close(), EPluvoError);
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_TRUE(QFileInfo(bad->RAS_FileName).isDir());
    // A device dropped without closing removes its work file too.
    {
        auto dropped = device(QStringLiteral("nedokonceny.tif"), 5, raster::rcLzw);
        dropped->Reset();
    }
    EXPECT_EQ(filesLeft(), (QStringList{QStringLiteral("mapa.tfe"), QStringLiteral("mapa.tfw"),
                                        QStringLiteral("mapa.tif")}));
}
