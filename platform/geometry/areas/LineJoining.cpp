/*
 * Runs TJoinLines over the given lines with the caller's settings and turns the outcome into true
 * or false, so no exception leaves the function.
 */
#include "platform/geometry/areas/LineJoining.h"

#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/joining/t_JoinLines.h"

#include <memory>

namespace pluvo {

bool JoinLinesInPlace(TRectEntity *lines, TRectEntity *fixedLines, const LineJoiningSettings &settings)
{
    if (!lines)
        return false;
    try {
        TJoinLines join;
        join.SetSnapDistance(settings.snapDistance);
        join.SetSelfTest(settings.selfTest);
        join.SetOnlyEnds(settings.onlyEnds);
        join.SetCompareOnlyDifferentSource(false);
        join.SetFixedLines(fixedLines);
        join.SetInput(lines);
        join.DoIt();
        // The index of the kept lines is the caller's to free.
        std::unique_ptr<TElement> index(join.Output());
        return true;
    } catch (...) {
        // Nothing here puts back what was changed in the lines before the exception.
        return false;
    }
}

} // namespace pluvo
