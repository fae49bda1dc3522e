// Resampling a picture through an affine and a collinear key: the raster's
// rectangle and pixel size from the mapped corners, every pixel the picture
// pixel its centre falls on, white outside the picture.

#include "platform/layout/rasters/RasterResampling.h"

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/e_Transformation.h"
#include "platform/port/raster/RasterSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace pluvo;

namespace {

// A picture pixel (x right, y down) on the map: turned by 3°, half a unit a
// pixel, rows running south.
void pictureToMap(double x, double y, double &X, double &Y)
{
    const double a = 3 * M_PI / 180, c = std::cos(a), s = std::sin(a);
    X = 0.5 * (c * x + s * y) - 745000;
    Y = 0.5 * (s * x - c * y) - 1043000;
}

QRgb picturePattern(int x, int y)
{
    return qRgb((x * 7) % 256, (y * 5) % 256, ((x / 10 + y / 10) % 2) * 200);
}

template <typename T> std::unique_ptr<T> keyOf(int pictureW, int pictureH)
{
    auto tr = std::make_unique<T>();
    auto *table = new TTransformationTable;
    int n = 0;
    for (auto [x, y] : {std::pair{5.0, 5.0}, {pictureW - 5.0, 8.0}, {pictureW - 9.0, pictureH - 4.0},
                        {3.0, pictureH - 6.0}, {pictureW / 2.0, pictureH / 3.0}}) {
        auto *p = new TIDBod;
        p->SetCislo(++n);
        double X, Y;
        pictureToMap(x, y, X, Y);
        p->zX = x, p->zY = y, p->cX = X, p->cY = Y;
        table->AddElement(p);
    }
    tr->SetTransformationTable(table);
    return tr;
}

class RasterResamplingTest : public test::ObjectModelTest {
protected:
    void SetUp() override { InitLayoutRastersModule(); }
};

} // namespace

TEST_F(RasterResamplingTest, EveryPixelTakesThePicturePixelUnderItsCentre)
{
    QImage picture(300, 200, QImage::Format_RGB888);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            picture.setPixel(x, y, picturePattern(x, y));
    QTemporaryDir dir;
    auto affine = keyOf<TTransformation_Afinni2D>(300, 200);
    auto collinear = keyOf<TTransformation_Kolinearni2D>(300, 200);
    ASSERT_EQ(affine->Error(), 0);
    ASSERT_EQ(collinear->Error(), 0);
    for (TTransformation *key : {static_cast<TTransformation *>(affine.get()), static_cast<TTransformation *>(collinear.get())}) {
        const QString target = dir.filePath(QStringLiteral("%1.tif").arg(key->classInfo().name));
        ResampledRaster out;
        QString error;
        int rowsSeen = 0;
        ASSERT_TRUE(ResamplePictureToGeoTiff(picture, *key, target, out, error, [&](int, int) { ++rowsSeen; }))
            << error.toStdString();
        EXPECT_EQ(rowsSeen, out.height);
        // Half a unit a pixel over the turned picture's bounding box.
        EXPECT_NEAR(out.placement.pixelWidth, 0.5, 0.01);
        EXPECT_NEAR(out.placement.pixelHeight, 0.5, 0.01);
        // The top is the northernmost mapped corner, the top-right one.
        double X1, Y1;
        pictureToMap(300, 0, X1, Y1);
        EXPECT_NEAR(out.placement.top, Y1, 1e-6);
        raster::RasterPlacement read;
        ASSERT_TRUE(raster::ReadGeoTiffPlacement(target, read, error));
        EXPECT_DOUBLE_EQ(read.left, out.placement.left);
        auto source = raster::RasterSource::Open(target, error);
        ASSERT_TRUE(source);
        const QImage back = source->Read(QRectF(0, 0, out.width, out.height), QSize(out.width, out.height), error);
        ASSERT_FALSE(back.isNull());
        int inside = 0;
        for (int j = 1; j < out.height; j += 7)
            for (int i = 1; i < out.width; i += 5) {
                long double sx, sy;
                key->InvTransformXY(out.placement.left + (i + 0.5) * out.placement.pixelWidth,
                                    out.placement.top - (j + 0.5) * out.placement.pixelHeight, sx, sy);
                const double px = std::nearbyint(double(sx)), py = std::nearbyint(double(sy));
                // Pixels whose centre falls within a hair of a picture
                // pixel's edge may round either way: they are passed over.
                if (std::fabs(std::fabs(double(sx) - std::floor(double(sx))) - 0.5) < 1e-6 ||
                    std::fabs(std::fabs(double(sy) - std::floor(double(sy))) - 0.5) < 1e-6)
                    continue;
                const bool within = px >= 0 && py >= 0 && px < 300 && py < 200;
                inside += within;
                const QRgb expected = within ? picturePattern(int(px), int(py)) : qRgb(255, 255, 255);
                ASSERT_EQ(QColor(back.pixel(i, j)).rgb(), expected) << key->classInfo().name.toStdString() << " " << i << " " << j;
            }
        EXPECT_GT(inside, 100);
        // The turned picture leaves the raster's corners white.
        EXPECT_EQ(QColor(back.pixel(0, 0)).rgb(), qRgb(255, 255, 255));
    }
}
