#include "platform/geometry/joining/JoiningRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/joining/e_RegisteredGeometryElement.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_AbscJoiners.h"
#include "platform/geometry/joining/t_JoinLines.h"
#include "platform/geometry/joining/t_LinComparator.h"
#include "platform/geometry/joining/t_SaveChangedLines.h"

namespace pluvo {

void InitJoiningModule()
{
    // Segments, their lists and the joiners.
    RegisterElementClasses<TTopLinAbscissa, TLinesAbscEntity, TAbscPoint, TPointsLine, TProtocolTool,
                           TDeleteZeroAbscInFirstLine, TSnapJoiner, TPoinPointJoiner, TNewPointOldAbscJoiner,
                           TNewAbscOldPointJoiner, TAbscAbscJoiner, TDivideAbscs>();
    // The map objects of exchange blocks that line joining asks for their
    // register.
    RegisterElementClasses<TRegisteredGeometryElement>();
    // The indexes, the comparison, the saving and the driver.
    RegisterElementClasses<TQTreeTopLin, TQTreeTopLinAbsc, TCreateLinesAbscEntity, TCreateLinQTreeAbsc,
                           TAddLinesIntoLinesAbscEntity, TLinComparator, TSaveChangedLines, TJoinLines>();
}

} // namespace pluvo
