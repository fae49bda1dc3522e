#pragma once

#include "../../tests/GeometryTestSupport.h"

namespace pluvo::test {

// The geometry's classes and those of every module the overlay runs,
// registered once.
void registerOverlayClasses();

class OverlayTest : public GeometryTest {
protected:
    void SetUp() override { registerOverlayClasses(); }
};

} // namespace pluvo::test
