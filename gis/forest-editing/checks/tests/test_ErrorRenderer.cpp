// The error renderer drawn on a bitmap: lines with their vertex squares,
// hatched areas of several parts, point crosses, the red error square, the
// dotted frame, and sizes that stay in pixels at any scale.

#include "gis/forest-editing/checks/t_ErrorGeometryElementInterpret.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/display/tests/DisplayTestSupport.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

class ErrorRenderer : public CheckTest {
protected:
    // The error element drawn alone on a 120 x 120 picture centred on
    // (50, 50) at 1:2000 (about half a metre a pixel).
    QImage draw(TErrorGeometryElementInterpret &renderer, TErrorGeometryElement *error, double scale = 2000)
    {
        std::unique_ptr<TBitmapDevice> device = makeBitmapDevice(120, 120, {50, 50}, scale);
        TOwnerEntity holder;
        holder.AddElement(device.get());
        renderer.SetNoRect(true);
        renderer.Reset(device.get());
        renderer.SetInput(error);
        renderer.DoIt();
        renderer.Close();
        QImage picture = device->Bitmap()->copy();
        holder.RemoveElement(device.get());
        return picture;
    }

    TErrorGeometryElement *errorOn(TGeometry *geometry, double x = 0, double y = 0)
    {
        auto *error = new TErrorGeometryElement;
        error->SetGeometry(geometry);
        error->SetErrX(x);
        error->SetErrY(y);
        errors.AddAndUpdateRect(error);
        return error;
    }

    TErrorElementCollection errors;
};

// The box of the pixels of exactly this colour; empty when there are none.
QRect pixelsOf(const QImage &picture, QRgb colour)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST_F(ErrorRenderer, LineWithSquaresErrorPositionAndFrame)
{
    TErrorGeometryElementInterpret renderer;
    TErrorGeometryElement *error = errorOn(makeLine({{40, 40}, {55, 45}, {60, 58}}), 55, 45);
    const QImage picture = draw(renderer, error);
    EXPECT_EQ(renderer.Color(), 8421504); // never set: grey, and kept
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("error_line"), 20));
}

TEST_F(ErrorRenderer, AreaOfThreePartsIsHatchedEverywhere)
{
    TErrorGeometryElementInterpret renderer;
    renderer.SetColor(0xFF00); // green (blue-green-red order: 0x00FF00)
    auto *multi = new TMultiAreaElement;
    for (double x : {30.0, 45.0, 60.0})
        multi->AddElement(makeArea({{x, 40}, {x, 60}, {x + 10, 60}, {x + 10, 40}}));
    multi->ResetAndUpdate();
    const QImage picture = draw(renderer, errorOn(multi));
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("error_area_three_parts"), 20));
    // Each part has hatch pixels in its middle column.
    for (double x : {35.0, 50.0, 65.0}) {
        const int px = int((x - 50) / (renderer.BigR() / 6) + 60);
        bool hatched = false;
        for (int y = 50; y < 70 && !hatched; ++y)
            hatched = (picture.pixel(px, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_TRUE(hatched) << x;
    }
}

TEST_F(ErrorRenderer, PointCrossAndSquares)
{
    TErrorGeometryElementInterpret renderer;
    auto *point = new TPointElement;
    point->SetMinX(50);
    point->SetMinY(50);
    EXPECT_TRUE(matchesGolden(draw(renderer, errorOn(point)), QStringLiteral("error_point"), 20));
}

TEST_F(ErrorRenderer, OneVertexLineDrawsOnlyTheFrameAndTheErrorSquare)
{
    TErrorGeometryElementInterpret renderer;
    renderer.SetColor(0xFF0000);
    TErrorGeometryElement *error = errorOn(makeLine({{50, 50}}), 50, 50);
    const QImage picture = draw(renderer, error);
    // Colour codes are blue-green-red: 0xFF0000 is blue, and no line mark
    // is drawn in it.
    EXPECT_TRUE(pixelsOf(picture, qRgb(0, 0, 255)).isEmpty());
    EXPECT_FALSE(pixelsOf(picture, qRgb(255, 0, 0)).isEmpty());
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("error_single_vertex"), 20));
    // With ErrX 0 the position is not marked: nothing red at all then.
    error->SetErrX(0);
    EXPECT_TRUE(pixelsOf(draw(renderer, error), qRgb(255, 0, 0)).width() <= 1);
}

TEST_F(ErrorRenderer, SquaresKeepTheirPixelSizeAfterAZoom)
{
    for (double scale : {250.0, 500.0, 2000.0}) {
        TErrorGeometryElementInterpret renderer;
        auto *point = new TPointElement;
        point->SetMinX(50);
        point->SetMinY(50);
        // A point's frame is a point: the red square alone is seen.
        const QRect red = pixelsOf(draw(renderer, errorOn(point, 50, 50), scale), qRgb(255, 0, 0));
        // 24 pixels across, the 3-pixel pen half outside on each side.
        EXPECT_NEAR(red.width(), 24 + 3, 1) << scale;
        EXPECT_NEAR(red.height(), 24 + 3, 1) << scale;
        EXPECT_NEAR(renderer.SmallR() * 2 / renderer.BigR(), 8.0 / 6.0, 1e-9);
    }
}

} // namespace
} // namespace pluvo::test
