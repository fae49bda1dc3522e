#pragma once

// What the raster tests share: the classes registered, a bitmap device
// where one pixel is one metre, and the drawing of one element on it.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/rasters/RastersRegistration.h"
#include "platform/display/t_Interpret.h"

namespace pluvo::test {

// One pixel is one metre at 96 dots per inch.
inline constexpr double kRasterMetrePerPixel = 96 / 0.0254;

inline std::unique_ptr<TBitmapDevice> metreDevice(int width, int height, TDoubleCoord centre,
                                                  double scale = kRasterMetrePerPixel)
{
    auto device = makeBitmapDevice(width, height, centre, scale);
    device->Reset();
    return device;
}

// The renderer draws the element once on the device.
inline void drawOnce(TInterpret &renderer, TDevice *device, TElement *element)
{
    renderer.Reset(device);
    renderer.SetInput(element);
    renderer.DoIt();
    renderer.Close();
}

class RasterTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        InitDisplayRastersModule();
    }
};

} // namespace pluvo::test
