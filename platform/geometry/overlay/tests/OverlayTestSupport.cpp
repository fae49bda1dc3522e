/*
 * Registers the geometry classes and then those of the topology, joining, areas, cleaning and
 * overlay modules, so that overlay tests have them at hand.
 */
#include "OverlayTestSupport.h"

#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/overlay/OverlayRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"

namespace pluvo::test {

void registerOverlayClasses()
{
    registerGeometryClasses();
    InitTopologyModule();
    InitJoiningModule();
    InitAreasModule();
    InitCleaningModule();
    InitOverlayModule();
}

} // namespace pluvo::test
