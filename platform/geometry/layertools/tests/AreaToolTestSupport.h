#pragma once

// The fixture of the tools that build areas from lines: the topology,
// joining, area and cleaning classes registered, and a line layer of two
// squares side by side, 0..10 and 10..20, sharing the line x = 10.

#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/layertools/LayerUtilityRegistration.h"
#include "platform/geometry/layertools/tests/GeometryToolTestSupport.h"
#include "platform/geometry/topology/TopologyRegistration.h"

namespace pluvo::test {

class AreaToolTest : public GeometryToolTest {
protected:
    void SetUp() override
    {
        GeometryToolTest::SetUp();
        InitTopologyModule();
        InitJoiningModule();
        InitAreasModule();
        InitCleaningModule();
        RegisterLayerUtilityClasses();
    }

    TRectEntity *twoSquares()
    {
        TRectEntity *lines = newLayer("LINIE");
        for (auto points : {std::initializer_list<TDoubleCoord>{{10, 0}, {0, 0}, {0, 10}, {10, 10}},
                            std::initializer_list<TDoubleCoord>{{10, 10}, {10, 0}},
                            std::initializer_list<TDoubleCoord>{{10, 0}, {20, 0}, {20, 10}, {10, 10}}})
            lines->AddAndUpdateRect(makeLine(points));
        return lines;
    }
};

} // namespace pluvo::test
