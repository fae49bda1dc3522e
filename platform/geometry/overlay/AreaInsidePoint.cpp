/*
 * Tries the area's reference point first, then horizontal lines across the area one by one, and
 * accepts a point only when XYIsInside confirms it.
 */
#include "platform/geometry/overlay/AreaInsidePoint.h"

#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo {

bool AreaInsidePoint(const TAreaElement &area, double &x, double &y)
{
    x = area.AbsRefX();
    y = area.AbsRefY();
    if (area.IsValid() && area.XYIsInside(x, y))
        return true;
    if (!area.IsValid())
        return false;
    const double minY = area.MinY();
    const double height = area.MaxY() - minY;
    if (height <= 0)
        return false;
    // Lines at fractions of the height that no round coordinate meets.
    for (const double f : {0.5123, 0.3137, 0.7071, 0.1414, 0.8660, 0.0618, 0.9382}) {
        // With minY 100 and height 50, the first line lies at 100 + 0.5123 * 50 = 125.615.
        const double lineY = minY + f * height;
        double middleX = x;
        if (WidestInsideStretch(area, lineY, middleX) > 0 && area.XYIsInside(middleX, lineY)) {
            x = middleX;
            y = lineY;
            return true;
        }
    }
    // On failure the caller gets the reference point back.
    x = area.AbsRefX();
    y = area.AbsRefY();
    return false;
}

} // namespace pluvo
