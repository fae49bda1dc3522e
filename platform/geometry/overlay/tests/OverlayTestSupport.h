#pragma once

#include "platform/geometry/testing/GeometryTestSupport.h"

namespace pluvo::test {

// The geometry's classes and those of every module the overlay runs,
// registered once.
void registerOverlayClasses();

class OverlayTest : public GeometryTest {
protected:
    void SetUp() override { registerOverlayClasses(); }
};

// With the program's world and a scripted host: the pieces cut off lines
// reach their layers through the world's message loop.
class OverlayWorldTest : public GeometryWorldTest {
protected:
    void SetUp() override
    {
        registerOverlayClasses();
        GeometryWorldTest::SetUp();
    }
};

} // namespace pluvo::test
