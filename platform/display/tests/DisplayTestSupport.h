#pragma once

// Shared pieces of the display's tests: class registration, bitmap devices
// of a given size and view, and the comparison with golden pictures.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/display/e_Device.h"

#include <QImage>

#include <memory>

namespace pluvo::test {

// The object model's, the geometry's and the display's classes, once.
void registerDisplayClasses();

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { registerDisplayClasses(); }
};

// A bitmap device owning a white picture of the size at 96 dots per inch,
// its view centred on the point at the scale.
std::unique_ptr<TBitmapDevice> makeBitmapDevice(int width, int height, TDoubleCoord centre, double scale);

// Compares the picture with the golden picture of that name in the tests'
// data folder: equal when no more than `tolerance` pixels differ by more
// than a small amount in any channel (anti-aliased edges). A picture that
// differs is written beside the build as "<name>.actual.png"; with
// VOREM_UPDATE_GOLDEN set the golden picture is (re)written instead.
::testing::AssertionResult matchesGolden(const QImage &picture, const QString &name, int tolerance);

} // namespace pluvo::test

namespace pluvo::test {

// A world of the program's class with its main tool, the display's classes
// registered.
class DisplayWorldTest : public GeometryWorldTest {
protected:
    void SetUp() override
    {
        registerDisplayClasses();
        GeometryWorldTest::SetUp();
    }
};

} // namespace pluvo::test
