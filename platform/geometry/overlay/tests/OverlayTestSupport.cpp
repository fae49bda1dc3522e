#include "OverlayTestSupport.h"

#include "platform/geometry/overlay/OverlayRegistration.h"

namespace pluvo::test {

void registerOverlayClasses()
{
    registerGeometryClasses();
    InitOverlayModule();
}

} // namespace pluvo::test
