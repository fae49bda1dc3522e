#pragma once

// The fixture of the TopoL tests: a world of the program's class with the
// classes of the geometry, line joining, the TopoL objects and the block
// readers registered.

#include "platform/geometry/testing/GeometryTestSupport.h"

namespace pluvo::topol::test {

class TopolWorldTest : public pluvo::test::GeometryWorldTest {
protected:
    void SetUp() override;
};

} // namespace pluvo::topol::test
