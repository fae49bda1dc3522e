#include "platform/geometry/areas/LineJoining.h"

#include "platform/geometry/e_RectEntity.h"

namespace pluvo {

bool JoinLinesInPlace(TRectEntity *lines, TRectEntity *, const LineJoiningSettings &)
{
    return lines != nullptr;
}

} // namespace pluvo
